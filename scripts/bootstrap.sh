#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# Every make target calls this, so a fresh Debian 12 machine needs nothing else.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbullet-dev libsqlite3-dev libcli11-dev nlohmann-json3-dev libenet-dev
  libtomlplusplus-dev
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev
  # The window: SDL2, OpenGL through libepoxy, GLM, Dear ImGui, a font for every language's
  # letters; Xvfb and Mesa's software renderer let the tests open it on a machine with no screen.
  libsdl2-dev libepoxy-dev libglm-dev libimgui-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
)
# `bootstrap.sh fuzz`: clang and its libFuzzer runtime as well.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "bootstrap: missing packages ${missing[*]}; run as root or install them with apt-get" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
