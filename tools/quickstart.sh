#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: a profile JSON, a
# stream image and the stream settings for a blueprint (or, with no argument,
# the built-in default use case), written to out/. Then the same road through
# the driver C interface, for its reference use case.
#
#   tools/quickstart.sh                      # default use case
#   tools/quickstart.sh examples/develop_profile/blueprints/lte_20mhz_fdd_two_channels.json
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
talvik_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target develop-profile c-profile
mkdir -p out
build/examples/develop_profile/develop-profile "$@" --out out
echo
echo "Driver C interface (libselvo-iio), reference use case:"
build/examples/c_profile/c-profile --out out
