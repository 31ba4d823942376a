#!/usr/bin/env bash
# Plays the built page (build/web/) in headless Chromium. bash scripts/web.sh test builds the
# page first and then runs this; run alone it expects the page to be built.
# With "bench" it runs the step benchmark in the page and natively instead (web/bench.cjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
if [ ! -f build/web/rushfield.wasm ]; then
  echo "build/web/ has no page: bash scripts/web.sh builds it" >&2
  exit 1
fi
if ! command -v chromium > /dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends chromium
  else
    echo "Chromium is missing: sudo apt-get install -y chromium" >&2
    exit 1
  fi
fi
# playwright-core from npm, kept in the build tree; it drives Debian's Chromium, so it
# downloads no browser of its own.
modules="$root/build/web/cache/npm"
mkdir -p "$modules"
if ! cmp -s tests/web/package-lock.json "$modules/package-lock.json" ||
  [ ! -d "$modules/node_modules/playwright-core" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
export NODE_PATH="$modules/node_modules"
export RUSHFIELD_PAGE="$root/build/web"
export RUSHFIELD_CHROMIUM="${RUSHFIELD_CHROMIUM:-$(command -v chromium)}"
if [ "${1:-}" = bench ]; then
  exec node web/bench.cjs "${@:2}"
fi
node --test --test-concurrency=1 tests/web/page.test.cjs tests/web/app.test.cjs
