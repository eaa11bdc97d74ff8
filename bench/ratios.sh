#!/usr/bin/env bash
# Runs every benchmark program of a build and ends with one line "NAME RATIO" for each
# measured pair, in the order below; fails when one is missing.
#   bench/ratios.sh BIN_DIR [--quick]
set -uo pipefail
bin=$1
shift
NAMES=(decode_vs_json scroll_vs_listview scroll_300_vs_30 start_vs_empty_window memory_vs_empty_window
  memory_after_1000_refreshes keystroke_vs_textedit parse_10x_text)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
for b in "$bin"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" | tee -a "$out" || { echo "$(basename "$b") failed" >&2; status=1; }
done
echo "== ratios (ours / theirs)"
for name in "${NAMES[@]}"; do
  line=$(sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E "^$name [0-9.]+$" | tail -1)
  if [ -z "$line" ]; then
    echo "$name missing" >&2
    status=1
  else
    echo "$line"
  fi
done
exit $status
