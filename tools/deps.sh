#!/usr/bin/env bash
# Installs the Debian packages fxkit builds with, when missing (apt-get as root; otherwise
# names them). --fuzz adds clang, its libFuzzer runtime and llvm (llvm-cov), for the fuzz presets.
# The gles driver: EGL and GLES headers (pkg-config finds them), Mesa's EGL with its surfaceless
# platform, and Mesa's DRI drivers (llvmpipe draws without a GPU).
# The Python module: pybind11 and the Python headers; pytest runs its tests.
# The studio's page test: headless Chromium, driven through its DevTools protocol by
# python3-websocket.
set -euo pipefail
pkgs=(cmake g++ make nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev python3 python3-jsonschema
  python3-dev python3-pybind11 python3-pytest
  pkg-config libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri chromium python3-websocket)
[ "${1:-}" = "--fuzz" ] && pkgs+=(clang libclang-rt-14-dev llvm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "fxkit needs these Debian packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
