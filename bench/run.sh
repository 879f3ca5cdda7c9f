#!/usr/bin/env bash
# Runs the benchmarks and prints their table on standard output; progress goes to standard
# error. The last line printed is the verify-only pass at capacity against its floor pass.
#
#   bash bench/run.sh [--scale F] [--work DIR] [--only N[,N...]]
#
# --scale F   the capacity times F (default 1: 5000 diagrams of 20 symbols, 30000
#             definitions; e.g. 0.02 for a quick run); the quarter is a quarter of that
# --work DIR  where the generated encyclopedias, their copies and the outputs go (default
#             build/bench); generated encyclopedias are kept there, named by their shape, so
#             that a second run does not generate them again
# --only N    only the benchmarks numbered N (1 to 5, comma-separated), e.g. --only 4 for the
#             simulated hour alone; only the encyclopedias those need are generated. The line
#             of benchmark 1's capacity ratio is printed only when benchmark 1 runs
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash bench/run.sh [--scale F] [--work DIR] [--only N[,N...]]" >&2
  exit 64
}

scale=1
work=build/bench
only=1,2,3,4,5
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) [ $# -ge 2 ] || usage; scale=$2; shift 2 ;;
    --work) [ $# -ge 2 ] || usage; work=$2; shift 2 ;;
    --only) [ $# -ge 2 ] || usage; only=$2; shift 2 ;;
    *) usage ;;
  esac
done
if ! awk -v s="$scale" 'BEGIN { exit !(s ~ /^[0-9]*\.?[0-9]+$/ && s > 0 && s <= 1) }'; then
  echo "bench: --scale \"$scale\": expected a number above 0, at most 1" >&2
  exit 64
fi
if ! [[ $only =~ ^[1-5](,[1-5])*$ ]]; then
  echo "bench: --only \"$only\": expected benchmark numbers 1 to 5, comma-separated" >&2
  exit 64
fi
# runs N: whether benchmark N is one of those to run.
runs() { [[ ,$only, == *,$1,* ]]; }

readonly kSymbolsPerDiagram=20
readonly kSeed=1
readonly kDamage=0.02

# A shape's number of diagrams or definitions at a scale: at least 1.
scaled() { awk -v n="$1" -v s="$2" 'BEGIN { v = int(n * s + 0.5); print (v < 1 ? 1 : v) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a != "-" && a <= b ? "met" : "MISSED") }'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a != "-" && a >= b ? "met" : "MISSED") }'; }
progress() { echo "bench: $*" >&2; }

full_diagrams=$(scaled 5000 "$scale")
full_definitions=$(scaled 30000 "$scale")
quarter_diagrams=$(scaled 5000 "$(awk -v s="$scale" 'BEGIN { print s / 4 }')")
quarter_definitions=$(scaled 30000 "$(awk -v s="$scale" 'BEGIN { print s / 4 }')")

bash scripts/setup.sh
progress "building"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kivo kivo_floor >/dev/null
kivo=$PWD/build/kivo
floor=$PWD/build/kivo_floor

mkdir -p "$work/out"
work=$(cd "$work" && pwd)
out=$work/out

# measure NAME COMMAND...: runs the command with its outputs in $out/NAME.*, and sets WALL
# (seconds), PEAK (MB of resident memory at most) and STATUS (its exit status).
measure() {
  local name=$1
  shift
  set +e
  /usr/bin/time -f '%e %M' -o "$out/$name.time" "$@" >"$out/$name.out" 2>"$out/$name.err"
  STATUS=$?
  set -e
  # time puts a line before its own when the command's status is not 0.
  read -r WALL PEAK < <(tail -n 1 "$out/$name.time")
  PEAK=$(awk -v k="$PEAK" 'BEGIN { printf "%.1f", k / 1024 }')
}

# generate NAME DIAGRAMS DEFINITIONS [--damage RATE]: the encyclopedia $work/NAME, made once.
generate() {
  local name=$1 diagrams=$2 definitions=$3
  shift 3
  if [ -e "$work/$name.done" ]; then
    progress "$name: generated before"
    return
  fi
  rm -rf "${work:?}/$name"
  progress "$name: generating $diagrams diagrams, $definitions definitions $*"
  measure "generate-$name" "$kivo" generate "$work/$name" --diagrams "$diagrams" \
    --symbols-per-diagram "$kSymbolsPerDiagram" --definitions "$definitions" --seed "$kSeed" "$@"
  if [ "$STATUS" -ne 0 ]; then
    echo "bench: kivo generate failed (exit $STATUS):" >&2
    cat "$out/generate-$name.err" >&2
    exit 1
  fi
  progress "$name: generated in $WALL s"
  touch "$work/$name.done"
}

