#!/usr/bin/env bash
# Builds Release in build-release and prints one table: each figure beside its
# yardstick, both measured in this run. ROUNDS (default 9) start-ups of the
# client and of the bare window, alternating; medians throughout.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
rounds=${ROUNDS:-9}
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target tolvaro bare_window tolvaro_bench >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start-up to the first painted main window: "<microseconds> <peak KiB>". The
# time runs from the moment before the program is exec'd to the wall-clock time it
# prints at its first paint: no fork, pipe or reader of ours lies inside it.
startup() {
  local out=$work/startup
  (
    echo "${EPOCHREALTIME/[.,]/}" >"$out.start"
    TOLVARO_EXIT_AT_FIRST_PAINT=1 exec "$1" >"$out"
  )
  awk -v start="$(cat "$out.start")" '/^first_paint_epoch_us/ { us = $2 - start } /^peak_rss_kib/ { kib = $2 }
    END { print us, kib }' "$out"
}

loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for _ in $(seq "$rounds"); do
  startup build-release/tolvaro >>"$work/client"
  startup build-release/bench/bare_window >>"$work/bare"
done

build-release/bench/tolvaro_bench --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv \
  --benchmark_filter='BM_ParsePoll1MiB|BM_MemmemPass1MiB|BM_BuildBoard255Options|BM_ReplaceTaskList/10000' \
  2>/dev/null >"$work/bench.csv"
# The held request runs once: it takes 5 s by design and its figure is a maximum.
build-release/bench/tolvaro_bench --benchmark_format=csv --benchmark_filter='BM_EventGapDuringHeldRequest/5000' \
  2>/dev/null >"$work/gap.csv"

# Median real time in milliseconds of benchmark $1 (a prefix of its name).
timeOf() { awk -F, -v name="\"$1" 'index($1, name) == 1 && $1 ~ /_median"$/ { print $3 }' "$work/bench.csv"; }
parse=$(timeOf BM_ParsePoll1MiB)
memmem=$(timeOf BM_MemmemPass1MiB)
board=$(timeOf BM_BuildBoard255Options)
list=$(timeOf BM_ReplaceTaskList/10000)
gap=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"longest_gap_ms\"" || $i == "longest_gap_ms") c = i }
               /BM_EventGapDuringHeldRequest/ { print $c }' "$work/gap.csv")
clientMs=$(awk '{ print $1 / 1000 }' "$work/client" | median)
bareMs=$(awk '{ print $1 / 1000 }' "$work/bare" | median)
clientMiB=$(awk '{ print $2 / 1024 }' "$work/client" | median)
bareMiB=$(awk '{ print $2 / 1024 }' "$work/bare" | median)

row() {  # measure, figure, yardstick, ratio, goal, met
  printf '| %s | %s | %s | %s | %s | %s |\n' "$@"
}
met() { awk "BEGIN { print ($1) ? \"yes\" : \"no\" }"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
fixed() { awk -v v="$1" 'BEGIN { printf "%.2f", v }'; }

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -m), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "load average before: $loadBefore, after: $(cut -d' ' -f1-3 /proc/loadavg); medians of $rounds runs"
echo
row "measure" "figure" "yardstick" "ratio" "goal" "met"
row "---" "---" "---" "---" "---" "---"
row "ParsePoll, 1 MiB page" "$(fixed "$parse") ms" "one memmem pass $(fixed "$memmem") ms" "$(ratio "$parse" "$memmem")" \
  "< 5 ms, <= 20x" "$(met "$parse < 5 && $parse <= 20 * $memmem")"
row "board of 255 options" "$(fixed "$board") ms" "goal 50 ms" "$(ratio "$board" 50)" "< 50 ms" "$(met "$board < 50")"
row "task list of 10,000 lines" "$(fixed "$list") ms" "goal 100 ms" "$(ratio "$list" 100)" "< 100 ms" \
  "$(met "$list < 100")"
row "start-up to first painted window" "$(fixed "$clientMs") ms" "bare window $(fixed "$bareMs") ms" \
  "$(ratio "$clientMs" "$bareMs")" "<= 1.3x" "$(met "$clientMs <= 1.3 * $bareMs")"
row "peak resident memory at that point" "$(fixed "$clientMiB") MiB" "bare window $(fixed "$bareMiB") MiB" \
  "$(ratio "$clientMiB" "$bareMiB")" "<= 1.3x" "$(met "$clientMiB <= 1.3 * $bareMiB")"
row "longest event gap, request held 5 s" "$(fixed "$gap") ms" "promised 250 ms" "$(ratio "$gap" 250)" "< 30 ms" \
  "$(met "$gap < 30")"
