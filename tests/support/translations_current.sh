#!/bin/sh
# Whether the translation files hold every text the sources give to tr(): gathers the texts anew
# into copies of the files, as the update-translations target does, and compares; names the texts
# a language has not translated yet. translations_current.sh LUPDATE SOURCE_DIR LANGUAGE...
set -eu
lupdate=$1
source=$2
shift 2
if [ ! -x "$lupdate" ]; then
    echo "SKIP: lupdate is missing (Debian qt6-l10n-tools; scripts/setup.sh installs it)"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$source"
gather() {
    "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h ui model app cli "$@"
}
cp translations/remove-quorvane.ts "$scratch/"
gather -ts "$scratch/remove-quorvane.ts"
status=0
if ! cmp -s translations/remove-quorvane.ts "$scratch/remove-quorvane.ts"; then
    echo "translations/remove-quorvane.ts is not up to date: run the update-translations target"
    diff translations/remove-quorvane.ts "$scratch/remove-quorvane.ts" | head -40
    status=1
fi
for language in "$@"; do
    file=remove-quorvane_$language.ts
    cp "translations/$file" "$scratch/"
    gather -target-language "$language" -ts "$scratch/$file"
    if ! cmp -s "translations/$file" "$scratch/$file"; then
        echo "translations/$file is not up to date: run the update-translations target"
        diff "translations/$file" "$scratch/$file" | head -40
        status=1
    fi
    # A text not translated yet shows in English: said, for the translator, but no failure.
    if grep -q 'type="unfinished"' "$scratch/$file"; then
        echo "note: translations/$file has texts not translated yet:"
        grep -B2 'type="unfinished"' "$scratch/$file" | grep '<source>' | head -20
    fi
done
exit $status
