#!/usr/bin/env bash
# Renders the HTML report of a short load run in headless Chromium and checks that every chart
# drew data (the page marks each canvas data-drawn="yes" once a point of its data is painted),
# and that a report without statistics rows is not taken for drawn.
# Usage: report_in_browser.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2

bash "$source/scripts/setup-browser.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kivo() { "$build/kivo" --settings "$work/kivo.ini" "$@"; }
fail() { echo "report_in_browser: $*" >&2; exit 1; }

kivo import "$work/ency" "$source/examples/sample-model.json" >/dev/null
mkdir "$work/logs"
cat > "$work/run.ini" <<INI
[General]
LogFolder=$work/logs
Duration=300
Reporting=60
Logging=60
TraceLog=4
Seed=7
INI
kivo loadgen "$work/ency" --run BROWSER --ini "$work/run.ini" --speed max >/dev/null

# Prints the body's tag and every canvas tag of the page as the browser leaves it.
render() {
  local dom
  dom=$(timeout 180 chromium-headless-shell --no-sandbox --disable-gpu --headless \
          --virtual-time-budget=10000 --dump-dom "file://$1" 2>/dev/null) ||
    fail "chromium-headless-shell did not render $1 within 180 s"
  grep -o '<body[^>]*>\|<canvas[^>]*>' <<<"$dom" || true
}

kivo loadreport "$work/logs" BROWSER --out "$work/report.html" >/dev/null
tags=$(render "$work/report.html")
charts=$(grep -o 'data-charts="[0-9]*"' <<<"$tags" | grep -o '[0-9]*' || true)
drawn=$(grep -o 'data-charts-drawn="[0-9]*"' <<<"$tags" | grep -o '[0-9]*' || true)
[ -n "$charts" ] || fail "the page did not finish drawing (no data-charts on its body): $tags"
[ "$charts" -eq 3 ] || fail "expected 3 charts, the page has $charts"
[ "$drawn" = "$charts" ] || fail "$drawn of $charts charts drew data: $tags"
[ "$(grep -c 'data-drawn="yes"' <<<"$tags")" -eq 3 ] || fail "not every canvas drew data: $tags"

# Without the statistics file there are no rows over time: no chart may count as drawn.
mv "$work/logs/BROWSER.CSV" "$work/BROWSER.CSV"
kivo loadreport "$work/logs" BROWSER --out "$work/empty.html" >/dev/null
tags=$(render "$work/empty.html")
grep -q 'data-charts-drawn="0"' <<<"$tags" || fail "charts without data counted as drawn: $tags"
echo "report_in_browser: 3 of 3 charts drew data"
