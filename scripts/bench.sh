#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its ratios against a peer tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${TQ_BUILD_DIR:-$root/build}
for bench in $(find "$build/bench" -type f -executable -name 'bench_*' | sort); do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
