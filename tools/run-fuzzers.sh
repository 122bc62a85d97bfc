#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given time, from the seed corpus that the
# program's own writers make, and reports executions and findings.
#   tools/run-fuzzers.sh <fuzz build dir> <seconds per target>
# The findings of the run (inputs that crash, hang or exhaust memory) are kept in
# <build>/findings/<target>/, the corpus grown over all runs in <build>/corpus/<target>/. The exit status is 1 when any target found one.
set -euo pipefail

build=${1:?fuzz build folder}
seconds=${2:?seconds per target}
targets=(vault_file vault_data vault_registry)

seeds="$build/corpus/seeds"
rm -rf "$seeds"
"$build/bin/make_seed_corpus" "$seeds"

found=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/fuzz_$target.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  # One fuzzing process at a time that is restarted after each finding, so that the whole time is
  # spent fuzzing; inputs up to 1 MiB, as large as real vault files get in practice.
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=1048576 -timeout=30 \
    -rss_limit_mb=4096 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$findings/" "$corpus" "$seeds/$target" >"$log" 2>&1 || true
  stats=$(grep -E '^#[0-9]+: .*exec/s' "$log" | tail -n 1 || true)
  executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$stats")
  echo "== fuzz_$target: ${seconds} s, ${executions:-0} executions (${stats#*: })"
  shopt -s nullglob
  artifacts=("$findings"/*)
  shopt -u nullglob
  if ((${#artifacts[@]} == 0)); then
    echo "   no findings"
    continue
  fi
  found=1
  echo "   ${#artifacts[@]} findings in $findings, by kind:"
  for artifact in "${artifacts[@]}"; do
    # The reason in one line: the exception that escaped, or the sanitizer's report.
    reason=$("$build/bin/fuzz_$target" -runs=1 "$artifact" 2>&1 |
      grep -m 1 -E "what\(\):|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error:|ERROR: libFuzzer" |
      sed -E 's/^==[0-9]+==//; s/0x[0-9a-f]+/0x…/g; s/parsing .*/parsing …/; s/^ +//' || true)
    echo "${reason:-(not reproduced in one run)}"
  done | sort | uniq -c | sed 's/^/     /'
done
exit "$found"
