#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window. Extra arguments go to the game,
# for example: bash scripts/play.sh --headless --steps 300
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target rushfield
exec ./build/release/rushfield "$@"
