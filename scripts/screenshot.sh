#!/usr/bin/env bash
# Remakes docs/screenshot.png, the picture at the top of the README: the game draws it itself,
# offscreen, from the script docs/screenshot.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target rushfield
./build/release/rushfield --offscreen --script docs/screenshot.txt
echo "wrote docs/screenshot.png"
