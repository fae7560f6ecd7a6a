#!/usr/bin/env bash
# Records the outputs the regression guard compares against:
#   tools/record-regression.sh BUILD_DIR
# BUILD_DIR is a build of the commit whose outputs are to be pinned (the
# recorder target regression-record must be built). Short texts are kept in
# full under tests/regression/data/full, everything else as SHA-256 digests
# (long texts also per chunk of 200 lines) in tests/regression/data/outputs.manifest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR}
recorder="$build/tests/regression/regression-record"
data=tests/regression/data
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

rm -rf "$data/full"
mkdir -p "$data/full"
{
    echo "# Outputs of commit $(git rev-parse --short HEAD), recorded by tools/record-regression.sh"
    echo "# as a guard before the performance rework: NAME LENGTH SHA256, and NAME chunk K SHA256"
    echo "# for chunk K of 200 lines of a long text."
} > "$scratch/manifest"
"$recorder" "$data" --list | while read -r name _; do
    rm -rf "$scratch/out"
    "$recorder" "$data" "$scratch/out" "$name"
    /usr/bin/python3 - "$scratch/out" "$data/full" >> "$scratch/manifest" <<'PY'
import hashlib, os, shutil, sys
out, full = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(out)):
    with open(os.path.join(out, name), 'rb') as f:
        data = f.read()
    print(name, len(data), hashlib.sha256(data).hexdigest())
    if name.endswith(('.json', '.txt')):
        if len(data) <= 4096:
            shutil.copy(os.path.join(out, name), os.path.join(full, name))
        else:
            lines = data.split(b'\n')
            for k in range(0, len(lines), 200):
                chunk = b'\n'.join(lines[k:k + 200])
                print(name, 'chunk', k // 200, hashlib.sha256(chunk).hexdigest())
PY
done
mv "$scratch/manifest" "$data/outputs.manifest"
