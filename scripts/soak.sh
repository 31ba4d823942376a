#!/usr/bin/env bash
# The soak: the bot plays STEPS steps headless in the sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer), with every invariant of the world and the store checked after
# every step and the game started again on the same store every 250000 steps. Any sanitizer
# report or broken invariant stops the run and fails the script.
#
#   bash scripts/soak.sh [STEPS [SEED]]     (default 10000000 steps, seed 1)
#
# The sanitizer build runs about 20000 steps a second here: ten million steps take some nine
# minutes. The report (what was played, how fast) is printed and kept in build/asan/soak-SEED.log.
set -euo pipefail
cd "$(dirname "$0")/.."

steps="${1:-10000000}"
seed="${2:-1}"
jobs="${JOBS:-6}"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target rf_soak

log="build/asan/soak-$seed.log"
echo "== soak: $steps steps, seed $seed (log: $log)"
status=0
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./build/asan/tests/rf_soak --steps "$steps" --seed "$seed" --report-every 1000000 \
  >"$log" 2>&1 || status=$?
cat "$log"

reports="$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" || true)"
echo "== sanitizer reports: $reports; exit status of the soak: $status"
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
  echo "== soak FAILED"
  exit 1
fi
echo "== soak passed"
