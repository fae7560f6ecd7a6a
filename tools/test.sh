#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plain, once under
# AddressSanitizer + UndefinedBehaviorSanitizer. Ends with one verdict line for
# both runs together and exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
talvik_install_deps

jobs=$(nproc)
passed=0
failed=0

# Runs ctest with the given arguments and adds its counts to the totals.
run_tests() {
    local log rc=0
    log=$(mktemp)
    ctest "$@" --output-on-failure -j "$jobs" 2>&1 | tee "$log" || rc=$?
    local summary
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    rm -f "$log"
    if [ -n "$summary" ]; then
        local f total
        f=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
        total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
        passed=$((passed + total - f))
        failed=$((failed + f))
    elif [ "$rc" -ne 0 ]; then
        failed=$((failed + 1)) # ctest itself failed before it could count
    fi
}

echo "== plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
run_tests --test-dir build

echo "== sanitizer build (ASan + UBSan)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTALVIK_SANITIZE=ON -DTALVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# Long numerical runs are labelled heavy and only run in the plain build.
run_tests --test-dir build-asan -LE heavy

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
