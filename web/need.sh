#!/usr/bin/env bash
# Installs the Debian packages the web edition needs and lacks: "build" for make web,
# "test" for the browser tests and the benchmark as well.
set -euo pipefail
packages=(cmake ninja-build python3 clang-16 lld-16 wasi-libc libc++-16-dev-wasm32
          libc++abi-16-dev-wasm32 libclang-rt-16-dev-wasm32 binaryen)
if [ "${1:-build}" = test ]; then
    packages+=(chromium nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo_cmd=""
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
