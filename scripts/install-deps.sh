#!/usr/bin/env bash
# Installs every package the project needs on a fresh Debian machine; quiet and quick when all is there.
# With --run, only what building and running the app need: no browser and no npm packages, which
# only the browser tests use.
# Usage: scripts/install-deps.sh [--run]
set -euo pipefail
cd "$(dirname "$0")/.."
for_run=0
[ "${1:-}" == "--run" ] && for_run=1

DEBIAN_PACKAGES=(
  build-essential cmake make ninja-build ccache pkg-config clang-format
  libsqlite3-dev sqlite3
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libsodium-dev
  libpng-dev zlib1g-dev libjpeg-dev
  libfreetype-dev fonts-inter fonts-noto-color-emoji fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  tzdata
  ffmpeg
)
BROWSER_TEST_PACKAGES=(chromium-headless-shell nodejs npm)
[ "$for_run" -eq 0 ] && DEBIAN_PACKAGES+=("${BROWSER_TEST_PACKAGES[@]}")

missing=()
for p in "${DEBIAN_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# nodejs may come from another Debian-compatible source that bundles npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]} (Debian packages; this can take several minutes)"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Browser tests drive Debian's chromium-headless-shell through playwright-core (no browser download).
if [ "$for_run" -eq 0 ] && [ -f tests/e2e/package.json ] && [ ! -d tests/e2e/node_modules/playwright-core ]; then
  echo "Installing npm packages for the browser tests"
  (cd tests/e2e && npm install --no-audit --no-fund --silent)
fi
