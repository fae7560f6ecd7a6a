#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: a profile JSON and a
# stream image for the built-in default use case, written to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
talvik_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
if [ -x build/examples/develop_profile/develop-profile ]; then
    build/examples/develop_profile/develop-profile "$@" --out out
else
    echo "The profile pipeline is not built yet: the libraries build, but there is no"
    echo "profile generator to run. Nothing was written to out/."
fi
