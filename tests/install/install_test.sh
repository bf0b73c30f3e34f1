#!/bin/sh
# Installs the build into a staging root and checks the layout, the modes and the desktop and
# polkit files, the manual page and the AppStream metainfo; builds the .deb as the README does and
# has lintian and appstreamcli (where installed) find no error and no warning in it; then, inside a private mount namespace with its own system bus and
# polkitd, lays the staged tree over the real folders and removes fixture bundles through the real
# pkexec under the installed polkit action. Needs root; skips (exit 77) otherwise.
set -u
build=$1
driver=$2
source=$3
fixtures=$4
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "not root: installing to a staging root and the namespace need root"
for tool in desktop-file-validate xmllint gzip readelf unshare dbus-daemon pkexec pkaction cpack dpkg-deb; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
. "$fixtures"
script="$prefix/libexec/remove-quorvane/removeProduct.sh"
engine="$prefix/libexec/remove-quorvane/removal-engine"
metainfo="$prefix/share/metainfo/org.removequorvane.removequorvane.metainfo.xml"
manpage="$prefix/share/man/man1/remove-quorvane.1.gz"
docs="$prefix/share/doc/remove-quorvane"

# Layout and modes.
for f in "$prefix/bin/remove-quorvane" "$script" "$engine" "$prefix/share/applications/remove-quorvane.desktop" \
         "$prefix/share/icons/hicolor/scalable/apps/remove-quorvane.svg" "$policy" "$metainfo" "$manpage" \
         "$docs/copyright" "$docs/changelog.Debian.gz"; do
    [ -f "$stage$f" ] || fail "missing $f"
    [ "$(stat -c %u "$stage$f")" = 0 ] || fail "$f is not owned by root"
    case $(stat -c %A "$stage$f") in
        ?????w????|????????w?) fail "$f is writable by group or others" ;;
    esac
done
[ -x "$stage$prefix/bin/remove-quorvane" ] || fail "the program is not executable"
for f in "$prefix/bin/remove-quorvane" "$script" "$engine"; do
    [ "$(stat -c %a "$stage$f")" = 755 ] || fail "$f's mode is $(stat -c %a "$stage$f")"
done
[ "$(stat -c %a "$stage$policy")" = 644 ] || fail "the policy's mode is $(stat -c %a "$stage$policy")"
[ -z "$(find "$stage" -type f | grep -v -e "$prefix/" -e "/usr/share/polkit-1/actions/")" ] || fail "files outside the expected folders"

desktop-file-validate "$stage$prefix/share/applications/remove-quorvane.desktop" || fail "the .desktop file does not validate"
grep -qx "Exec=$prefix/bin/remove-quorvane" "$stage$prefix/share/applications/remove-quorvane.desktop" || fail "Exec= does not name the installed program"
grep -qx "StartupNotify=true" "$stage$prefix/share/applications/remove-quorvane.desktop" || fail "the .desktop file lacks StartupNotify"
xmllint --noout "$stage$metainfo" || fail "the metainfo is not well-formed"
[ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$stage$metainfo")" = remove-quorvane.desktop ] \
    || fail "the metainfo does not name the .desktop file"
[ -n "$(xmllint --xpath 'string(/component/screenshots/screenshot/image)' "$stage$metainfo")" ] || fail "the metainfo has no screenshot"
for section in NAME DESCRIPTION FOLDERS AUTHORIZATION FILES; do
    gzip -dc "$stage$manpage" | grep -qx "\.SH $section" || fail "the manual page has no $section section"
done
gzip -dc "$stage$manpage" | grep -q "$action_id" || fail "the manual page does not name the polkit action"
gzip -dc "$stage$manpage" | grep -q "^\.I $script" || fail "the manual page does not name the installed script"
xmllint --noout "$stage$prefix/share/icons/hicolor/scalable/apps/remove-quorvane.svg" || fail "the icon is not well-formed"
xmllint --noout "$stage$policy" || fail "the policy is not well-formed XML"
[ "$(xmllint --xpath 'string(/policyconfig/action/@id)' "$stage$policy")" = "$action_id" ] || fail "the policy's action id"
[ "$(xmllint --xpath 'string(/policyconfig/action/annotate[@key="org.freedesktop.policykit.exec.path"])' "$stage$policy")" = "$script" ] \
    || fail "the policy's exec.path is not the installed script"
[ "$(xmllint --xpath 'string(/policyconfig/action/defaults/allow_active)' "$stage$policy")" = auth_admin ] || fail "allow_active: a removal asks every time"
[ -n "$(xmllint --xpath 'string(/policyconfig/action/message)' "$stage$policy")" ] || fail "the policy has no message"
echo "ok: staged layout, modes, desktop file and policy"

if command -v appstreamcli >/dev/null; then
    # Offline: the screenshot's address is the project's own and is not reached from here.
    appstreamcli validate --pedantic --no-net "$stage$metainfo" || fail "appstreamcli finds an error or a warning"
else
    echo "note: appstreamcli is not installed; the metainfo is not validated"
fi

# The Debian package, built as the README says, into /usr.
deb_build="$work/build-deb"
{ cmake -S "$source" -B "$deb_build" -DCMAKE_INSTALL_PREFIX=/usr -DRQ_BUILD_TESTS=OFF -DRQ_BUILD_BENCH=OFF &&
  cmake --build "$deb_build" -j "$(nproc)" && (cd "$deb_build" && cpack -G DEB); } > "$work/deb.log" 2>&1 \
    || { cat "$work/deb.log"; fail "building the .deb"; }
