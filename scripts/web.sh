#!/usr/bin/env bash
# The browser build.
#   bash scripts/web.sh          builds the page into build/web/ (index.html beside its
#                                rushfield.js, .wasm and .data, the packages that follow
#                                the first frame (rushfield-menus and rushfield-battle, .js
#                                and .data each), the manifest, the icons and the service
#                                worker sw.js)
#   bash scripts/web.sh serve    builds it, then serves build/web/ on http://127.0.0.1:8080/
#                                (PORT=N for another port; a port in use is said, exit 1)
#   bash scripts/web.sh test     builds it, then plays it in headless Chromium (tests/web/)
#   bash scripts/web.sh bench    builds it and the step benchmark for the page, then runs that
#                                benchmark in headless Chromium and natively, side by side,
#                                and measures the page as a phone sees it (web/bench_phone.cjs)
#
# The libraries (SDL2, SDL2_image, SDL2_ttf, freetype, SDL2_mixer, and Google Benchmark for the
# benchmark) are compiled for the browser from Debian's source packages and cached under
# build/web/cache/; they are built again only when a source package or web/deps/ changes. The
# page's own build (the top CMakeLists.txt under emcmake, with web/) takes the desktop build's
# asset tool (RUSHFIELD_ASSETGEN) and makes its assets lighter for the page (web/stage_assets.sh):
# sheets in 256 colours, sounds as Ogg Vorbis, the label font cut down to the characters the game
# writes.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build/web"
cache="$out/cache"
jobs="${JOBS:-$(nproc)}"
command="${1:-build}"
case "$command" in
  build | serve | test | bench) ;;
  *) echo "usage: bash scripts/web.sh [serve | test | bench]" >&2; exit 2 ;;
esac

# --- what the machine needs ---------------------------------------------------------------

packages=(emscripten nodejs npm node-acorn dpkg-dev vorbis-tools python3-fonttools pngquant optipng)
case "$command" in test | bench) packages+=(chromium) ;; esac
# The Node.js of some machines is not Debian's; it does the same job.
if command -v node > /dev/null && command -v npm > /dev/null; then
  for i in "${!packages[@]}"; do
    case "${packages[$i]}" in nodejs | npm) unset 'packages[i]' ;; esac
  done
fi
source scripts/packages.sh
ensure_packages "${packages[@]}"
bash scripts/setup.sh  # what the desktop build of the asset tool needs

# emcc runs its JavaScript tools on Node, which does not look in Debian's own module folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- the libraries' sources, from Debian's source packages ------------------------------------

# The source packages of the libraries, with the folder each unpacks to.
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype benchmark)
src="$cache/src"
mkdir -p "$src"

# apt-get source needs deb-src entries: the same archives as the machine's own entries.
have_deb_src() { apt-get source --print-uris -q libsdl2 > /dev/null 2>&1; }
if ! have_deb_src; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt has no deb-src entries; as root this script adds them" >&2
    exit 1
  fi
  list=/etc/apt/sources.list.d/rushfield-src.sources
  : > "$list.new"
  # Debian's own archives only: another archive may have no sources to offer.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$list" ] || continue
    grep -qE 'debian-archive-keyring|^URIs:.*://([a-z0-9.-]+\.)?debian\.org/' "$f" || continue
    sed -e 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >> "$list.new"
    echo >> "$list.new"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb .*/debian(-security)?/? ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/rushfield-src.list || true
  fi
  mv "$list.new" "$list"
  apt-get update -q
fi

# One folder per package and version; a new version is fetched beside the old one.
source_dir() {  # package -> the unpacked folder, fetching it when missing
  local pkg="$1" dsc version
  dsc="$(apt-get source --print-uris -q "$pkg" | awk '$2 ~ /\.dsc$/ { print $2; exit }')"
  version="${dsc%.dsc}"
  version="${version#*_}"
  [ -n "$version" ] || { echo "apt knows no source package $pkg" >&2; exit 1; }
  local dir="$src/$pkg-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$src/fetch-$pkg"
    mkdir -p "$src/fetch-$pkg"
    (cd "$src/fetch-$pkg" && apt-get source -q "$pkg=$version" > fetch.log 2>&1) || {
      cat "$src/fetch-$pkg/fetch.log" >&2
      exit 1
    }
    local unpacked
    unpacked="$(find "$src/fetch-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    mv "$unpacked" "$dir"
    rm -rf "$src/fetch-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}
declare -A dir
for pkg in "${sources[@]}"; do dir[$pkg]="$(source_dir "$pkg")"; done

# --- the libraries for the browser ------------------------------------------------------------

prefix="$cache/prefix"
key="$(cat web/deps/CMakeLists.txt; emcc --version | head -n 1; for p in "${sources[@]}"; do echo "${dir[$p]}"; done)"
key="$(echo "$key" | sha256sum | cut -c1-16)"
if [ "$(cat "$prefix/.key" 2>/dev/null)" != "$key" ]; then
  echo "== the libraries for the browser ($SECONDS s in)"
  rm -rf "$cache/deps" "$prefix"
  emcmake cmake -S web/deps -B "$cache/deps" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL2_SOURCE="${dir[libsdl2]}" -DSDL2_IMAGE_SOURCE="${dir[libsdl2-image]}" \
    -DSDL2_TTF_SOURCE="${dir[libsdl2-ttf]}" -DSDL2_MIXER_SOURCE="${dir[libsdl2-mixer]}" \
    -DFREETYPE_SOURCE="${dir[freetype]}" -DBENCHMARK_SOURCE="${dir[benchmark]}" > /dev/null
  cmake --build "$cache/deps" -j "$jobs"
  cmake --install "$cache/deps" > /dev/null
  echo "$key" > "$prefix/.key"
fi

# --- the asset tool, for this machine ---------------------------------------------------------

# The page's build runs the asset tool, so it must be one built for this machine: the desktop
# build's.
echo "== the asset tool ($SECONDS s in)"
cmake --preset release > /dev/null
cmake --build --preset release --target assetgen
assetgen="$root/build/release/tools/assetgen/assetgen"

# --- the page -----------------------------------------------------------------------------

echo "== the page ($SECONDS s in)"
emcmake cmake -S . -B "$cache/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRUSHFIELD_SQLITE=OFF -DRUSHFIELD_TESTS=OFF -DRUSHFIELD_BENCH=OFF \
  -DRUSHFIELD_ASSETGEN="$assetgen" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2_image_DIR="$prefix/lib/cmake/SDL2_image" \
  -DSDL2_ttf_DIR="$prefix/lib/cmake/SDL2_ttf" -DSDL2_mixer_DIR="$prefix/lib/cmake/SDL2_mixer" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DRUSHFIELD_WEB_PAGE_DIR="$out" > /dev/null
cmake --build "$cache/game" -j "$jobs"
ls -l "$out"/index.html "$out"/rushfield.{js,wasm,data} "$out"/rushfield-*.{js,data} "$out"/sw.js | awk '{ printf "%10d  %s\n", $5, $9 }'

case "$command" in
  serve)
    exec node web/serve.mjs "$out" "${PORT:-8080}"
    ;;
  test)
    echo "== the page in headless Chromium ($SECONDS s in)"
    bash tests/web/run.sh
    echo "== done ($SECONDS s)"
    ;;
  bench)
    cmake --build --preset release --target rf_bench
    cmake --build "$cache/game" --target rushfield_bench_page
    bash tests/web/run.sh bench
    ;;
esac
