#!/usr/bin/env bash
# Builds Korvane and runs every test: the normal build, the sanitizer build (address and undefined
# behaviour), the compatibility tests against the peer programs, and each fuzz target for a short
# fixed time. Warnings are errors here, conversion warnings included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --peers
export KV_REQUIRE_PEERS=1
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_WERROR=ON -DKORVANE_CONVERSION_WARNINGS=ON >/dev/null
ninja -C build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_WERROR=ON -DKORVANE_CONVERSION_WARNINGS=ON -DKORVANE_SANITIZE=ON >/dev/null
ninja -C build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [[ -x scripts/fuzz.sh ]]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-20}" scripts/fuzz.sh
fi
echo "All tests passed."
