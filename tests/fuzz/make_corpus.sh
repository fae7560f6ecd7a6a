#!/usr/bin/env bash
# Regenerates the fuzz seed corpora, dictionaries and regression inputs under
# tests/fuzz from the example blueprints, the reference profile, the built-in
# stream sources and the default image.
# Usage: tests/fuzz/make_corpus.sh [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j 6 --target fuzz_make_corpus
rm -rf tests/fuzz/corpus tests/fuzz/dict
"$build/tests/fuzz/fuzz_make_corpus" . tests/fuzz
du -sh tests/fuzz/corpus tests/fuzz/regressions
