#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing Grimble Bridge needs.
# Idempotent: when everything is present it does nothing. Runs as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  libsdl2-dev libx11-dev libepoxy-dev libgl1 libglx-mesa0 libgl1-mesa-dri
  libbullet-dev librecast-dev
  libopenal-dev
  libstb-dev libfreetype-dev libvorbis-dev fonts-dejavu-core
  libglm-dev nlohmann-json3-dev libsimdjson-dev libfmt-dev libcli11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  lld
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo)
else
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: run this script as root, or as a user with sudo rights, to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
