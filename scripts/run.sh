#!/usr/bin/env bash
# Installs what is needed, builds, starts the stand-in servers on loopback and
# then the client. Closing the client stops the servers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$(nproc)" --target tolvaro tolvaro-sim

# A stand-in that already runs would keep its own store and answer in place of ours.
for port in 18080 18081 16502; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "Port $port on 127.0.0.1 is already taken, most likely by a tolvaro-sim that still runs" >&2
    echo "(see: pgrep -a tolvaro-sim). Stop it, then start this script again." >&2
    exit 1
  fi
done

build/sim/tolvaro-sim --seed-demo &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
# The stand-in ends at once when it cannot have its ports; wait until it answers.
for _ in $(seq 50); do
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "tolvaro-sim did not start (its message is above)." >&2
    exit 1
  fi
  (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && break
  sleep 0.1
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM="vnc:size=1024x768:port=5900"
  echo "No display: the client runs on Qt's VNC platform. Connect a VNC viewer to 127.0.0.1:5900."
  echo "Qt's VNC server asks no password and listens on every interface: keep port 5900 closed to other hosts."
fi
build/tolvaro
