#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Idempotent: asks apt only when something is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-charts-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev nlohmann-json3-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  clang-14 libclang-rt-14-dev
)
# Later builds on the machine reuse what earlier ones compiled (CMake uses it when present).
packages+=(ccache)
# Headless run (scripts/run.sh without a display) and the Debian package
# (cpack -G DEB: shlibdeps needs `file`; the desktop entry check).
packages+=(xvfb x11vnc dpkg-dev file desktop-file-utils)
# The desktop-alert tests start a private session bus of their own.
packages+=(dbus-daemon)
# The package's manual pages (help2man) and its checks: lintian, the AppStream
# validator, man and lexgrog on the pages, col to read them as text.
packages+=(help2man lintian appstream man-db bsdextrautils)
# The analysis run's waits are coroutines (QCoro's tasks).
packages+=(qcoro-qt6-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
