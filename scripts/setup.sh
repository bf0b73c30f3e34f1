#!/bin/sh
# Installs the Debian packages a task needs, when missing: setup.sh [run|test|fuzz|all] (default all).
# run: building and running the program; test: also the tests, benchmarks, the package build and
# its checks, ShellCheck, clang-format and clang-tidy;
# fuzz: the program's build and the fuzzers; all: everything.
set -eu

run="cmake make g++ pkg-config qt6-base-dev qt6-l10n-tools libgl-dev libplist-dev libmount-dev libqt6svg6 pkexec polkitd dbus fonts-liberation rapidjson-dev libserd-dev"
test="qt6-base-private-dev libgtest-dev libgmock-dev libbenchmark-dev util-linux e2fsprogs locales python3 desktop-file-utils dpkg-dev build-essential debhelper libxml2-utils lintian appstream shellcheck clang-format clang-tidy-16 xvfb at-spi2-core python3-pyatspi python3-jsonschema strace orca"
fuzz="clang libclang-rt-14-dev"
# What the developers' own measurements use (scripts/crossings.sh).
tools="valgrind"

case "${1:-all}" in
    run) packages="$run" ;;
    test) packages="$run $test" ;;
    fuzz) packages="$run $fuzz" ;;
    all) packages="$run $test $fuzz $tools" ;;
    *) echo "usage: $0 [run|test|fuzz|all]" >&2; exit 2 ;;
esac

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
