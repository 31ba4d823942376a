#!/usr/bin/env bash
# Builds everything and runs every test twice: in an optimised build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. The benchmarks are built in the first one.
# Then the browser build, played in headless Chromium (scripts/web.sh test).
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

echo "== the browser build"
bash scripts/web.sh test

echo "== all tests passed"
