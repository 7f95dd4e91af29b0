#!/usr/bin/env bash
# Builds the scorer and starts it in a demo working directory (demo/): a city
# directory, a small player archive with its index, an empty pair archive and
# a congress of one preliminary session, so the scorer opens on its main menu.
# Installs missing Debian build packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libasound2-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIDGE_BENCH=OFF >/dev/null
cmake --build build/demo -j "$(nproc)" --target scorer newinstall

build/demo/tools/newinstall/newinstall --demo demo >/dev/null
cd demo
exec ../build/demo/scorer/scorer
