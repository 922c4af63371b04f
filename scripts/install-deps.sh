#!/usr/bin/env bash
# Installs what building and testing Korvane needs on a Debian machine, and only what is missing.
#   scripts/install-deps.sh          build tools and libraries
#   scripts/install-deps.sh --peers  also the programs the compatibility tests compare against
set -euo pipefail
cd "$(dirname "$0")/.."

build_packages=(cmake ninja-build g++ clang pkg-config libncurses-dev libgtest-dev googletest tmux)
peer_packages=(python3-dbfread pgdbf libdbd-xbase-perl libreoffice-calc-nogui libreoffice-base-drivers gnumeric)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "--peers" ]]; then wanted+=("${peer_packages[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ "${1:-}" == "--peers" ]]; then
  if ! command -v npm >/dev/null 2>&1; then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
  fi
  if [[ -f tests/peers/package.json ]]; then
    (cd tests/peers && npm ci --silent --no-audit --no-fund)
  fi
fi
