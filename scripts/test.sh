#!/usr/bin/env bash
# Builds everything and runs every test: once as built for use, once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
# The kill sweeps (each case many whole kivo runs, killed and run again) and the page in
# Chromium run in the build above only: the commands they run are run by the other tests as
# well, and under the emulator the sanitized sweeps alone would take longer than all the rest.
# A 32-bit process has little address space, less still under the emulator: freed memory is
# held back from reuse (to catch its use after the free) up to 64 MB rather than 256 MB, so
# that a long run that opens the store hundreds of times does not run out of it.
ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'browser|sweep'
