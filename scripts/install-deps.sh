#!/usr/bin/env bash
# Installs what the build needs on a Debian machine (as root, or through sudo).
set -euo pipefail
packages=(build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev libsimdjson-dev time kicad-demos)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
