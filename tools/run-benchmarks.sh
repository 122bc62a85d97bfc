#!/usr/bin/env bash
# Runs every benchmark program of a build and prints its results.
set -euo pipefail
shopt -s nullglob
benches=("$1"/bench/bench_*)
((${#benches[@]})) || { echo "No benchmarks built."; exit 0; }
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench"
done