deb=$(ls "$deb_build"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"
script=/usr/libexec/remove-quorvane/removeProduct.sh
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6svg6 libplist3 libc6 pkexec; do
    echo "$depends" | grep -q "$d" || fail "the package does not depend on $d ($depends)"
done
dpkg-deb -c "$deb" | grep -q "\.$policy\$" || fail "the package lacks the policy"
dpkg-deb -c "$deb" | grep -q "\.$script\$" || fail "the package lacks the script"
dpkg-deb -c "$deb" | grep -q "\./usr/libexec/remove-quorvane/removal-engine\$" || fail "the package lacks the engine"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/remove-quorvane > "$work/packaged-program"
readelf -d "$work/packaged-program" | grep -q "FLAGS.*BIND_NOW" || fail "the packaged program is not linked with BIND_NOW"
readelf -l "$work/packaged-program" | grep -q GNU_RELRO || fail "the packaged program has no RELRO"
[ -z "$(readelf -S "$work/packaged-program" | grep -e '\.debug_' -e '\.symtab')" ] || fail "the packaged program is not stripped"
echo "ok: $(basename "$deb") depends on $depends"
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" || fail "lintian finds an error or a warning"
    echo "ok: lintian"
else
    echo "note: lintian is not installed; the package is not checked by it"
fi
script="$prefix/libexec/remove-quorvane/removeProduct.sh"

# End to end, inside a private mount namespace: the staged tree over the real folders, a private
# system bus with its own polkitd that reads the installed action, and fixture bundles on a tmpfs
# over the fixed plug-in folders.
[ -n "$polkitd" ] || skip "polkitd is not installed"
made_library=
[ -e /Library ] || { mkdir /Library && made_library=yes; }
machine_before=$(find /Library /usr/share/polkit-1/actions "$prefix" -maxdepth 3 2>/dev/null | sort | md5sum)

unshare --mount --propagation private sh -eu -c '
    stage=$1 prefix=$2 driver=$3 script=$4 action_id=$5 polkitd=$6 fixtures=$7
    mount -t overlay overlay -o "lowerdir=$stage$prefix:$prefix" "$prefix"
    mount -t overlay overlay -o "lowerdir=$stage/usr/share/polkit-1/actions:/usr/share/polkit-1/actions" /usr/share/polkit-1/actions
    mount -t tmpfs rq-bus /run/dbus
    dbus_pid=$(dbus-daemon --system --fork --nopidfile --print-pid)
    "$polkitd" --no-debug > /tmp/rq-polkitd.log 2>&1 &
    polkitd_pid=$!
    trap "kill \$polkitd_pid \$dbus_pid 2>/dev/null" EXIT
    i=0
    until pkaction --action-id "$action_id" > /dev/null 2>&1; do
        i=$((i + 1)); [ $i -gt 100 ] && { echo "FAIL: the private polkitd does not know the action"; exit 1; }
        sleep 0.1
    done
    pkaction --action-id "$action_id" --verbose | grep -q "org.freedesktop.policykit.exec.path -> $script" \
        || { echo "FAIL: pkaction does not show the exec.path"; exit 1; }

    mount -t tmpfs rq-scratch /Library
    . "$fixtures"
    mkdir -p "$vst" "$aax" "$au"
    bundle "$vst/Echo.vst" "Echo"
    bundle "$aax/Echo.aaxplugin" "Echo"
    bundle "$au/Echo.component" "Echo"
    bundle "$vst/Keep.vst" "Keep"
    bundle "$au/Other.component" "Other Maker"

    out=$("$driver" --script "$script" Echo) || { echo "$out"; echo "FAIL: the removal through pkexec"; exit 1; }
    echo "$out" | grep -qx "command: /usr/bin/pkexec $script" || { echo "$out"; echo "FAIL: pkexec did not run the helper under its own action"; exit 1; }
    [ ! -e "$vst/Echo.vst" ] && [ ! -e "$aax/Echo.aaxplugin" ] && [ ! -e "$au/Echo.component" ] || { echo "FAIL: Echo is still there"; exit 1; }
    [ -e "$vst/Keep.vst" ] && [ -e "$au/Other.component" ] || { echo "FAIL: other bundles went too"; exit 1; }

    # The installed program starts on these folders and quits cleanly when asked to.
    QT_QPA_PLATFORM=offscreen "$prefix/bin/remove-quorvane" > /tmp/rq-app.log 2>&1 &
    app=$!
    sleep 1
    kill -0 $app || { cat /tmp/rq-app.log; echo "FAIL: the installed program did not stay up"; exit 1; }
    kill -TERM $app
    wait $app || { cat /tmp/rq-app.log; echo "FAIL: the installed program did not quit cleanly"; exit 1; }
' sh "$stage" "$prefix" "$driver" "$script" "$action_id" "$polkitd" "$fixtures"
rc=$?

machine_after=$(find /Library /usr/share/polkit-1/actions "$prefix" -maxdepth 3 2>/dev/null | sort | md5sum)
[ -n "$made_library" ] && rmdir /Library
[ "$machine_before" = "$machine_after" ] || fail "the machine's own folders changed"
[ $rc -eq 0 ] || exit $rc
echo "PASS: installed, packaged, and removed through pkexec under $action_id"