# copy NAME COPY: a fresh copy of a generated encyclopedia, for runs that change it.
copy() {
  rm -rf "${work:?}/$2"
  cp -a "$work/$1" "$work/$2"
}

# verdict STATUS [REPORT]: what a verification's exit status says, with the number of errors
# of its last pass when the report is given.
verdict() {
  case "$1" in
    0) echo "sound" ;;
    1) echo "errors found${2:+ ($(awk '/^ *Errors: /{n=$2} END{print n}' "$2") in the last pass)}" ;;
    *) echo "failed (exit $1)" ;;
  esac
}

rows=()
row() { rows+=("$(printf '%-3s %-46s %10s %9s %8s  %s' "$@")"); }

full=capacity-d$full_diagrams-m$full_definitions-s$kSeed
quarter=quarter-d$quarter_diagrams-m$quarter_definitions-s$kSeed
damaged=damaged-d$quarter_diagrams-m$quarter_definitions-s$kSeed-r$kDamage-repairable
if runs 1 || runs 2 || runs 4 || runs 5; then
  generate "$full" "$full_diagrams" "$full_definitions"
fi
if runs 1 || runs 2; then generate "$quarter" "$quarter_diagrams" "$quarter_definitions"; fi
# Only the faults that one repair mends, so that the verification after it can find the
# encyclopedia sound.
if runs 3; then
  generate "$damaged" "$quarter_diagrams" "$quarter_definitions" --damage "$kDamage" --repairable
fi

measure start-up "$kivo" --help
row 0 "start-up of a program (kivo --help)" "$WALL" "$PEAK" "" ""

# Benchmark 1 and 2: verify-only passes against the floor, at capacity and at a quarter.
check_limit=$work/relationship-check.ini
printf '[Verify]\nRelationshipCheckLimit=100000\n' >"$check_limit"
no_settings=$work/no-settings.ini
: >"$no_settings"

declare -A verify_wall floor_wall sqlite_wall
declare -A label=([full]=capacity [quarter]=quarter)
for size in full quarter; do
  runs 1 || runs 2 || break
  ency=$work/${!size}
  progress "floor passes: ${label[$size]}"
  measure "floor-$size" "$floor" "$ency"
  [ "$STATUS" -eq 0 ] || { cat "$out/floor-$size.err" >&2; exit 1; }
  floor_wall[$size]=$WALL
  floor_peak=$PEAK
  measure "sqlite-$size" "$floor" "$ency" --sqlite
  [ "$STATUS" -eq 0 ] || { cat "$out/sqlite-$size.err" >&2; exit 1; }
  sqlite_wall[$size]=$WALL
  same=$(cmp -s "$out/floor-$size.out" "$out/sqlite-$size.out" && echo "same data" ||
         echo "DIFFERENT DATA")
  row 1 "floor pass, store operations (${label[$size]})" "${floor_wall[$size]}" "$floor_peak" \
    "$(ratio "${floor_wall[$size]}" "$WALL")" "x plain SQLite ($same)"
  row 1 "floor pass, plain SQLite (${label[$size]})" "$WALL" "$PEAK" "" "$(cat "$out/sqlite-$size.out")"
done
floor_target=$(at_most "$(ratio "${floor_wall[full]:-0}" "${sqlite_wall[full]:-0}")" 3)

for bench in 1 2; do
  runs "$bench" || continue
  settings=$no_settings
  what="verify-only"
  if [ "$bench" -eq 2 ]; then
    settings=$check_limit
    what="verify-only, relationship check on"
  fi
  for size in full quarter; do
    progress "benchmark $bench: $what (${label[$size]})"
    measure "verify$bench-$size" "$kivo" --settings "$settings" verify "$work/${!size}"
    verify_wall[$bench$size]=$WALL
    memory=$(at_most "$PEAK" 128)
    row "$bench" "$what (${label[$size]})" "$WALL" "$PEAK" "$(ratio "$WALL" "${floor_wall[$size]}")" \
      "x floor; $(verdict "$STATUS"); peak < 128 MB $memory"
  done
  linear=$(ratio "${verify_wall[${bench}full]}" "${verify_wall[${bench}quarter]}")
  row "$bench" "linearity: capacity / quarter" "" "" "$linear" "target <= 4.5 $(at_most "$linear" 4.5)"
done

# Benchmark 3: repair a damaged encyclopedia, then verify it.
if runs 3; then
copy "$damaged" repair-copy
progress "benchmark 3: repair"
measure repair "$kivo" --settings "$no_settings" verify "$work/repair-copy" --repair
row 3 "repair pass, damage $kDamage (quarter)" "$WALL" "$PEAK" "" \
  "$(verdict "$STATUS" "$out/repair.out") at the end"
