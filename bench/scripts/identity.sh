#!/usr/bin/env bash
# Compares two builds of the game byte for byte: long headless monkey games with dumps of the
# whole world, offscreen ones with screenshots, the every-screen script and every scenario
# script of the tests. Each build runs with its own asset folder (ASSETS_A, ASSETS_B; default:
# "assets" next to each binary). EXTRA_B adds arguments to every run of the new build, for
# example EXTRA_B=--plain to compare its frames without the player's layer.
#   bash bench/scripts/identity.sh OLD_BINARY NEW_BINARY [WORKDIR]
set -u
a=$(realpath "$1")
b=$(realpath "$2")
work=${3:-/tmp/rf_identity}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
assets_a=${ASSETS_A:-$(dirname "$a")/assets}
assets_b=${ASSETS_B:-$(dirname "$b")/assets}
seeds=${SEEDS:-"1 7 11 23 42"}
steps=${STEPS:-30000}
read -r -a extra_b <<<"${EXTRA_B:-}"
shot_steps=${SHOT_STEPS:-3000}
rm -rf "$work" && mkdir -p "$work"
fail=0

same() {  # name file_a file_b
    if cmp -s "$2" "$3"; then
        echo "same  $1 ($(wc -c <"$2") bytes)"
    else
        echo "DIFF  $1: $(cmp "$2" "$3" 2>&1 | head -1)"
        fail=1
    fi
}

run() {  # name args... (stdout, stderr and exit status of each build)
    local name=$1
    shift
    (cd "$work" && "$a" "$@" --assets "$assets_a" >"$name.a.out" 2>"$name.a.err"; echo "rc=$?" >>"$name.a.err")
    (cd "$work" && "$b" "$@" "${extra_b[@]}" --assets "$assets_b" >"$name.b.out" 2>"$name.b.err"; echo "rc=$?" >>"$name.b.err")
    same "$name stdout" "$work/$name.a.out" "$work/$name.b.out"
    same "$name stderr" "$work/$name.a.err" "$work/$name.b.err"
}

for s in $seeds; do
    python3 "$here/monkey.py" --seed "$s" --steps "$steps" >"$work/monkey$s.txt"
    run "headless-seed$s" --headless --seed "$s" --script "$work/monkey$s.txt"
    python3 "$here/monkey.py" --seed "$s" --steps 6000 --every 20 --crowd >"$work/crowd$s.txt"
    run "crowd-seed$s" --headless --seed "$s" --script "$work/crowd$s.txt"
done

for s in $seeds; do
    for side in a b; do
        mkdir -p "$work/shots$s.$side"
        python3 "$here/monkey.py" --seed "$s" --steps "$shot_steps" --every 100 \
            --shots "$work/shots$s.$side" >"$work/shots$s.$side.txt"
    done
    (cd "$work" && "$a" --offscreen --seed "$s" --script "shots$s.a.txt" --assets "$assets_a" >"off$s.a.out" 2>&1)
    (cd "$work" && "$b" "${extra_b[@]}" --offscreen --seed "$s" --script "shots$s.b.txt" --assets "$assets_b" >"off$s.b.out" 2>&1)
    same "offscreen-seed$s stdout" "$work/off$s.a.out" "$work/off$s.b.out"
    n=0
    for f in "$work/shots$s.a"/*.png; do
        cmp -s "$f" "$work/shots$s.b/$(basename "$f")" || { echo "DIFF  screenshot $s/$(basename "$f")"; fail=1; }
        n=$((n + 1))
    done
    echo "      offscreen-seed$s: $n screenshots compared"
done

# The every-screen script with a screenshot of each screen it visits, and of every frame of
# the menus' tweens as they come in (home, gold window, shop, windows, battle).
for side in a b; do
    mkdir -p "$work/every.$side"
    sed -n '/^[0-9]/p' "$here/every_screen.txt" >"$work/every.$side.txt"
    for st in $(seq 145 175) $(seq 210 235) $(seq 300 340) $(seq 388 400) $(seq 478 500) \
              $(seq 578 606) 650 700; do
        echo "$st screenshot $work/every.$side/$st.png" >>"$work/every.$side.txt"
        echo "$st dump planes scene sound store" >>"$work/every.$side.txt"
    done
done
(cd "$work" && "$a" --offscreen --script every.a.txt --assets "$assets_a" >every.a.out 2>&1)
(cd "$work" && "$b" "${extra_b[@]}" --offscreen --script every.b.txt --assets "$assets_b" >every.b.out 2>&1)
same "every-screen stdout" "$work/every.a.out" "$work/every.b.out"
n=0
for f in "$work/every.a"/*.png; do
    cmp -s "$f" "$work/every.b/$(basename "$f")" || { echo "DIFF  every-screen $(basename "$f")"; fail=1; }
    n=$((n + 1))
done
echo "      every-screen: $n screenshots compared"

# A battle in the glow of the fury and the heal, every unit flashing, with screenshots.
for side in a b; do
    mkdir -p "$work/glow.$side"
    {
        echo "200 tap 0 100"
        for st in 230 330 430; do
            echo "$st set food 10"
            echo "$((st + 1)) tap 172.5 -306"
            echo "$((st + 2)) set food 10"
            echo "$((st + 3)) tap 82.5 -306"
            echo "$((st + 10)) set food 10"
            echo "$((st + 11)) tap -450 200"
            echo "$((st + 12)) tap -300 0"
        done
        for ((st = 232; st <= 560; st += 7)); do
            echo "$st screenshot $work/glow.$side/$st.png"
            echo "$st dump unit scene"
        done
    } >"$work/glow.$side.txt"
done
for s in $seeds; do
    (cd "$work" && "$a" --offscreen --seed "$s" --script glow.a.txt --assets "$assets_a" >glow$s.a.out 2>&1)
    (cd "$work" && "$b" "${extra_b[@]}" --offscreen --seed "$s" --script glow.b.txt --assets "$assets_b" >glow$s.b.out 2>&1)
    same "glow-seed$s stdout" "$work/glow$s.a.out" "$work/glow$s.b.out"
    n=0
    for f in "$work/glow.a"/*.png; do
        cmp -s "$f" "$work/glow.b/$(basename "$f")" || { echo "DIFF  glow screenshot $s/$(basename "$f")"; fail=1; }
        n=$((n + 1))
    done
    echo "      glow-seed$s: $n screenshots compared"
done

# The scenario scripts of the tests, with the arguments their first line names.
# Each gets a dump of the world, the display list, the scene and the sound every ten steps.
for f in "$root"/tests/scripts/*.txt; do
    args=$(sed -n '1s/^# args: //p' "$f")
    name=$(basename "$f" .txt)
    last=$(sed -n 's/^\([0-9][0-9]*\) .*/\1/p' "$f" | sort -n | tail -1)
    cp "$f" "$work/$name.txt"
    for ((st = 10; st <= last; st += 10)); do
        echo "$st dump fps section menu food food2 gold unit fire coin_play planes scene sound store" >>"$work/$name.txt"
    done
    # shellcheck disable=SC2086
    run "script-$name" --headless $args --script "$work/$name.txt"
done

[ $fail = 0 ] && echo "ALL SAME" || echo "SOME DIFFER"
exit $fail
