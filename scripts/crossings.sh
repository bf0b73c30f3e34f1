#!/bin/sh
# Counts the calls between the project's own files in one removal through the window, from the tick
# to the report, and the climbs from a lower layer into a higher one: builds the traced program
# without optimisation (so that each call in the source is one in the trace) in build-trace/, runs it
# under callgrind and reads the profile. Needs valgrind (scripts/setup.sh all installs it).
#
#   scripts/crossings.sh [--all]     --all also lists every crossing
set -eu
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "crossings.sh: valgrind is not installed" >&2; exit 1; }
cmake -S . -B build-trace -DCMAKE_BUILD_TYPE=Debug -DRQ_BUILD_TESTS=ON -DRQ_BUILD_BENCH=ON >/dev/null
cmake --build build-trace -j"$(nproc)" --target removal_trace removal-engine >/dev/null
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
valgrind --tool=callgrind --toggle-collect='*tracedRemoval*' --separate-callers=16 \
    --compress-strings=no --compress-pos=no --callgrind-out-file="$profile" \
    build-trace/bin/removal_trace >/dev/null 2>&1
python3 scripts/crossings.py . "$profile" "$@"
