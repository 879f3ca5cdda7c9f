#!/usr/bin/env bash
# Builds everything, imports the bundled sample encyclopedia into build/sample-encyclopedia
# (afresh each time) and verifies it, showing the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

encyclopedia=build/sample-encyclopedia
rm -rf "$encyclopedia"
build/kivo import "$encyclopedia" examples/sample-model.json
build/kivo verify "$encyclopedia"
