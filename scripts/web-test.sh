#!/usr/bin/env bash
# The web app in Debian's headless chromium (tests/web): the test's client comes from npm, at the
# exact versions tests/web/package-lock.json pins (puppeteer-core, which downloads no browser), then
# the end-to-end test runs on the site scripts/web-build.sh made.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || { echo "web-test: no site in build-web/site; run scripts/web-build.sh first" >&2; exit 1; }
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1 .
