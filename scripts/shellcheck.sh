#!/bin/sh
# ShellCheck of every shell script in the project, templates included: each file named *.sh or
# *.sh.in, the bash completion, and each whose first line starts a shell.
set -eu
cd "$(dirname "$0")/.."
scripts=$(git ls-files | while IFS= read -r f; do
    case $f in
    *.sh | *.sh.in | *.bash-completion) echo "$f" ;;
    *) if [ -f "$f" ] && head -n 1 "$f" | grep -qE '^#!(/usr)?/bin/(env )?(ba|da)?sh( |$)'; then echo "$f"; fi ;;
    esac
done)
[ -n "$scripts" ] || { echo "no shell scripts found" >&2; exit 1; }

echo "$scripts" | tr '\n' '\0' | xargs -0 shellcheck
echo "shellcheck: $(echo "$scripts" | wc -l) scripts, nothing found"
