#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments, only
# when some are missing. Usage: scripts/setup.sh [PACKAGE...]
set -euo pipefail
packages=("$@" cmake ninja-build g++ pkg-config ccache mold python3 libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libdeflate-dev libssl-dev libprotobuf-dev libsquish-dev libpng-dev libbullet-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
