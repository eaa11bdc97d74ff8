#!/usr/bin/env bash
# Writes cmake/start_functions.txt: the functions of the plug-in, the framework libraries and the
# host that the host runs to its first painted home timeline and while it fills three hundred rows,
# one section name a line. The release link lays them side by side at the front of each binary's
# code, so that the pages a host keeps resident hold what it runs and little else. Run it again
# after large changes to what the start runs; a function the list misses, or names no more, only
# costs its page.
#   bench/start_functions.sh [BIN_DIR]
# BIN_DIR: a release build configured with -DSKRIB_START_CODE_ORDER=OFF (valgrind names no function
# of a binary whose code is laid out by the list), as `./dev bench` builds it otherwise. Needs valgrind.
set -euo pipefail
bin=$(cd "${1:-build/release/bin}" && pwd)
list=$(cd "$(dirname "$0")/.." && pwd)/cmake/start_functions.txt
# The binaries whose code the list lays out, as Callgrind names their objects.
laid_out='/(libskrib\.so|liblw\.so|libcorekit\.so|host_probe)$'
for b in libskrib.so liblw.so libcorekit.so host_probe; do
  if readelf -S -W "$bin/$b" | grep -q '\.text\.start '; then
    echo "$bin/$b is laid out by the list already: configure with -DSKRIB_START_CODE_ORDER=OFF and build" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/probe" <<PROBE
#!/bin/sh
exec valgrind --tool=callgrind --demangle=no --dump-instr=no --log-file="$work/log.%p" \
  --callgrind-out-file="$work/calls.%p" "$bin/host_probe" "\$@"
PROBE
chmod +x "$work/probe"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} SKRIB_HOST_PROBE="$work/probe" "$bin/bench_host_process" >/dev/null
# Callgrind names an object and a function once with its number and then by the number alone;
# a function's costs follow its "fn=" line under the object of the last "ob=".
awk -v laid_out="$laid_out" '
  function num(line) { return substr(line, index(line, "(") + 1, index(line, ")") - index(line, "(") - 1) }
  function named(line, i) { i = index(line, ") "); return i ? substr(line, i + 2) : "" }
  /^c?ob=\(/ { n = num($0); if (named($0) != "") object[n] = named($0); if ($0 ~ /^ob=/) current = object[n]; next }
  /^c?fn=\(/ {
    n = num($0); if (named($0) != "") function_name[n] = named($0)
    if ($0 ~ /^fn=/ && current ~ laid_out) ran[function_name[n]] = 1
    next
  }
  # Left out: addresses without a name and the names Callgrind makes up, as "(below main)".
  END { for (f in ran) { sub(/'"'"'[0-9]+$/, "", f); if (f !~ /^0x/ && f !~ /[ ()]/) print f } }
' "$work"/calls.* >"$work/ran"
# The compiler folds functions of identical code into one body, which the other names alias, and
# Callgrind may name the body by any of them: every name at the address of one that ran is kept.
for b in libskrib.so liblw.so libcorekit.so host_probe; do
  nm --defined-only "$bin/$b" | awk -v b="$b" '$2 ~ /^[tTwW]$/ { print b ":" $1, $3 }'
done >"$work/symbols"
awk 'NR == FNR { ran[$0] = 1; next }
  { names[$1] = names[$1] " " $2; if ($2 in ran) hit[$1] = 1 }
  END { for (f in ran) print f; for (a in hit) { n = split(names[a], all, " "); for (i = 1; i <= n; ++i) print all[i] } }
' "$work/ran" "$work/symbols" |
  # A function's section is named by its symbol; a complete constructor or destructor runs the
  # section of the base one, and a thunk shares the section of the function it adjusts for.
  sed -E -e 'p' -e 's/C1E/C2E/; s/D1E/D2E/' | sed -E -e 'p' -e 's/^_ZThn?[0-9]+_/_Z/; s/^_ZTvn?[0-9]+_n[0-9]+_/_Z/' |
  LC_ALL=C sort -u >"$list"
echo "$(wc -l <"$list") functions in $list"
