#!/usr/bin/env bash
# Feeds the game every kind of bad input we know of and prints, for each, the exit status and
# the game's answer, and whether a store holding a player's progress came through untouched.
# Bad arguments and script lines, damaged or foreign store files, missing and truncated assets,
# a font that cannot be loaded, an audio device that fails, no display for a window; outputs and
# descriptors that are the store or the script, folders, FIFOs and devices where files are read,
# outputs onto a full disk, a line too long, a window hung up.
#
#   bash scripts/bad_inputs.sh          (uses build/release; builds it if missing)
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
game="$root/build/release/rushfield"
assets="$root/build/release/assets"
if [ ! -x "$game" ]; then
  cmake --preset release >/dev/null && cmake --build --preset release -j "${JOBS:-6}" >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# A store with progress: a purse, bests, two items owned and one equipped.
make_progress() {
  rm -f "$1" "$1"-wal "$1"-shm
  cat >setup.txt <<'EOF'
150 call storage_int_set "gold" 4321
150 call storage_int_set "score kills" 77
150 call storage_int_set "score distance" 901
150 call storage_str_set "item plus 1" "on"
150 call storage_str_set "item plus 3" "on"
150 call storage_int_set "item plus select 1" 0
EOF
  "$game" --headless --store "$1" --script setup.txt >/dev/null 2>&1
}
progress_of() {
  echo '1 dump store' >dump.txt
  "$game" --headless --store "$1" --script dump.txt 2>/dev/null
}

printf '%-44s %-5s %s\n' "bad input" "exit" "answer (first line on stderr) / progress"
row() {  # name, status, stderr file, note
  local first
  # The game's own line: the one that says what cannot be done, else the first it wrote.
  # A window's note that it has no sound comes after any other such line.
  first="$(grep -a -v 'no audio device' "$3" | grep -a -m 1 -E "cannot|can't|no |needs|unknown|not |would " ||
           grep -a -m 1 -E "cannot|can't|no |needs|unknown|not " "$3" || grep -a -v '^$' "$3" | head -n 1)"
  printf '%-44s %-5s %s%s\n' "$1" "$2" "${first:-(nothing)}" "${4:+ | $4}"
}
try() {  # name, then the game's arguments; runs against a store with progress
  local name="$1"
  shift
  make_progress progress.db
  local before after status
  before="$(progress_of progress.db)"
  "$game" "$@" >out.txt 2>err.txt
  status=$?
  after="$(progress_of progress.db)"
  if [ "$before" = "$after" ]; then row "$name" "$status" err.txt "progress intact"
  else row "$name" "$status" err.txt "PROGRESS CHANGED"; fi
}
try_sh() {  # name, then a command line with "$game" in it (for redirections); as try does
  local name="$1"
  make_progress progress.db
  local before after status
  before="$(progress_of progress.db)"
  ( eval "$2" ) >out.txt 2>err.txt
  status=$?
  after="$(progress_of progress.db)"
  if [ "$before" = "$after" ]; then row "$name" "$status" err.txt "progress intact"
  else row "$name" "$status" err.txt "PROGRESS CHANGED"; fi
}

echo "-- arguments"
try "an unknown argument" --headless --store progress.db --frobnicate
try "a seed that is not a number" --headless --store progress.db --seed abc
try "a negative step count" --headless --store progress.db --steps -5
try "--ads with another word" --headless --store progress.db --ads maybe
try "--headless and --offscreen together" --headless --offscreen --store progress.db
try "--script without its file" --headless --store progress.db --script
try "--bot with a seed that is not a number" --headless --store progress.db --bot=abc
try "--save-log on a closed descriptor" --headless --store progress.db --save-log 9
try "an advertising settings file that is missing" --headless --store progress.db --ads-config nowhere.cfg
try "--bot with a negative seed" --headless --store progress.db --bot -1
try "--bot with a seed too large" --headless --store progress.db --bot 99999999999999999999999
try_sh "--save-log on descriptor 3, not open" 'exec 3>&-; "$game" --headless --bot 1 --steps 2000 --store progress.db --save-log 3'
try_sh "--save-log on the store itself" '"$game" --headless --steps 20 --store progress.db --save-log 3 3>>progress.db'
try "--record onto the store" --headless --store progress.db --record progress.db
try "--record onto the store's -wal, another way" --headless --store progress.db --record ./progress.db-wal
try "--record onto a device that is full" --headless --store progress.db --steps 2000 --record /dev/full
try_sh "--record onto a disk that fills" '(ulimit -f 4; trap "" XFSZ; "$game" --headless --bot 1 --steps 20000 --record r.txt); s=$?; [ ! -e r.txt ] && ! ls | grep -q partial || echo "LEFT A FILE" >&2; exit $s'
mkdir -p folder
try "an advertising settings file that is a folder" --headless --store progress.db --ads-config folder
try "an advertising settings file that never ends" --headless --store progress.db --ads-config /dev/zero

