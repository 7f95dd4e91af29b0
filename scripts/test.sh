#!/usr/bin/env bash
# Builds the suite and runs every test: a normal build, the fuzzers for a
# short while, and the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Installs missing Debian build packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libncurses-dev libshp-dev libasound2-dev tmux
          libdds-dev chromium-headless-shell tidy zlib1g-dev libzstd-dev libdeflate-dev libqrencode-dev
          libcpp-httplib-dev pkg-config)
install_missing_packages "${packages[@]}"

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs"

CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIDGE_FUZZ=ON -DBRIDGE_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target fuzzers
ctest --test-dir build/fuzz -L fuzz -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIDGE_SANITIZE=ON -DBRIDGE_BENCH=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan -j "$jobs"
