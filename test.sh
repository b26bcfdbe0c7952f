#!/usr/bin/env bash
# Builds everything and runs every test: the suite with g++, the same suite
# built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, and
# a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
jobs=$(nproc)

echo "== g++ build and tests"
cmake -S . -B build -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

echo "== clang build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON \
      -DQOR_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure

echo "== fuzz targets (short runs)"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON \
      -DQOR_FUZZ=ON -DQOR_TESTS=OFF -DQOR_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
shopt -s nullglob
# Each target runs in a directory of its own (parsers of files may create
# them), several at once: they share the time they are given, not add to it.
run_fuzz() {
  local target name corpus work log
  target=$(realpath "$1")
  name=$(basename "$target")
  corpus=fuzz/corpus/${name%_fuzz}
  work=$(mktemp -d)
  log=$(mktemp)
  mkdir "$work/corpus" "$work/run"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work/corpus"/
  if (cd "$work/run" && ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="${QOR_FUZZ_SECONDS:-20}" \
        -rss_limit_mb=2048 "$work/corpus" >"$log" 2>&1); then
    echo "-- $name: $(tail -n 1 "$log")"
    rm -rf "$work" "$log"
  else
    echo "-- $name FAILED"; cat "$log"; rm -rf "$work" "$log"; return 1
  fi
}
export -f run_fuzz
targets=(build-fuzz/fuzz/*_fuzz)
fuzz_jobs=$(( jobs > 2 ? jobs / 2 : 1 ))
printf '%s\n' "${targets[@]}" | xargs -P "$fuzz_jobs" -I{} bash -c 'run_fuzz "$@"' _ {}
echo "all tests passed"
