#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs one target or all of them
# for SECONDS each (default 60). Each run starts from a scratch copy of the
# target's seed corpus, so the repository does not grow; findings and logs
# stay in the scratch directory, whose path is printed. Exits 1 on a finding
# (a crash, leak, timeout or out-of-memory artifact, or a run that did not
# end with its statistics); slow units are listed apart and are not findings.
#
# Usage: tools/fuzz.sh [TARGET|all] [SECONDS]
# Environment: FUZZ_PARALLEL (targets at once, default 4), FUZZ_JOBS (build
# jobs, default 6), FUZZ_BUILD (build directory), FUZZ_SCRATCH (scratch root).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
talvik_install_deps clang libclang-rt-14-dev
root=$PWD
target=${1:-all}
seconds=${2:-60}
parallel=${FUZZ_PARALLEL:-4}
build=${FUZZ_BUILD:-build-fuzz}
fuzzdir=tests/fuzz

all_targets=$(sed -n 's/^ *\([a-z_]*\):[a-z-]*$/\1/p' "$fuzzdir/CMakeLists.txt")
if [ "$target" = all ]; then
  targets=$all_targets
else
  if ! grep -qx "$target" <<<"$all_targets"; then
    echo "unknown target '$target'; targets: "$all_targets >&2
    exit 2
  fi
  targets=$target
fi

echo "== building with clang in $build"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVIK_SANITIZE=ON -DTALVIK_BUILD_BENCH=OFF \
  -DTALVIK_FUZZ_LIBFUZZER=ON -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
build_targets=()
for t in $targets; do build_targets+=(--target "fuzz_$t"); done
if ! cmake --build "$build" -j "${FUZZ_JOBS:-6}" "${build_targets[@]}" >"$build/fuzz-build.log" 2>&1; then
  tail -40 "$build/fuzz-build.log" >&2
  exit 2
fi

scratch=$(mktemp -d "${FUZZ_SCRATCH:-${TMPDIR:-/tmp}}/talvik-fuzz.XXXXXX")
echo "== fuzzing ${seconds}s per target, $parallel at once; scratch: $scratch"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local t=$1 dir=$scratch/$1
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  cp -r "$root/$fuzzdir/corpus/$t/." "$dir/corpus/" 2>/dev/null || true
  local extra=()
  [ -d "$root/$fuzzdir/regressions/$t" ] && extra+=("$root/$fuzzdir/regressions/$t")
  local dict=()
  [ -f "$root/$fuzzdir/dict/$t.dict" ] && dict+=("-dict=$root/$fuzzdir/dict/$t.dict")
  # -timeout: one input taking longer is a finding (every entry is bounded).
  TMPDIR=$dir/tmp "$root/$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=60 \
    -rss_limit_mb=2560 -close_fd_mask=1 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$dir/artifacts/" "$dir/corpus" "${extra[@]}" >"$dir/log" 2>&1 || true
}

running=0
for t in $targets; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

echo "== results"
# libFuzzer's slow-unit artifacts are inputs past -report_slow_units (10 s;
# under the sanitizers a second in Release can pass it): reported apart, not
# findings. Every other artifact (crash-, leak-, timeout-, oom-) is one.
printf '%-20s %12s %8s %8s %8s %6s  %s\n' target executions cov ft corpus slow finding
status=0
slow_report=()
for t in $targets; do
  dir=$scratch/$t
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$dir/log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  artifacts=$(ls "$dir/artifacts" 2>/dev/null || true)
  slow=$(grep '^slow-unit-' <<<"$artifacts" || true)
  findings=$(grep -v '^slow-unit-' <<<"$artifacts" | grep . || true)
  finding=$(head -1 <<<"$findings")
  more=$(($(grep -c . <<<"$findings" || true) - 1))
  [ "$more" -gt 0 ] && finding="$finding (+$more more)"
  if [ -n "$findings" ] || ! grep -q '^stat::number_of_executed_units' "$dir/log"; then
    status=1
    finding=${finding:-"run failed, see $dir/log"}
  fi
  # Each "Slowest unit: N s:" line comes just before the path it wrote.
  for unit in $slow; do
    secs=$(awk -v u="$unit" '/^Slowest unit: /{s=$3}
      /Test unit written to /{n=split($NF,p,"/"); if (p[n]==u) print s}' "$dir/log" | tail -1)
    slow_report+=("$t: ${secs:-?} s, $dir/artifacts/$unit")
  done
  printf '%-20s %12s %8s %8s %8s %6s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" \
    "$(grep -c . <<<"$slow" || true)" "${finding:-none}"
done
if [ ${#slow_report[@]} -gt 0 ]; then
  echo "== slow units (not findings; replay one with the target's plain build to time it)"
  printf '  %s\n' "${slow_report[@]}"
fi
exit $status
