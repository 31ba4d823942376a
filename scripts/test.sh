#!/usr/bin/env bash
# Builds everything and runs every test: in an optimised build, in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and in a build without the SDL backend and
# the SQLite store; then fuzzes every outside input for a short while and plays the browser
# build in headless Chromium (scripts/web.sh test). The benchmarks are built in the first one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs="$(nproc)"

echo "== optimised build"
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

echo "== sanitizer build"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --preset asan -j "$jobs"

echo "== build without the SDL backend and the SQLite store"
cmake --preset headless
cmake --build --preset headless -j "$jobs"
ctest --preset headless -j "$jobs"

echo "== fuzzing every outside input, briefly"
bash scripts/fuzz.sh 15

echo "== the browser build"
bash scripts/web.sh test

echo "== all tests passed"
