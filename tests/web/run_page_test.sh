#!/usr/bin/env bash
# The web page in headless Chromium, as a ctest test: a skip (exit 77), not a
# pass, when Chromium, node's driver or the page's build is not there; with
# ZENDARA_WEB_REQUIRED=1 (scripts/test) that fails instead.
# run_page_test.sh SITE DESKTOP ASSETS OUT NODE_MODULES
set -uo pipefail
site="$1" desktop="$2" assets="$3" out="$4" modules="$5"
skip() {
  if [ "${ZENDARA_WEB_REQUIRED:-0}" = 1 ]; then
    echo "FAIL: $1"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}
chromium="${CHROMIUM:-$(command -v chromium || true)}"
[ -n "$chromium" ] && [ -x "$chromium" ] || skip "no Chromium (apt-get install chromium, or set CHROMIUM)"
command -v node >/dev/null || skip "no node (apt-get install nodejs)"
[ -d "$modules/puppeteer-core" ] || skip "no puppeteer-core in $modules (scripts/test installs it)"
[ -f "$site/index.html" ] && [ -f "$site/zendara.wasm" ] ||
  skip "no web build in $site (scripts/web --build-only)"
rm -rf "$out"
export CHROMIUM="$chromium"
NODE_PATH="$modules" exec timeout 480 node "$(dirname "$0")/page_test.js" \
  --site "$site" --desktop "$desktop" --assets "$assets" --out "$out"
