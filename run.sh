#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the program in its run folder.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
cd build/run
if [ -x ../korvane ]; then
  exec ../korvane "$@"
fi
exec ../korvane-uci "$@"