echo "-- scripts"
try "a script file that does not exist" --headless --store progress.db --script nowhere.txt
printf '10 jump 1 2\n' >s1.txt; try "an unknown verb" --headless --store progress.db --script s1.txt
printf 'ten tap 1 2\n' >s2.txt; try "a step that is not a number" --headless --store progress.db --script s2.txt
printf '10 dump "open\n' >s3.txt; try "an unclosed quote" --headless --store progress.db --script s3.txt
printf '10 dump no_such_field\n' >s4.txt; try "an unknown field" --headless --store progress.db --script s4.txt
printf '10 set gold "lots"\n' >s5.txt; try "a text set into a number" --headless --store progress.db --script s5.txt
head -c 600 /dev/urandom >s6.txt; try "a script of random bytes" --headless --store progress.db --script s6.txt
printf '10 screenshot x.png\n' >s7.txt; try "a screenshot without a renderer" --headless --store progress.db --script s7.txt
printf '10 tap 0 0\n' >s8.txt; try "a press in a script for the bot" --headless --store progress.db --bot --script s8.txt
printf '10 expect fps == 11\n' >s9.txt; try "an expect that fails" --headless --store progress.db --script s9.txt
printf '5 set unit[3].victim 100\n' >sb1.txt; try "a set of a slot outside its pool" --headless --store progress.db --script sb1.txt
printf '5 set plane[0].GO 1000000000\n' >sb2.txt; try "a set of a scene object that is not there" --headless --store progress.db --script sb2.txt
try "a folder as the script" --headless --store progress.db --script folder
try "a device as the script" --headless --store progress.db --script /dev/zero
try_sh "a script from a pipe" '"$game" --headless --store progress.db --script <(printf "10 dump fps\n")'
printf '10 dump fps\n' >s10.txt; try "a recording onto the script" --headless --store progress.db --script s10.txt --record ./s10.txt
{ printf '1 dump fps\n2 dump'; head -c 1100000 /dev/zero | tr '\0' ' '; printf 'fps\n'; } >s11.txt
try "a line longer than 1 MiB" --headless --store progress.db --script s11.txt
printf '10 screenshot "progress.db"\n' >s12.txt; try "a screenshot onto the store" --offscreen --store progress.db --script s12.txt
printf '10 screenshot "x.png"\n' >s13.txt
try_sh "a screenshot onto a disk that fills" '(ulimit -f 4; trap "" XFSZ; "$game" --offscreen --script s13.txt); s=$?; [ ! -e x.png ] && ! ls | grep -q partial || echo "LEFT A FILE" >&2; exit $s'

echo "-- store files (the damaged file is kept beside the fresh one)"
store_case() {  # name, how to spoil progress.db
  make_progress progress.db
  eval "$2"
  local kept_before
  kept_before="$(cat progress.db 2>/dev/null | md5sum | cut -c1-8)"
  rm -rf progress.db.damaged-*
  "$game" --headless --store progress.db --steps 200 >out.txt 2>err.txt
  local status=$? kept="not kept"
  if [ -e progress.db.damaged-1 ]; then
    if [ "$(cat progress.db.damaged-1 2>/dev/null | md5sum | cut -c1-8)" = "$kept_before" ]; then kept="kept byte for byte"; else kept="kept (a folder)"; fi
  fi
  row "$1" "$status" err.txt "$kept; new store: $(progress_of progress.db | grep -c '"once":"once"') marked"
}
store_case "random bytes" 'head -c 8192 /dev/urandom >progress.db; rm -f progress.db-wal progress.db-shm'
store_case "cut in half" 'f=$(stat -c %s progress.db); truncate -s $((f / 2)) progress.db; rm -f progress.db-wal progress.db-shm'
store_case "another program's database" 'rm -f progress.db*; sqlite3 progress.db "CREATE TABLE t(a); INSERT INTO t VALUES (1);" 2>/dev/null || python3 -c "import sqlite3; c=sqlite3.connect(\"progress.db\"); c.execute(\"create table t(a)\"); c.commit()"'
store_case "an empty file" ': >progress.db; rm -f progress.db-wal progress.db-shm'
store_case "a text file" 'rm -rf progress.db*; echo "gold=100" >progress.db'
rm -rf progress.db*
: >blocker  # a file where the store's folder should be
"$game" --headless --store blocker/progress.db --steps 10 >out.txt 2>err.txt
row "a store whose folder cannot be made" "$?" err.txt

