#!/usr/bin/env bash
# Builds the fuzzers with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in their
# own build folder and runs each for a short, bounded time. TQ_FUZZ_SECONDS sets the
# time per fuzzer (default 20).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TQ_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${TQ_FUZZ_SECONDS:-20}

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

if [[ ! -d "$build/seeds" ]]; then
  python3 "$root/fuzz/make_seeds.py" "$build/seeds.tmp"
  mv "$build/seeds.tmp" "$build/seeds"
fi

for fuzzer in RiffReaderFuzz ImaAdpcmFuzz MsAdpcmFuzz Gsm610Fuzz OpenPathFuzz; do
  echo "== $fuzzer (${seconds}s)"
  mkdir -p "$build/corpus/$fuzzer"
  "$build/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$fuzzer-" "$build/corpus/$fuzzer" "$build/seeds/$fuzzer" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|.*ERROR)' || true
  # libFuzzer exits non-zero on a finding; the pipeline above hides that, so check again.
  if compgen -G "$build/$fuzzer-crash-*" >/dev/null || compgen -G "$build/$fuzzer-leak-*" >/dev/null ||
     compgen -G "$build/$fuzzer-timeout-*" >/dev/null || compgen -G "$build/$fuzzer-oom-*" >/dev/null; then
    echo "$fuzzer found a problem: $(ls "$build"/"$fuzzer"-*-* | head -1)" >&2
    exit 1
  fi
done
