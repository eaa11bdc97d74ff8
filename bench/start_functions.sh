#!/usr/bin/env bash
# Writes cmake/start_functions.txt: the plug-in's functions that the host runs to its first
# painted home timeline and while it loads more rows, one symbol a line. The release link lays
# them side by side at the front of the library's code, so that the pages a host keeps resident
# hold what it runs and little else. Run it again after large changes to what the start runs;
# a function the list misses, or names no more, only costs its page.
#   bench/start_functions.sh [BIN_DIR]   (a release build, as ./dev bench makes it; needs valgrind)
set -euo pipefail
bin=$(cd "${1:-build/release/bin}" && pwd)
list=$(cd "$(dirname "$0")/.." && pwd)/cmake/start_functions.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/probe" <<PROBE
#!/bin/sh
exec valgrind --tool=callgrind --demangle=no --dump-instr=no --log-file="$work/log.%p" --callgrind-out-file="$work/calls.%p" "$bin/host_probe" "\$@"
PROBE
chmod +x "$work/probe"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} SKRIB_HOST_PROBE="$work/probe" "$bin/bench_host_process" --quick >/dev/null
# Callgrind names an object and a function once with its number and then by the number alone;
# a function's costs follow its "fn=" line under the object of the last "ob=".
awk '
  function num(line) { return substr(line, index(line, "(") + 1, index(line, ")") - index(line, "(") - 1) }
  function named(line, i) { i = index(line, ") "); return i ? substr(line, i + 2) : "" }
  /^c?ob=\(/ { n = num($0); if (named($0) != "") object[n] = named($0); if ($0 ~ /^ob=/) current = object[n]; next }
  /^c?fn=\(/ {
    n = num($0); if (named($0) != "") function_name[n] = named($0)
    if ($0 ~ /^fn=/ && current ~ /\/libskrib\.so$/) ran[function_name[n]] = 1
    next
  }
  END { for (f in ran) { sub(/'"'"'[0-9]+$/, "", f); if (f !~ /^0x/) print f } }
' "$work"/calls.* | LC_ALL=C sort -u >"$list"
echo "$(wc -l <"$list") functions in $list"
