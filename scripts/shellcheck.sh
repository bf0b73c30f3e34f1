#!/bin/sh
# ShellCheck of every shell script in the project, templates included: each file named *.sh or
# *.sh.in, and each whose first line starts a shell.
set -eu
cd "$(dirname "$0")/.."
scripts=$(git ls-files | while IFS= read -r f; do
    case $f in
    *.sh | *.sh.in) echo "$f" ;;
    *) if [ -f "$f" ] && head -n 1 "$f" | grep -qE '^#!(/usr)?/bin/(env )?(ba|da)?sh( |$)'; then echo "$f"; fi ;;
    esac
done)
[ -n "$scripts" ] || { echo "no shell scripts found" >&2; exit 1; }

# The removal script assigns a word that is also a command's name (mode=batch) and empty values
# (why= missing=), both as meant.
template=resources/removeProduct.sh.in
status=0
echo "$scripts" | grep -vx "$template" | tr '\n' '\0' | xargs -0 shellcheck || status=1
if echo "$scripts" | grep -qx "$template"; then
    shellcheck --exclude=SC1007,SC2209 "$template" || status=1
fi
[ $status -eq 0 ] && echo "shellcheck: $(echo "$scripts" | wc -l) scripts, nothing found"
exit $status
