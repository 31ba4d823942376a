#!/usr/bin/env bash
# Makes sure every Debian package the build and the tests need is installed.
# As root it installs what is missing with apt-get; otherwise it prints the command to run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev libcairo2-dev libpng-dev fonts-dejavu-core
)

source "$(dirname "$0")/packages.sh"
ensure_packages "${packages[@]}"
