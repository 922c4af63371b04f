#!/usr/bin/env bash
# Installs the independent reader that the index compatibility tests hand our index files to (and
# take its fixtures from): the Perl module XBase::Index of Debian's libdbd-xbase-perl, driven by
# tests/peers/walk_index.pl.
#
# Usage: scripts/install-index-peers.sh        (as root, or with sudo available)
# The tests skip when the module is missing unless KV_REQUIRE_PEERS is set (CI sets it).
set -euo pipefail

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! dpkg-query -W -f='${Status}' libdbd-xbase-perl 2>/dev/null | grep -q "install ok installed"; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libdbd-xbase-perl
fi
perl -MXBase::Index -e 1
echo "index peers installed"
