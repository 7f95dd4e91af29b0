#!/usr/bin/env bash
# Builds a program and starts it in a demo working directory (demo/): a city
# directory, a player archive of a few dozen players from several cities
# with its index, and a congress of one preliminary session with sixteen
# named pairs from a few cities seeded into two lines, its first session
# played and scored with its final table and the congress total, so the
# program opens on its main menu with names. bridgetool is built beside it.
#   scripts/demo.sh            the scorer
#   scripts/demo.sh registry   the registry
# Installs missing Debian build packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libshp-dev libasound2-dev
          libdds-dev zlib1g-dev libzstd-dev libdeflate-dev libqrencode-dev libcpp-httplib-dev pkg-config)
install_missing_packages "${packages[@]}"

program=${1:-scorer}
case "$program" in
  scorer | registry) ;;
  *) echo "usage: scripts/demo.sh [scorer|registry]" >&2; exit 2 ;;
esac

cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIDGE_BENCH=OFF >/dev/null
# bridgetool too: the publishing of the results is part of the evening.
cmake --build build/demo -j "$(nproc)" --target "$program" newinstall bridgetool

build/demo/tools/newinstall/newinstall --demo demo >/dev/null
cd demo
exec "../build/demo/$program/$program"
