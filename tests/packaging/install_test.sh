#!/bin/sh
# Installs the build into a staging folder and checks every file the install rules put there (owner,
# mode, place) and the desktop entry, polkit action, manual page and metainfo among them. Builds the
# Debian packages as the README does and checks that the binary package holds those same files,
# hardened and stripped, with the program's debug symbols in the -dbgsym package, and that lintian
# finds no error and no warning in the source and binary packages. Then, in a private root with its
# own system bus and polkitd, lays the staged tree over the real folders and removes fixture bundles
# through the real pkexec under the installed polkit action.
# Usage: install_test.sh BUILD DRIVER SOURCE FIXTURES. Needs root; skips (exit 77) otherwise.
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

if [ "${1:-}" = --inside ]; then
    # In the private root: the staged tree over the real folders, a system bus and polkitd of its own
    # that read the installed action, and fixture bundles in the fixed plug-in folders.
    stage=$2 prefix=$3 driver=$4 script=$5 fixtures=$6 source=$7
    [ "$(stat -f -c %T /)" = tmpfs ] || fail "not in a private root"
    # shellcheck source=../support/fixture_bundles.sh.in
    . "$fixtures"
    actions=$(dirname "$policy")
    mount -t overlay overlay -o "lowerdir=$stage$prefix:$prefix" "$prefix" || fail "overlay on $prefix"
    mount -t overlay overlay -o "lowerdir=$stage$actions:$actions" "$actions" || fail "overlay on $actions"
    mkdir -p /run/dbus
    dbus_pid=$(dbus-daemon --system --fork --nopidfile --print-pid) || fail "the private system bus did not start"
    "$polkitd" --no-debug > /tmp/polkitd.log 2>&1 &
    polkitd_pid=$!
    trap 'kill $polkitd_pid $dbus_pid 2>/dev/null' EXIT
    i=0
    until pkaction --action-id "$action_id" > /dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 100 ] || { cat /tmp/polkitd.log; fail "the private polkitd does not know the action"; }
        sleep 0.1
    done
    pkaction --action-id "$action_id" --verbose | grep -q "org.freedesktop.policykit.exec.path -> $script" \
        || fail "pkaction does not show the exec.path"

    mkdir -p "$vst" "$aax" "$au"
    bundle "$vst/Echo.vst" "Echo"
    bundle "$aax/Echo.aaxplugin" "Echo"
    bundle "$au/Echo.component" "Echo"
    bundle "$vst/Keep.vst" "Keep"
    bundle "$au/Other.component" "Other Maker"

    out=$("$driver" --script "$script" Echo) || { echo "$out"; fail "the removal through pkexec"; }
    echo "$out" | grep -qx "command: /usr/bin/pkexec $script" || { echo "$out"; fail "pkexec did not run the script under its own action"; }
    for gone in "$vst/Echo.vst" "$aax/Echo.aaxplugin" "$au/Echo.component"; do
        [ ! -e "$gone" ] || fail "$gone is still there"
    done
    for kept in "$vst/Keep.vst" "$au/Other.component"; do
        [ -e "$kept" ] || fail "$kept went too"
    done

    # The installed command line, as root and with no display: the same folders, the script run directly.
    for variable in DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; do unset "$variable"; done
    names=$("$prefix/bin/remove-quorvane" --list --names) || fail "the installed --list"
    [ "$names" = Keep ] || fail "the installed --list lists \"$names\""
    "$prefix/bin/remove-quorvane" --remove Keep --yes --json > /tmp/removed.json || { cat /tmp/removed.json; fail "the installed --remove"; }
    python3 "$source/tests/cli/validate_json.py" "$prefix/share/remove-quorvane/remove-quorvane.schema.json" \
        < /tmp/removed.json || fail "the installed --remove's JSON is not what the installed schema says"
    [ ! -e "$vst/Keep.vst" ] || fail "the installed --remove left $vst/Keep.vst"

    # The installed program starts on these folders, stays up and quits cleanly when asked to.
    QT_QPA_PLATFORM=offscreen "$prefix/bin/remove-quorvane" > /tmp/app.log 2>&1 &
    app=$!
    sleep 1
    kill -0 $app || { cat /tmp/app.log; fail "the installed program did not stay up"; }
    kill -TERM $app
    wait $app || { cat /tmp/app.log; fail "the installed program did not quit cleanly"; }
    exit 0
fi

