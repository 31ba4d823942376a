#!/usr/bin/env bash
# Peak resident memory of a game played by a script, offscreen (every frame rendered) and
# headless, each run REPEAT times (default 3); prints the largest and smallest peak in MB.
#   bash bench/scripts/peak_memory.sh [SCRIPT] [BINARY] [extra rushfield arguments...]
# SCRIPT defaults to bench/scripts/every_screen.txt, BINARY to build/release/rushfield.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
script=${1:-$here/every_screen.txt}
binary=${2:-$root/build/release/rushfield}
shift $(( $# > 2 ? 2 : $# ))
repeat=${REPEAT:-3}
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
for mode in --offscreen --headless; do
    peaks=()
    for ((i = 0; i < repeat; i++)); do
        rm -f "$store/progress.db"*
        kb=$(/usr/bin/time -f "%M" "$binary" "$mode" --script "$script" --store "$store/progress.db" \
             "$@" 2>&1 >/dev/null | tail -1)
        peaks+=("$kb")
    done
    printf '%s\n' "${peaks[@]}" | sort -n | awk -v m="$mode" -v s="$(basename "$script")" \
        'NR==1{lo=$1} {hi=$1} END{printf "%-12s %-22s peak RSS %.1f MB (lowest of the runs %.1f MB)\n", m, s, hi/1024, lo/1024}'
done