echo "-- what is not a file at the store's path (named, nothing renamed)"
not_a_file_case() {  # name, how to make it at progress.db
  rm -rf progress.db* other.db
  eval "$2"
  local before after
  before="$(ls -l progress.db* | md5sum)"
  "$game" --headless --store progress.db --steps 200 >out.txt 2>err.txt
  local status=$?
  after="$(ls -l progress.db* | md5sum)"
  if [ "$before" = "$after" ]; then row "$1" "$status" err.txt "left as it was"
  else row "$1" "$status" err.txt "CHANGED"; fi
}
not_a_file_case "a folder where the file should be" 'mkdir progress.db; : >progress.db/inside'
not_a_file_case "a named pipe where the file should be" 'mkfifo progress.db'
not_a_file_case "a socket where the file should be" \
  'python3 -c "import socket; socket.socket(socket.AF_UNIX).bind(\"progress.db\")"'
not_a_file_case "a symbolic link that loops" 'ln -s other.db progress.db; ln -s progress.db other.db'

echo "-- sound stores this run may not write (left in place, read where they can be)"
# Modes mean nothing to the superuser: as root these run as the user nobody.
as_user() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; else "$@"; fi; }
chmod 755 "$work"
sound_case() {  # name, mode of the store
  make_progress progress.db
  local before after status
  before="$(progress_of progress.db)"
  chmod "$2" progress.db
  as_user "$game" --headless --store progress.db --steps 200 >out.txt 2>err.txt
  status=$?
  chmod 644 progress.db
  after="$(progress_of progress.db)"
  if [ "$before" = "$after" ] && ! ls progress.db.damaged-* >/dev/null 2>&1; then
    row "$1" "$status" err.txt "left in place, progress intact"
  else row "$1" "$status" err.txt "PROGRESS CHANGED OR MOVED"; fi
}
sound_case "a read-only store (chmod 444)" 444
sound_case "an unreadable store (chmod 000)" 000

make_progress progress.db
before="$(progress_of progress.db)"
"$game" --headless --bot 1 --steps 100000000 --store progress.db >/dev/null 2>&1 &
first=$!
sleep 0.5
"$game" --headless --store progress.db --steps 200 >out.txt 2>err.txt
status=$?
kill "$first"; wait "$first" 2>/dev/null
row "the store open in another running copy" "$status" err.txt

make_progress progress.db
before="$(progress_of progress.db)"
# Another program (an sqlite3 shell) holds the write lock for 2 s while the bot plays.
(printf 'BEGIN IMMEDIATE;\nUPDATE kv SET value = value WHERE key = "gold";\n'; sleep 2) |
  sqlite3 progress.db >/dev/null 2>&1 &
holder=$!
sleep 0.3
start=$(date +%s%N)
"$game" --headless --bot 3 --steps 20000 --store progress.db >out.txt 2>err.txt
status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
wait "$holder"
row "another program holding the write lock" "$status" err.txt "20000 steps in $took ms"

if [ "$(id -u)" = 0 ] && mkdir -p tiny && mount -t tmpfs -o size=1m tmpfs tiny 2>/dev/null; then
  make_progress tiny/progress.db
  before="$(progress_of tiny/progress.db)"
  dd if=/dev/zero of=tiny/fill bs=4k >/dev/null 2>&1  # until the disk is full
  "$game" --headless --store tiny/progress.db --steps 200 >out.txt 2>err.txt
  status=$?
  rm -f tiny/fill
  after="$(progress_of tiny/progress.db)"
  if [ "$before" = "$after" ] && ! ls tiny/progress.db.damaged-* >/dev/null 2>&1; then
    row "a full disk at the start (1 MB tmpfs)" "$status" err.txt "left in place, progress intact"
  else row "a full disk at the start (1 MB tmpfs)" "$status" err.txt "PROGRESS CHANGED OR MOVED"; fi
  umount tiny