[ $# -eq 4 ] || { echo "usage: $0 BUILD DRIVER SOURCE FIXTURES" >&2; exit 2; }
build=$1 driver=$2 source=$3 fixtures=$4
[ "$(id -u)" -eq 0 ] || skip "not root: the files must be installed root-owned, and the private root needs root"
for tool in desktop-file-validate xmllint gzip readelf unshare chroot setpriv dbus-daemon pkexec pkaction \
            dpkg-buildpackage dh dpkg-deb; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
# shellcheck source=../support/fixture_bundles.sh.in
. "$fixtures"
desktop="$prefix/share/applications/remove-quorvane.desktop"
metainfo="$prefix/share/metainfo/org.removequorvane.removequorvane.metainfo.xml"
manpage="$prefix/share/man/man1/remove-quorvane.1"
schema="$prefix/share/remove-quorvane/remove-quorvane.schema.json"
completion="$prefix/share/bash-completion/completions/remove-quorvane"
actions=$(dirname "$policy")
for f in "$prefix/bin/remove-quorvane" "$desktop" "$metainfo" "$manpage" "$policy" "$schema" "$completion"; do
    [ -f "$stage$f" ] || fail "missing $f"
done
# The one script polkit lets the program run as root, and the engine beside it.
script=$(xmllint --xpath 'string(/policyconfig/action/annotate[@key="org.freedesktop.policykit.exec.path"])' "$stage$policy")
engine=$(dirname "$script")/removal-engine
[ -f "$stage$engine" ] || fail "missing $engine beside the script"

# Whatever the umask of the one who installs, every folder is 0755 and an ordinary user reaches
# the program, the script and the engine and reads the policy.
chmod 755 "$work"
for mask in 077 002; do
    masked="$work/stage-$mask"
    (umask "$mask" && DESTDIR="$masked" cmake --install "$build") > "$work/install-$mask.log" 2>&1 \
        || { cat "$work/install-$mask.log"; fail "cmake --install under umask $mask"; }
    odd=$(find "$masked" -type d ! -perm 0755)
    [ -z "$odd" ] || fail "under umask $mask these folders are not 0755: $odd"
    # shellcheck disable=SC2016 # expanded by the inner shell
    setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \
        'test -x "$1$2" && test -x "$1$3" && test -x "$1$4" && test -r "$1$5"' sh \
        "$masked" "$prefix/bin/remove-quorvane" "$script" "$engine" "$policy" \
        || fail "under umask $mask an ordinary user cannot reach the installed program, script, engine or policy"
done

# Every file the install rules install: root's alone, and only root may change it; what runs is 0755.
staged=$(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort)
[ -n "$staged" ] || fail "nothing was installed"
echo "$staged" | while IFS= read -r f; do
    [ -f "$stage$f" ] && [ ! -L "$stage$f" ] || fail "$f is not a plain file"
    [ "$(stat -c %u:%g "$stage$f")" = 0:0 ] || fail "$f is not owned by root"
    mode=$(stat -c %a "$stage$f")
    case $f in
    "$prefix"/bin/* | "$prefix"/libexec/* | "$script") [ "$mode" = 755 ] || fail "$f has mode $mode, not 755" ;;
    "$prefix"/* | "$actions"/*) [ "$mode" = 644 ] || fail "$f has mode $mode, not 644" ;;
    *) fail "$f is outside $prefix and $actions" ;;
    esac
done || exit 1
echo "$staged" | grep -qx "$script" || fail "the policy's exec.path $script is not installed"

desktop-file-validate "$stage$desktop" || fail "the .desktop file does not validate"
grep -qx "Exec=$prefix/bin/remove-quorvane" "$stage$desktop" || fail "Exec= does not name the installed program"
grep -qx "StartupNotify=true" "$stage$desktop" || fail "the .desktop file lacks StartupNotify"
xmllint --noout "$stage$metainfo" || fail "the metainfo is not well-formed"
[ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$stage$metainfo")" = "$(basename "$desktop")" ] \
    || fail "the metainfo does not name the .desktop file"
[ -n "$(xmllint --xpath 'string(/component/screenshots/screenshot/image)' "$stage$metainfo")" ] || fail "the metainfo has no screenshot"
for section in NAME DESCRIPTION "COMMAND LINE" "EXIT STATUS" FOLDERS AUTHORIZATION FILES; do
    grep -qx "\.SH $section" "$stage$manpage" || fail "the manual page has no $section section"
done
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$stage$schema" || fail "the schema is not JSON"
bash -n "$stage$completion" || fail "the bash completion does not parse"
# shellcheck disable=SC2016 # expanded by bash
bash -c 'source "$1" && complete -p remove-quorvane' sh "$stage$completion" | grep -q _remove_quorvane \
    || fail "the bash completion does not complete remove-quorvane"
grep -q "$action_id" "$stage$manpage" || fail "the manual page does not name the polkit action"
grep -q "^\.I $script" "$stage$manpage" || fail "the manual page does not name the installed script"
xmllint --noout "$stage$prefix/share/icons/hicolor/scalable/apps/remove-quorvane.svg" || fail "the icon is not well-formed"
xmllint --noout "$stage$policy" || fail "the policy is not well-formed XML"
[ "$(xmllint --xpath 'string(/policyconfig/action/@id)' "$stage$policy")" = "$action_id" ] || fail "the policy's action id"
[ "$(xmllint --xpath 'string(/policyconfig/action/defaults/allow_active)' "$stage$policy")" = auth_admin ] || fail "allow_active: a removal asks every time"
[ -n "$(xmllint --xpath 'string(/policyconfig/action/message)' "$stage$policy")" ] || fail "the policy has no message"
echo "ok: $(echo "$staged" | wc -l) staged files, their modes, the desktop file and the policy"

if command -v appstreamcli >/dev/null; then
    # Offline: the screenshot's address is the project's own and is not reached from here.
    appstreamcli validate --pedantic --no-net "$stage$metainfo" || fail "appstreamcli finds an error or a warning"
else
    echo "note: appstreamcli is not installed; the metainfo is not validated"
fi

# The Debian packages, built as the README says, from a copy of the source's tracked files as they
# are now (the build writes into the tree and beside it, and a build folder is no source). The source
# package too, for lintian.
src="$work/deb/remove-quorvane"
mkdir -p "$src"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z | tar --null --ignore-failed-read -T - -cf -) 2>/dev/null
else
    tar -C "$source" --exclude-vcs --exclude='./build*' --exclude='./obj-*' -cf - .
fi | tar -C "$src" -xf - || fail "copying the source"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) > "$work/deb.log" 2>&1 \
    || { tail -n 40 "$work/deb.log"; fail "dpkg-buildpackage"; }
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="$work/deb/remove-quorvane_${version}_$arch.deb"
dbgsym="$work/deb/remove-quorvane-dbgsym_${version}_$arch.deb"
for made in "$deb" "$dbgsym"; do
    [ -f "$made" ] || { ls "$work/deb"; fail "$(basename "$made") was not made"; }
done

# The package holds what the install rules install, in /usr, with the same modes; besides, the
# copyright and changelog, the manual page compressed, and lintian's overrides.
files_of() { dpkg-deb -c "$1" | grep -v '^d' | sed -E 's/^([^ ]+) +([^ ]+) +[^ ]+ +[^ ]+ +[^ ]+ +/\1 \2 /'; }
listing=$(files_of "$deb")
packaged=$(echo "$listing" | sed -e 's| \./| /|' -e 's|\(/share/man/.*\)\.gz$|\1|' \
    | grep -v -e ' /usr/share/doc/remove-quorvane/' -e ' /usr/share/lintian/overrides/remove-quorvane$' | sort -k3)
expected=$(cd "$stage" && find . ! -type d -printf '%M %u/%g %P\n' | sed -e "s| ${prefix#/}/| usr/|" -e 's| | /|2' | sort -k3)
[ "$packaged" = "$expected" ] || { echo "package:"; echo "$packaged"; echo "install rules, in /usr:"; echo "$expected"; fail "the package does not hold what the install rules install"; }
for doc in copyright changelog.gz; do
    echo "$listing" | grep -q "^-rw-r--r-- root/root \./usr/share/doc/remove-quorvane/$doc\$" || fail "the package lacks its $doc"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/remove-quorvane/copyright | cmp -s - "$source/debian/copyright" \
    || fail "the packaged copyright is not debian/copyright"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6svg6 libplist3 libc6 pkexec polkitd; do
    echo "$depends" | grep -q "\b$d\b" || fail "the package does not depend on $d ($depends)"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/remove-quorvane > "$work/packaged-program"
readelf -d "$work/packaged-program" | grep -q "FLAGS.*BIND_NOW" || fail "the packaged program is not linked with BIND_NOW"
readelf -l "$work/packaged-program" | grep -q GNU_RELRO || fail "the packaged program has no RELRO"
readelf -h "$work/packaged-program" | grep -q "Type:.*DYN" || fail "the packaged program is not position-independent"
if readelf -S "$work/packaged-program" | grep -q -e '\.debug_' -e '\.symtab'; then
    fail "the packaged program is not stripped"
fi
build_id=$(readelf -n "$work/packaged-program" | sed -n 's/.*Build ID: *//p')
[ -n "$build_id" ] || fail "the packaged program has no build id"
dbg_file=$(echo "$build_id" | sed 's|^\(..\)\(.*\)|usr/lib/debug/.build-id/\1/\2.debug|')
dbg_listing=$(dpkg-deb -c "$dbgsym")
echo "$dbg_listing" | grep -q " \./$dbg_file\$" || fail "the -dbgsym package lacks the program's symbols ($dbg_file)"
echo "ok: $(basename "$deb") holds the installed files and depends on $depends; $(basename "$dbgsym") has its symbols"
if command -v lintian >/dev/null; then
    lintian --pedantic --fail-on error,warning "$work/deb/remove-quorvane_${version}_$arch.changes" \
        || fail "lintian finds an error or a warning"
    echo "ok: lintian"
else
    echo "note: lintian is not installed; the packages are not checked by it"
fi

[ -n "$polkitd" ] || skip "polkitd is not installed"
had_library=no
[ -e /Library ] && had_library=yes
sh "$source/tests/support/private_root.sh" -r "$stage" -r "$source" -r "$build" -- \
    sh "$0" --inside "$stage" "$prefix" "$driver" "$script" "$fixtures" "$source"
rc=$?
[ $had_library = yes ] || [ ! -e /Library ] || fail "/Library was made on the machine's own root"
[ $rc -eq 0 ] || exit $rc
echo "PASS: installed, packaged, and removed through pkexec under $action_id"
