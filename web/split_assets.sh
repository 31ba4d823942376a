#!/usr/bin/env bash
# Splits the page's assets into the three packages the page loads one after the other:
# bash web/split_assets.sh ASSETS OUT.
#   OUT/first   what the first frame needs, preloaded before the game starts: the logo screen's
#               sheets, the font, every sheet's manifest, and the head of every other file (its
#               first bytes, under heads/), from which the game checks a file it has not got yet
#   OUT/menus   the home screen's and the shop's sheets and the sound effects
#   OUT/battle  everything else: the battle's sheets and the music
# Each later package also holds arrived/NAME, which the game looks for to know it is there.
# The page's build runs this.
set -euo pipefail
assets="$1"
out="$2"
# The bytes of a file's head: more than the game reads of a file it only checks (a PNG's
# header with its size, the first bytes of a sound).
head_bytes=64

package_of() {  # path relative to the assets -> first, menus or battle
  case "$1" in
    *.sheet | fonts/* | logo.png | drawpoint.png) echo first ;;
    menu/*.png | UI-config.png | skill2.png | sound/*.ogg) echo menus ;;
    *) echo battle ;;
  esac
}
# The two music tracks are the largest sounds by far; they play only in a battle.
is_music() { [ "$(stat -c %s "$assets/$1")" -gt 100000 ]; }

rm -rf "$out.new"
mkdir -p "$out.new/first/assets" "$out.new/first/heads" "$out.new/menus/arrived" \
  "$out.new/battle/arrived"
(cd "$assets" && find . -type f -printf '%P\n') | sort | while read -r rel; do
  p="$(package_of "$rel")"
  if [ "$p" = menus ] && [[ "$rel" == sound/* ]] && is_music "$rel"; then p=battle; fi
  if [ "$p" = first ]; then
    to="$out.new/first/assets/$rel"
  else
    to="$out.new/$p/assets/$rel"
    mkdir -p "$(dirname "$out.new/first/heads/$rel")"
    head -c "$head_bytes" "$assets/$rel" > "$out.new/first/heads/$rel"
  fi
  mkdir -p "$(dirname "$to")"
  cp "$assets/$rel" "$to"
done
echo menus > "$out.new/menus/arrived/menus"
echo battle > "$out.new/battle/arrived/battle"
rm -rf "$out"
mv "$out.new" "$out"
