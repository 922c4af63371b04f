#!/usr/bin/env bash
# Installs the independent programs that the compatibility tests hand our record and memo files to
# (and take theirs from): dbfread for Python, pgdbf, LibreOffice Calc with its database drivers, and
# the Node.js package dbffile, pinned by tests/peers/package-lock.json into tests/peers/node_modules.
#
# Usage: scripts/install-peers.sh        (as root, or with sudo available)
# The tests skip a peer that is missing unless KV_REQUIRE_PEERS is set (CI sets it).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
apt_packages=(python3-dbfread pgdbf libreoffice-calc-nogui libreoffice-base-drivers nodejs npm)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${apt_packages[@]}"; do
  # A Node.js that brings its own npm (as some distributions of it do) conflicts with the npm package.
  if [ "$p" = nodejs ] && command -v node >/dev/null; then continue; fi
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$here/tests/peers"
if [ ! -d node_modules/dbffile ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
echo "peers installed"
