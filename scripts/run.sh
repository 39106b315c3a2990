#!/usr/bin/env bash
# Installs what is needed, builds, starts the stand-in servers on loopback and
# then the client. Closing the client stops the servers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$(nproc)" --target tolvaro tolvaro-sim

build/sim/tolvaro-sim --seed-demo &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM="vnc:size=1024x768:port=5900"
  echo "No display: the client runs on Qt's VNC platform. Connect a VNC viewer to 127.0.0.1:5900."
  echo "Qt's VNC server asks no password and listens on every interface: keep port 5900 closed to other hosts."
fi
build/tolvaro
