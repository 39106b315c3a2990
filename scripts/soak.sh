#!/usr/bin/env bash
# The soak: 1,000 analysis passes and 1,000 task-list refreshes against the
# stand-in, once plainly (resident memory after 100 passes and after the last)
# and once under AddressSanitizer with its leak check. About 20 minutes each:
# the list worker rests 1 s after every fetch.
#
# `soak.sh follow` runs the follow soak instead: 2,000 passes of a follow at a
# 1 s interval under 503 bursts, a late notification service and a message box
# left open for a minute, about 45 minutes, plainly only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = follow ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
  cmake --build build -j"$jobs" --target tolvaro_tests
  TOLVARO_SOAK_FOLLOW=1 build/tests/tolvaro_tests --gtest_filter='FollowSoakTest.*'
  exit
fi
export TOLVARO_SOAK=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$jobs" --target tolvaro_tests
build/tests/tolvaro_tests --gtest_filter='SoakTest.*'

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_SANITIZE=ON
cmake --build build-asan -j"$jobs" --target tolvaro_tests
build-asan/tests/tolvaro_tests --gtest_filter='SoakTest.*'
