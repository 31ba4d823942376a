#!/usr/bin/env bash
# Fuzzes everything the game reads from outside with libFuzzer: scripts, the store file, sprite
# sheet manifests, PNG images and WAV clips. Builds the targets under fuzz/ with clang-14 in
# build/fuzz (the normal build stays on g++), then runs each for SECONDS (default 60) from the
# seeds in fuzz/corpus/ plus what earlier runs found (build/fuzz/corpus/). Prints executions and
# crashes per target; a crash's input is kept in build/fuzz/crashes/TARGET/. Exits 1 if any
# target crashed.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      targets: script store manifest sheet wav
#
# To reproduce a crash: build/fuzz/fuzz/fuzz_TARGET build/fuzz/crashes/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script store manifest sheet wav)
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

# Everything the ordinary build needs, then the fuzzing compiler.
bash scripts/setup.sh
source scripts/packages.sh
ensure_packages clang-14 libclang-rt-14-dev

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRUSHFIELD_FUZZ=ON -DRUSHFIELD_TESTS=OFF -DRUSHFIELD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-6}"

# The targets write their files into memory where they can, and nothing is left behind.
scratch="$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}" )/rushfield-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

declare -A max_len=([script]=4096 [store]=16384 [manifest]=4096 [sheet]=8192 [wav]=8192)
declare -A dict=([script]=script [store]=store [manifest]=manifest [sheet]=png [wav]=wav)

failed=0
summary=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  if [ ! -x "$exe" ]; then
    echo "no fuzz target '$t' (script store manifest sheet wav)" >&2
    exit 2
  fi
  found="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$found" "$crashes"
  log="$build/fuzz-$t.log"
  echo "== fuzz_$t for ${seconds} s"
  set +e
  TMPDIR="$scratch" ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}" \
      -dict="fuzz/${dict[$t]}.dict" -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$found" "fuzz/corpus/$t" >"$log" 2>&1
  status=$?
  set -e
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  [ -n "$execs" ] || execs="$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')"
  kept="$(grep -ho "\(crash\|leak\|timeout\|oom\|slow-unit\)-[0-9a-f]*" "$log" | sort -u || true)"
  ncrash=0
  [ $status -ne 0 ] && ncrash=1
  summary+=("$(printf '%-10s executions %-10s crashes %s' "$t" "${execs:-?}" "$ncrash")")
  if [ $status -ne 0 ]; then
    failed=1
    echo "fuzz_$t stopped with status $status; its log is $log"
    grep -m1 -E "ERROR: |SUMMARY: |fuzz: " "$log" || tail -5 "$log"
    for k in $kept; do echo "  input kept: $crashes/$k"; done
  fi
done

echo "== fuzzing summary (${seconds} s a target)"
printf '%s\n' "${summary[@]}"
exit $failed