else
  echo "(a full disk at the start: skipped, mounting a tiny file system needs root)"
fi

echo "-- assets (the store is not touched: the game stops before it starts)"
asset_case() {  # name, how to spoil the copy in assets/
  rm -rf a && cp -r "$assets" a
  eval "$2"
  try "$1" --headless --store progress.db --assets a --steps 200
}
asset_case "the asset folder missing" 'rm -rf a'
asset_case "a sheet's picture missing" 'rm -f a/coin.png'
asset_case "a sheet's manifest missing" 'rm -f a/coin.sheet'
asset_case "a manifest cut short" 'truncate -s 20 a/coin.sheet'
asset_case "a clip missing" 'rm -f "$(ls a/sound/*.wav | head -n 1)"'
asset_case "a clip that is not a WAV" 'echo nonsense >"$(ls a/sound/*.wav | head -n 1)"'
rm -rf a && cp -r "$assets" a && truncate -s 100 a/coin.png
try "a picture cut short (offscreen)" --offscreen --store progress.db --assets a --steps 200
rm -rf a && cp -r "$assets" a && rm -f a/fonts/*.ttf
SDL_VIDEODRIVER=offscreen try "the font missing (offscreen)" --offscreen --store progress.db --assets a --steps 200
rm -rf a && cp -r "$assets" a && for f in a/fonts/*.ttf; do echo broken >"$f"; done
try "a font that fails to load (offscreen)" --offscreen --store progress.db --assets a --steps 200
asset_case "a sheet's manifest that is a folder" 'rm -f a/coin.sheet && mkdir a/coin.sheet'
asset_case "a clip that is a folder" 'f="$(ls a/sound/*.wav | head -n 1)"; rm -f "$f" && mkdir "$f"'
rm -rf a && cp -r "$assets" a && rm -f a/coin.png && mkdir a/coin.png
try "a sheet's picture that is a folder (offscreen)" --offscreen --store progress.db --assets a --steps 200
rm -rf a && cp -r "$assets" a && for f in a/fonts/*.ttf; do : >"$f"; done
try "an empty font (offscreen)" --offscreen --store progress.db --assets a --steps 200

echo "-- devices (a window, in real time for 100 steps)"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=nosuchdriver \
  try "an audio device that fails" --store progress.db --steps 100
( unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
  try "no display for the window" --store progress.db --steps 100
  try "no display, with --verbose" --store progress.db --steps 100 --verbose
  printf '%-44s %-5s %s\n' "" "" "$(grep -a "video driver says" err.txt)" )
SDL_VIDEODRIVER=nosuchdriver try "a video driver that does not exist" --store progress.db --steps 100
rm -rf a && cp -r "$assets" a && for f in a/fonts/*.ttf; do : >"$f"; done
SDL_VIDEODRIVER=offscreen try "an empty font in the window" --store progress.db --assets a --steps 100
rm -f window.txt && mkfifo window.txt
SDL_VIDEODRIVER=offscreen try "a FIFO in place of window.txt" --store progress.db --steps 100
rm -f window.txt
SDL_VIDEODRIVER=offscreen try_sh "a window hung up (SIGHUP)" '"$game" --store progress.db & g=$!; for i in $(seq 100); do m=$(awk "/SigCgt/{print \$2}" /proc/$g/status); (( (0x$m & 1) == 1 )) && break; sleep 0.1; done; sleep 1; kill -HUP $g; wait $g; s=$?; [ -f window.txt ] || echo "window.txt not written" >&2; exit $s'
SDL_VIDEODRIVER=offscreen try_sh "--save-log on descriptor 3, not open, in a window" 'exec 3>&-; "$game" --store progress.db --steps 100 --save-log 3'
SDL_VIDEODRIVER=offscreen try "--record onto a device that is full, in a window" --store progress.db --steps 100 --record /dev/full
