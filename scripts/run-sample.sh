#!/usr/bin/env bash
# Builds everything, imports the bundled sample encyclopedia into build/sample-encyclopedia
# (afresh each time) and verifies it, showing the report. Then runs one minute of load clock
# on a copy of it in build/sample-load/ (the sessions save, rename and add definitions, so
# never on the verified sample itself), shows the run's summary and its report, and writes
# the report's HTML page. Safe to run again: each run starts from fresh folders.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

encyclopedia=build/sample-encyclopedia
rm -rf "$encyclopedia"
build/kivo import "$encyclopedia" examples/sample-model.json
build/kivo verify "$encyclopedia"

load=$PWD/build/sample-load
run=SAMPLE
# The settings reader ends a value at a ';' (a comment): the log folder's path must not hold one.
case $load in
  *';'*) echo "run-sample: the path $load holds a ';', which the load settings cannot take" >&2
         exit 1 ;;
esac
rm -rf "$load"
mkdir -p "$load/logs"
cp -R "$encyclopedia" "$load/encyclopedia"

# Sessions as many as by default, but short and frequent, so that every kind of operation
# comes up within the minute; a fixed seed draws the same schedule every time.
cat > "$load/loadgen.ini" <<INI
[General]
LogFolder=$load/logs
Duration=60
Reporting=60
Logging=10
TraceLog=6
Seed=7

[Diagram]
DurationMin=5
DurationMax=15
IntervalMin=5
IntervalMax=15

[Definition]
DurationMin=5
DurationMax=15
IntervalMin=5
IntervalMax=15

[Browser]
IntervalMin=10
IntervalMax=20

[Refresh]
IntervalMin=10
IntervalMax=20

[AddDefinition]
IntervalMin=5
IntervalMax=10

[DeleteDefinition]
IntervalMin=5
IntervalMax=15
StartDelay=20

[FKProp]
IntervalMin=10
IntervalMax=20
INI

echo
echo "Load run $run: one minute of load clock at --speed max on a copy of the sample"
build/kivo loadgen "$load/encyclopedia" --run "$run" --ini "$load/loadgen.ini" --speed max --quiet

echo
build/kivo loadreport "$load/logs" "$run" --out "$load/$run.html"

echo
echo "Load report page: $load/$run.html"
