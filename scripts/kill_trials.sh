#!/usr/bin/env bash
# Progress that survives anything, measured.
#
# 1. Kill trials: the game plays headless with the bot on a store on disk and tells every save
#    on a pipe; at a random moment it is killed with SIGKILL. Every save acknowledged before the
#    kill must be in the store afterwards, nothing else may have changed, and the store must
#    open as it is. The store carries over between trials, with a fresh one every 25 trials.
# 2. A full disk while playing (run as root only: it mounts a tiny tmpfs): the disk is filled
#    for a few seconds and then freed. The game must go on, say so once, save again once it can,
#    and end with the newest value of every key on disk.
#
#   bash scripts/kill_trials.sh [TRIALS [SEED]]     (default 1000 trials, seed 1)
set -euo pipefail
cd "$(dirname "$0")/.."

trials="${1:-1000}"
seed="${2:-1}"
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-6}" --target rushfield rf_kill_trials >/dev/null
game="$PWD/build/release/rushfield"
check="$PWD/build/release/tests/rf_kill_trials"

echo "== kill trials: $trials, seed $seed"
"$check" --trials "$trials" --seed "$seed" --dir "$PWD/build/release/kill_trials"

echo "== a full disk while playing"
if [ "$(id -u)" != 0 ]; then
  echo "(skipped: mounting a tiny file system needs root; the ctest StoreFaults tests cover it"
  echo " with a file system of our own in front of SQLite's)"
  exit 0
fi
tiny="$(mktemp -d)"
logs="$(mktemp -d)"
mount -t tmpfs -o size=4m tmpfs "$tiny"
cleanup() { umount "$tiny" 2>/dev/null || true; rmdir "$tiny"; rm -rf "$logs"; }
trap cleanup EXIT
"$game" --headless --bot "$seed" --steps 1200000 --store "$tiny/progress.db" --save-log 3 \
  3>"$logs/saves" 2>"$logs/err" &
pid=$!
sleep 2
dd if=/dev/zero of="$tiny/fill" bs=4k 2>/dev/null || true   # until the disk is full
echo "disk filled: $(df -h "$tiny" | tail -n 1 | awk '{print $3 " of " $2}') used"
sleep 3
rm -f "$tiny/fill"
echo "disk freed"
status=0
wait "$pid" || status=$?
echo "the game's exit status: $status; what it said:"
sed 's/^/  /' "$logs/err"
said="$(grep -c 'could not save' "$logs/err" || true)"
again="$(grep -c 'saving again' "$logs/err" || true)"
echo "said that it could not save: $said time(s); said that it saves again: $again time(s)"
"$check" --check-log "$logs/saves" --store "$tiny/progress.db"
if [ "$status" -ne 0 ] || [ "$said" -ne 1 ] || [ "$again" -ne 1 ]; then
  echo "== full disk: FAILED"
  exit 1
fi
echo "== full disk: passed"
