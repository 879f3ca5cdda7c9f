#!/usr/bin/env bash
# Renders the HTML report of a simulated hour of two users in headless Chromium, without
# network, and checks that the page logs nothing on the console, loads nothing from elsewhere
# and draws every chart with data (the page marks each canvas data-drawn="yes" once a point or
# bar of its data is painted), and that a report without data is not taken for drawn.
# Usage: report_in_browser.sh BUILD_DIR SOURCE_DIR [SCREENSHOT.png]
# With SCREENSHOT the top of the page is kept there (docs/loadreport-hour.png is made so).
set -euo pipefail
build=$1
source=$2
screenshot=${3:-}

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
Reporting=60
TraceLog=4
Seed=7
INI
kivo loadgen "$work/ency" --run HOUR --users 2 --ini "$work/run.ini" --speed max >/dev/null

# Chromium without network: every host name fails to resolve.
chromium() {
  timeout 180 chromium-headless-shell --no-sandbox --disable-gpu --headless --hide-scrollbars \
    --host-resolver-rules="MAP * ~NOTFOUND" --virtual-time-budget=20000 "$@"
}

# Prints the body's tag and every canvas tag of the page as the browser leaves it; fails on
# any console message of the page (it writes none of its own).
render() {
  local dom
  dom=$(chromium --enable-logging=stderr --log-level=0 --dump-dom "file://$1" 2>"$work/console") ||
    fail "chromium-headless-shell did not render $1 within 180 s"
  if grep -q ':CONSOLE' "$work/console"; then
    fail "the page wrote to the console: $(grep ':CONSOLE' "$work/console" | head -5)"
  fi
  grep -o '<body[^>]*>\|<canvas[^>]*>' <<<"$dom" || true
}

kivo loadreport "$work/logs" HOUR --out "$work/report.html" --check "failures==0" \
  --check "all.rate>0.01/s" --check "add-definition.p95<1s" >/dev/null || true
if grep -Eq '<(img|link|iframe)|src=|url\(' "$work/report.html"; then
  fail "the page refers to something outside it"
fi
tags=$(render "$work/report.html")
charts=$(grep -o 'data-charts="[0-9]*"' <<<"$tags" | grep -o '[0-9]*' || true)
drawn=$(grep -o 'data-charts-drawn="[0-9]*"' <<<"$tags" | grep -o '[0-9]*' || true)
canvases=$(grep -c '<canvas' <<<"$tags" || true)
[ -n "$charts" ] || fail "the page did not finish drawing (no data-charts on its body): $tags"
# The sum and two users, each with its rate, p50/p95/p99, failures and utilization charts at
# least, the sum with its active users too.
[ "$charts" -ge 13 ] || fail "expected at least 13 charts, the page has $charts"
[ "$canvases" -eq "$charts" ] || fail "$canvases canvases for $charts charts"
[ "$drawn" = "$charts" ] || fail "$drawn of $charts charts drew data: $(grep -v 'data-drawn="yes"' <<<"$tags")"
for id in load-rate load-users load-problems load-utilization user1-rate user2-rate; do
  grep -q "id=\"$id\"[^>]*data-drawn=\"yes\"" <<<"$tags" || fail "chart $id was not drawn: $tags"
done

if [ -n "$screenshot" ]; then
  chromium --window-size=1100,2400 --screenshot="$screenshot" "file://$work/report.html" \
    2>/dev/null || fail "no screenshot"
fi

# A run that did nothing yet: a statistics file with its header only and no run log. Its
# charts have no data, and none may count as drawn.
mkdir "$work/empty"
head -n 1 "$work/logs/HOUR-1.CSV" > "$work/empty/NONE.CSV"
kivo loadreport "$work/empty" NONE --out "$work/empty.html" >/dev/null
tags=$(render "$work/empty.html")
grep -q 'data-charts-drawn="0"' <<<"$tags" || fail "charts without data counted as drawn: $tags"
echo "report_in_browser: $drawn of $charts charts drew data"
