#!/usr/bin/env bash
# Makes the asset tool's folder lighter for the page: bash web/stage_assets.sh FROM TO JOBS.
# Sheets in 256 colours with alpha (a sheet that would lose too much stays lossless, only
# packed tighter), sounds as Ogg Vorbis under the same names, the label font cut down to the
# characters the game writes; anything else is copied. A file is done again only when its
# source is newer, and all of them when this recipe changes. The page's build runs this.
set -euo pipefail
drawn="$1"
assets="$2"
jobs="${3:-1}"
# Debian's python3-fonttools is for Debian's own Python, whatever else is on the path.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
for tool in pngquant optipng oggenc "$python"; do
  command -v "$tool" > /dev/null || {
    echo "stage_assets: $tool is missing (bash scripts/web.sh installs what the page needs)" >&2
    exit 1
  }
done

stage_file() {  # relative path
  local rel="$1" from="$drawn/$1" to
  case "$rel" in
    *.wav)
      to="$assets/${rel%.wav}.ogg"
      [ "$to" -nt "$from" ] && return
      # Music plays for minutes and weighs the most; effects are short and keep more detail.
      local q=3
      [ "$(stat -c %s "$from")" -gt 2000000 ] && q=0
      oggenc -Q -q "$q" -o "$to.new" "$from" && mv "$to.new" "$to"
      ;;
    *.ttf)
      to="$assets/$rel"
      [ "$to" -nt "$from" ] && return
      # The game writes English text with digits: Latin-1 and common punctuation are plenty.
      "$python" -m fontTools.subset "$from" --output-file="$to.new" \
        --unicodes="U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+20AC" \
        --layout-features='*' && mv "$to.new" "$to"
      ;;
    *.png)
      to="$assets/$rel"
      [ "$to" -nt "$from" ] && return
      # The flat-shaded art keeps its look in 256 colours with alpha at a third of the size.
      rm -f "$to.new"
      pngquant --quality=80-98 --speed 3 --strip --skip-if-larger -o "$to.new" "$from" 2> /dev/null ||
        optipng -quiet -o1 -out "$to.new" "$from"
      mv "$to.new" "$to"
      ;;
    *)
      to="$assets/$rel"
      [ "$to" -nt "$from" ] && return
      cp "$from" "$to"
      ;;
  esac
}

# A change of how the assets are prepared prepares them all again.
recipe="$(declare -f stage_file | sha256sum | cut -c1-16)"
if [ "$(cat "$assets.recipe" 2> /dev/null)" != "$recipe" ]; then
  rm -rf "$assets"
  mkdir -p "$assets"
  echo "$recipe" > "$assets.recipe"
fi
(cd "$drawn" && find . -type d) | while read -r d; do mkdir -p "$assets/$d"; done
export -f stage_file
export drawn assets python
(cd "$drawn" && find . -type f ! -name '*.new' -printf '%P\0') |
  xargs -0 -r -n 1 -P "$jobs" bash -c 'stage_file "$0"'
# What the asset tool no longer draws leaves the page too.
(cd "$assets" && find . -type f -printf '%P\n') | while read -r rel; do
  [ -e "$drawn/$rel" ] || [ -e "$drawn/${rel%.ogg}.wav" ] || rm -f "$assets/$rel"
done
