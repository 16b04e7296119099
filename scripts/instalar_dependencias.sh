#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Idempotent.
set -euo pipefail

PAQUETES=(
  build-essential cmake ninja-build ccache pkg-config lld
  tcl-dev tk-dev
  libvlc-dev vlc-plugin-base vlc-plugin-video-output
  # libVLC's plugin cache (made on install): without it every start of libVLC opens each of its
  # some 370 plugins, a third of a second of the processor for each window test
  libvlc-bin
  libcurl4-openssl-dev libssl-dev zlib1g-dev
  nlohmann-json3-dev libsimdjson-dev
  libpcre2-dev libicu-dev libpugixml-dev libxml2-dev
  libvips-dev libcairo2-dev libfreetype-dev libfontconfig-dev
  libboost-dev libcpp-httplib-dev
  libx11-dev libxext-dev libxrandr-dev libxss-dev
  libcanberra-dev libsecret-1-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-color-emoji fonts-bebas-neue
  fonts-fantasma fonts-b612 fonts-klaudia-berenika fonts-courier-prime fonts-comfortaa fonts-ferrite-core
  libgtest-dev libgmock-dev libbenchmark-dev
  # the test build's compiler, its sanitizer runtimes and the symbolizer that names the functions
  # of their reports; it also parses each batched file alone (scripts/comprobar_aislados.sh)
  clang-16 libclang-rt-16-dev llvm-16
  # the trailer page's own script, run by its test
  nodejs
  xvfb xauth xdotool xcompmgr openbox x11-utils ffmpeg openssl ca-certificates curl python3 gdb
  # a session bus of the tests' own, for the desktop's screensaver service
  dbus-daemon
)

faltan=()
for p in "${PAQUETES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}"
