#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Does nothing when all are present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libbullet-dev libglm-dev nlohmann-json3-dev
  libcurl4-openssl-dev libsqlite3-dev sqlite3
  libkissfft-dev libflac-dev fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  openjdk-17-jdk-headless
  python3 python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# The JDK's post-install step links its manual pages there; slim images lack the folder.
$sudo mkdir -p /usr/share/man/man1
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
