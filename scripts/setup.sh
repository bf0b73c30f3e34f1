#!/bin/sh
# Installs the Debian packages that building, testing, benchmarking and fuzzing need, when missing.
set -eu

packages="cmake make g++ pkg-config qt6-base-dev libgl-dev libplist-dev libgtest-dev libgmock-dev libbenchmark-dev
pkexec polkitd dbus util-linux fonts-liberation clang libclang-rt-14-dev desktop-file-utils dpkg-dev libxml2-utils"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
else
    sudo=
fi
echo "Installing:$missing"
$sudo apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
