#!/usr/bin/env bash
# Builds the scorer and starts it in a demo working directory (demo/): a city
# directory, a small player archive with its index, an empty pair archive and
# a congress of one preliminary session, so the scorer opens on its main menu.
# Installs missing Debian build packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libshp-dev libasound2-dev)
install_missing_packages "${packages[@]}"

cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIDGE_BENCH=OFF >/dev/null
cmake --build build/demo -j "$(nproc)" --target scorer newinstall

build/demo/tools/newinstall/newinstall --demo demo >/dev/null
cd demo
exec ../build/demo/scorer/scorer