measure repaired "$kivo" --settings "$no_settings" verify "$work/repair-copy"
row 3 "verify-only after the repair" "$WALL" "$PEAK" "" "$(verdict "$STATUS" "$out/repaired.out")"
fi

# Benchmark 4: a simulated hour of default load at full speed on the capacity encyclopedia.
if runs 4; then
copy "$full" load-copy
# Every setting has its default but the seed (fixed, so that runs compare) and the log folder.
load_logs=$work/load-logs
rm -rf "$load_logs"
mkdir -p "$load_logs"
printf '[General]\nLogFolder=%s\nSeed=%s\n' "$load_logs" "$kSeed" >"$work/load.ini"
progress "benchmark 4: a simulated hour of load"
measure loadgen "$kivo" --settings "$no_settings" loadgen "$work/load-copy" --run BENCH \
  --ini "$work/load.ini" --speed max --timing
read -r _ _ ticks _ served _ tick _ store _ own < <(grep '^timing:' "$out/loadgen.err" || echo)
rate=$(ratio "${ticks:-0}" "${served:-0}")
row 4 "simulated hour at --speed max (capacity)" "$WALL" "$PEAK" "$rate" \
  "load s per wall s over $served s; target >= 500 $(at_least "$rate" 500); exit $STATUS"
row 4 "time inside the ticks, s" "${tick:--}" "" "" \
  "store ${store:--} s, own ${own:--} s: $(ratio "$(awk -v s="${own:-0}" 'BEGIN { print s * 1000 }')" "${ticks:-0}") ms a tick"
fi

# Benchmark 5: how long Ctrl-C takes to end a load run on the capacity encyclopedia in its
# longest phases: the start's scan, the first FK propagation (which writes thousands of
# children) and the verification that follows it.
# stop_latency NAME TEXT: starts a run NAME, sends SIGINT once its log holds TEXT, and sets
# LATENCY (seconds from the signal to the end of the process) and STATUS (its exit status).
stop_latency() {
  local name=$1 text=$2 log=$stop_logs/$1.LOG pid start
  "$kivo" --settings "$no_settings" loadgen "$work/stop-copy" --run "$name" --ini "$work/stop.ini" \
    --speed max --quiet >"$out/stop-$name.out" 2>"$out/stop-$name.err" &
  pid=$!
  for _ in $(seq 6000); do
    grep -qF "$text" "$log" 2>/dev/null && break
    sleep 0.05
  done
  start=$(date +%s.%N)
  kill -INT "$pid"
  set +e
  wait "$pid"
  STATUS=$?
  set -e
  LATENCY=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')
}

if runs 5; then
copy "$full" stop-copy
stop_logs=$work/stop-logs
rm -rf "$stop_logs"
mkdir -p "$stop_logs"
printf '[General]\nLogFolder=%s\nSeed=%s\nTraceLog=4\nDuration=0\n%b%b\n' "$stop_logs" "$kSeed" \
  '[Diagram]\nSessions=0\n[Definition]\nSessions=0\n[Browser]\nSessions=0\n[Refresh]\nSessions=0\n' \
  '[AddDefinition]\nSessions=0\n[DeleteDefinition]\nSessions=0\n[FKProp]\nSessions=1\nIntervalMin=1\nIntervalMax=1\nRunVerify=Y' \
  >"$work/stop.ini"
for phase in "SCAN|FKProp; Sessions|the start's scan" \
             "PROPAGATE|FKProp Propagate Diagram|an FK propagation" \
             "VERIFY|FKProp Verify database|its verification"; do
  IFS='|' read -r name text what <<<"$phase"
  progress "benchmark 5: Ctrl-C during $what"
  stop_latency "$name" "$text"
  row 5 "Ctrl-C in $what (capacity)" "$LATENCY" "" "" \
    "s to the end; target <= 1 $(at_most "$LATENCY" 1); exit $STATUS"
done
fi

printf '%-3s %-46s %10s %9s %8s  %s\n' "#" "benchmark" "wall s" "peak MB" "ratio" "note"
printf '%s\n' "${rows[@]}"
runs 1 || exit 0
echo "floor pass within 3x plain SQLite (capacity): $floor_target"
capacity_ratio=$(ratio "${verify_wall[1full]}" "${floor_wall[full]}")
echo "1 verify-only at capacity / floor pass: ${capacity_ratio}x (target <= 3: $(at_most \
  "$capacity_ratio" 3))"
