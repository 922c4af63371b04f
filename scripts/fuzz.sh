#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/NAME_fuzz.cpp) with clang, the whole engine instrumented, and
# runs each for FUZZ_SECONDS (default 30) over its seed corpus fuzz/corpus/NAME/. New inputs go to a
# scratch folder, not into the repository. An input that crashes a target is copied to
# tests/fixtures/fuzz/NAME/, where the normal test suite replays it, and the run fails.
#
#   scripts/fuzz.sh                  every target
#   FUZZ_SECONDS=300 scripts/fuzz.sh record_memo
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON \
  -DKORVANE_TESTS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null

failed=0
for source in fuzz/*_fuzz.cpp; do
  target="$(basename "$source" .cpp)"
  name="${target%_fuzz}"
  if [[ $# -gt 0 && " $* " != *" $name "* ]]; then continue; fi
  if ! ninja -C "$build" "$target" >"$build/last-build.log" 2>&1; then
    tail -40 "$build/last-build.log"
    echo "building $target failed"
    exit 1
  fi
  scratch="$(mktemp -d)"
  mkdir -p "$scratch/corpus" "$scratch/artifacts" "fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/artifacts/" "$scratch/corpus" "fuzz/corpus/$name" >"$scratch/log" 2>&1; then
    failed=1
    tail -40 "$scratch/log"
  fi
  shopt -s nullglob
  for found in "$scratch"/artifacts/*; do
    mkdir -p "tests/fixtures/fuzz/$name"
    cp "$found" "tests/fixtures/fuzz/$name/"
    echo "kept $(basename "$found") in tests/fixtures/fuzz/$name/"
    failed=1
  done
  shopt -u nullglob
  grep -E "^Done|#[0-9]+.*DONE" "$scratch/log" | tail -1 || true
  rm -rf "$scratch"
done
exit "$failed"
