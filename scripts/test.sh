#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole suite twice: plainly and
# under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage says when it starts, so that a slow run shows where its time goes.
began=$(date +%s)
stage() { echo "== $1 (at $(($(date +%s) - began)) s)"; }
stage "install"
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

stage "build and suite"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

stage "build and suite under ASan + UBSan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_SANITIZE=ON
cmake --build build-asan -j"$jobs" --target tolvaro_tests
(cd build-asan && ctest --output-on-failure -j"$jobs")

# --- Fuzzing: every target a few seconds on its seeds (scripts/fuzz.sh runs them longer).
stage "fuzzers"
bash scripts/fuzz.sh 5

# --- Thread checks: the tests that run the workers (announcement, poll page,
# task list), their hand-overs, the wait and closing the window while workers
# run, under ThreadSanitizer. Qt is not built with it: scripts/tsan.supp names
# the reports that lie wholly in Qt's own code.
thread_tests='AnnouncementTest.*:TaskListTest.*:AnalysisTest.*:ReanalysisTest.*:WindowWait.*'
thread_tests+=':LoginTest.WholeLogIn*:LoginTest.RefreshBalanceClickedWhileTheLogIn*:ConsoleTest.Refresh*'
thread_tests+=':ConsoleTest.AddingVotes*:MainWindowTest.ClosingTheWindow*:HttpResponsiveness.*'
stage "thread checks"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_TSAN=ON
cmake --build build-tsan -j"$jobs" --target tolvaro_thread_tests
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
  build-tsan/tests/tolvaro_thread_tests --gtest_filter="$thread_tests"
stage "done"
