#!/usr/bin/env bash
# Runs every benchmark program of a build and ends with one line "NAME RATIO BOUND" for each
# measured pair, in the order below, with "over its bound" after a ratio that is not yet within
# it; fails only when one is missing.
#   bench/ratios.sh BIN_DIR [--quick]
set -uo pipefail
bin=$1
shift
# NAME:BOUND, ours / theirs; a ratio holds its bound when it is at most that.
PAIRS=(decode_vs_json:0.5 scroll_vs_listview:1.0 scroll_300_vs_30:1.2 start_vs_empty_window:5
  memory_vs_empty_window:3 memory_after_1000_refreshes:1.1 keystroke_vs_textedit:3 parse_10x_text:12
  decode_all_vs_simdjson:1.5 decode_all_vs_qjson:0.4 scroll_step_vs_listview:0.8 memory_vs_listview:1.5
  start_cpu_vs_empty_window:3 heap_after_10000_refreshes:1.01 refresh_10000_vs_100:1.2 keystroke_vs_highlighted_textedit:1.0
  parse_vs_one_regex:1.0 parse_100x_text:110
  area_keystroke_vs_substring:200 invite_keystroke_vs_filter:25
  filter_movie_vs_copy:40 filter_fall_vs_copy:34 filter_sunshine_vs_copy:42 filter_suncoast_vs_copy:26
  filter_coffee_vs_copy:32 shape_commit_vs_copy:0.5)
# Opening each page to its first content, against opening the home page.
PAIRS+=(open_guest_vs_home:2 open_own_vs_home:2 open_conversation_vs_home:2 open_topic_vs_home:2 open_hall_vs_home:2
  open_same_city_vs_home:2 open_hot_topics_vs_home:2 open_square_vs_home:2 open_private_vs_home:2
  open_favourites_vs_home:2 open_idols_vs_home:2 open_fans_vs_home:2 open_blocked_vs_home:2 open_own_topics_vs_home:2
  open_search_results_vs_home:2 open_find_people_vs_home:2 open_people_vs_home:2 open_lists_vs_home:2
  open_list_vs_home:2)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
for b in "$bin"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" | tee -a "$out" || { echo "$(basename "$b") failed" >&2; status=1; }
done
echo "== ratios (ours / theirs, bound)"
for pair in "${PAIRS[@]}"; do
  name=${pair%%:*}
  bound=${pair##*:}
  line=$(sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E "^$name [0-9.]+$" | tail -1)
  if [ -z "$line" ]; then
    echo "$name missing" >&2
    status=1
  else
    ratio=${line##* }
    verdict=$(awk -v r="$ratio" -v b="$bound" 'BEGIN { print (r <= b) ? "" : " over its bound" }')
    echo "$line $bound$verdict"
  fi
done
exit $status
