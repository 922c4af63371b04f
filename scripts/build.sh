#!/usr/bin/env bash
# Builds Korvane into build/ (release with debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF >/dev/null
ninja -C build korvane diskettes
