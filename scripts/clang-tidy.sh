#!/bin/sh
# clang-tidy, as .clang-tidy says, over every C++ source the repository holds, in parallel:
# scripts/clang-tidy.sh [BUILD [SOURCE...]]. BUILD (default build) is a configured build folder
# with its compile_commands.json; the fuzz targets, which only the fuzz build compiles, are taken
# from BUILD-fuzz (make fuzz makes it). SOURCEs, if given, limit the run to those files. A warning in
# a source or in one of the project's headers fails the run; so does a source neither build
# compiles, which would otherwise go unchecked. JOBS (default: every core) runs that many at once,
# CLANG_TIDY names the binary (default clang-tidy-16).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
[ "$#" -gt 0 ] && shift
tidy=${CLANG_TIDY:-clang-tidy-16}
jobs=${JOBS:-$(nproc)}

command -v "$tidy" >/dev/null || { echo "clang-tidy.sh: $tidy not found (scripts/setup.sh test installs it)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "clang-tidy.sh: no $build/compile_commands.json: configure $build first" >&2; exit 2; }

if [ "$#" -gt 0 ]; then
    sources=$(printf '%s\n' "$@")
else
    sources=$(git ls-files '*.cpp')
fi
# Each source with the build that compiles it; one that neither compiles is named and fails the run.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
printf '%s\n' "$sources" | python3 -c '
import json, os, sys
root = sys.argv[1]
builds = []
for build in sys.argv[2:]:
    database = os.path.join(build, "compile_commands.json")
    if os.path.isfile(database):
        with open(database) as f:
            builds.append((build, {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(f)}))
missing = 0
for line in sys.stdin:
    source = line.rstrip("\n")
    if not source:
        continue
    path = os.path.realpath(os.path.join(root, source))
    build = next((b for b, known in builds if path in known), None)
    if build:
        sys.stdout.write(build + "\0" + path + "\0")
    else:
        print("clang-tidy.sh: " + source + " is in no compile_commands.json of " + " or ".join(sys.argv[2:]), file=sys.stderr)
        missing += 1
sys.exit(1 if missing else 0)
' "$root" "$build" "$build-fuzz" >"$list" || exit 1
count=$(($(tr -cd '\0' <"$list" | wc -c) / 2))

# The project's own headers only: not the build folders' moc output and generated headers.
escaped=$(printf '%s' "$root" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
filter="^$escaped/(app|bench|cli|fuzz|install|model|tests|ui)/"

# A source's findings are printed together, once it is done; clang's count of the warnings it hid
# in system headers is left out.
status=0
# shellcheck disable=SC2016 # expanded by the sh that xargs starts, from its own arguments
xargs -0 -n 2 -P "$jobs" sh -c '
    out=$("$0" -p "$2" --quiet --warnings-as-errors="*" --header-filter="$1" "$3" 2>&1) && exit 0
    printf "%s\n" "$out" | grep -Ev "^[0-9]+ (warnings?|errors?)( and [0-9]+ (warnings?|errors?))? generated\.$" >&2
    exit 1
' "$tidy" "$filter" <"$list" || status=1

if [ "$status" -ne 0 ]; then
    echo "clang-tidy.sh: findings above ($count sources checked)" >&2
    exit 1
fi
echo "clang-tidy: $count sources, nothing found"
