#!/usr/bin/env bash
# Installs what is needed, builds and checks the Debian package from a plain
# build of the programs, runs the whole suite under AddressSanitizer +
# UndefinedBehaviorSanitizer, the fuzzers on their seeds and the thread tests
# under ThreadSanitizer. The suite runs once: the sanitized run holds every test
# a plain run would, and a plain build is what gets packaged.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage says when it starts, so that a slow run shows where its time goes.
began=$(date +%s)
stage() { echo "== $1 (at $(($(date +%s) - began)) s)"; }
stage "install"
bash scripts/install-deps.sh
jobs=$(nproc)
# Most tests wait on timers rather than the processor, so more run at once than
# there are cores; the few that must not overlap say so (tests/CMakeLists.txt).
test_jobs=${TEST_JOBS:-$((jobs * 3))}
export QT_QPA_PLATFORM=offscreen
# Clones at other paths share the compiler cache's entries (CMake uses ccache
# when it is installed); these trees are scratch, so their debug paths may be
# those of the clone that filled the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Every test's own time, slowest first, from the gtest reports its process
# wrote, so that the next slow test shows at once. (awk reads to the end: a
# head that stops early would fail the script through pipefail.)
slowest() {
  echo "-- ten slowest tests:"
  cat "$1"/*.xml 2>/dev/null | awk '/<testcase / {
      match($0, / name="[^"]*"/); name = substr($0, RSTART + 7, RLENGTH - 8)
      match($0, / classname="[^"]*"/); suite = substr($0, RSTART + 12, RLENGTH - 13)
      match($0, / time="[^"]*"/); time = substr($0, RSTART + 7, RLENGTH - 8)
      printf "%8.2f s  %s.%s\n", time, suite, name }' | sort -rn | awk 'NR <= 10' || true
}

# Each tree compiles its files eight to a unit (CMake's unity build): every unit
# loads a precompiled header of 150-320 MB, which costs seconds by itself.
unity=-DCMAKE_UNITY_BUILD=${TOLVARO_UNITY:-ON}

stage "programs and their Debian package"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug "$unity"
cmake --build build -j"$jobs" --target tolvaro tolvaro-sim tolvaro-cli
(cd build && ctest --output-on-failure -R '^debian_package$')

stage "build and suite under ASan + UBSan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_SANITIZE=ON "$unity"
cmake --build build-asan -j"$jobs" --target tolvaro_tests
# The slowest are listed also when a test failed: a time-out is one of them.
suite=0
rm -rf build-asan/tests/tolvaro_tests_reports
(cd build-asan && ctest --output-on-failure -j"$test_jobs") | tee build-asan/ctest.log || suite=$?
slowest build-asan/tests/tolvaro_tests_reports
[ "$suite" -eq 0 ] || exit "$suite"

# --- Fuzzing: every target a few seconds on its seeds (scripts/fuzz.sh runs them longer).
stage "fuzzers"
FUZZ_JOBS=${FUZZ_JOBS:-$jobs} bash scripts/fuzz.sh 5

# --- Thread checks: the tests that run the workers (announcement, poll page,
# task list), their hand-overs, the wait and closing the window while workers
# run, under ThreadSanitizer. Qt is not built with it: scripts/tsan.supp names
# the reports that lie wholly in Qt's own code.
thread_tests='AnnouncementTest.*:TaskListTest.*:AnalysisTest.*:ReanalysisTest.*:AnalysisRunTest.*:WindowWait.*'
thread_tests+=':LoginTest.WholeLogIn*:LoginTest.RefreshBalanceClickedWhileTheLogIn*:ConsoleTest.Refresh*'
thread_tests+=':ConsoleTest.AddingVotes*:MainWindowTest.ClosingTheWindow*:HttpResponsiveness.*'
thread_tests+=':RequestLimitTest.LogInWait*'
# These time the window's thread against a bound: they run after the others, alone.
timed_tests='HttpResponsiveness.*:AnnouncementTest.ClosingWhileRetryingEndsAtOnce'
stage "thread checks"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_TSAN=ON "$unity"
cmake --build build-tsan -j"$jobs" --target tolvaro_thread_tests
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
reports=build-tsan/tests/reports
rm -rf "$reports" && mkdir -p "$reports"
# The others mostly wait on timers: gtest's shards of them run side by side, each
# into a log of its own that is printed when it ends.
shards=${TSAN_SHARDS:-$((jobs + 1))}
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i build-tsan/tests/tolvaro_thread_tests \
    --gtest_filter="$thread_tests-$timed_tests" --gtest_output="xml:$reports/shard$i.xml" >"$reports/shard$i.log" 2>&1 &
  pids+=($!)
done
threads=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || threads=$?
  echo "-- shard $((i + 1)) of $shards:"
  cat "$reports/shard$i.log"
done
pids=()
trap - EXIT
if [ "$threads" -eq 0 ]; then
  build-tsan/tests/tolvaro_thread_tests --gtest_filter="$timed_tests" --gtest_output="xml:$reports/timed.xml" || threads=$?
fi
slowest "$reports"
[ "$threads" -eq 0 ] || exit "$threads"
stage "done"
