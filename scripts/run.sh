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

# Everything started here ends with the script, by its process id.
started=()
trap 'for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

build/sim/tolvaro-sim --seed-demo &
sim=$!
started+=("$sim")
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
  # No display: a virtual one, shown over VNC on the loopback address only.
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  started+=("$!")
  for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "Xvfb did not start." >&2; exit 1; }
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
  # Other users of this host reach the loopback port too: a password for this run only.
  password=$(head -c 256 /dev/urandom | tr -dc 'A-Za-z0-9')
  password=${password:0:8}
  password_file=$(mktemp)
  echo "$password" >"$password_file"
  x11vnc -display "$DISPLAY" -localhost -rfbport 5900 -passwdfile "rm:$password_file" -forever -shared -quiet \
    >/dev/null 2>&1 &
  vnc=$!
  started+=("$vnc")
  for _ in $(seq 50); do
    kill -0 "$vnc" 2>/dev/null || { echo "x11vnc did not start: is port 5900 taken? (ss -ltnp)" >&2; exit 1; }
    (exec 3<>/dev/tcp/127.0.0.1/5900) 2>/dev/null && break
    sleep 0.1
  done
  echo "No display: the client runs on a virtual display ($DISPLAY), served by VNC on 127.0.0.1:5900 only"
  echo "with the password $password (for this run)."
  echo "From another machine: ssh -L 5900:127.0.0.1:5900 $(hostname), then connect a VNC viewer to localhost:5900."
fi
build/tolvaro
