#!/bin/sh
# The real privileged path: the real pkexec and the real removal script against the fixed plug-in
# folders, inside a private mount namespace with a tmpfs over them, so the machine's own folders
# are never touched. Needs root, a running system D-Bus and polkitd; skips (exit 77) otherwise.
set -u
driver=$1
fixtures=$2
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "not root: a non-root user's authentication needs a desktop session"
command -v pkexec >/dev/null || skip "pkexec is not installed"
command -v unshare >/dev/null || skip "unshare is not installed"
pkexec /bin/true 2>/dev/null || skip "pkexec cannot authorize here (is polkitd running on the system bus?)"

made_library=
if [ ! -e /Library ]; then
    mkdir /Library && made_library=yes   # only a mount point; removed again below
fi
before=$(ls -la /Library 2>&1; find /Library -maxdepth 6 2>/dev/null | sort)

unshare --mount --propagation private sh -eu -c '
    driver=$1 fixtures=$2
    mount -t tmpfs rq-scratch /Library
    . "$fixtures"
    mkdir -p "$vst" "$aax" "$au"
    bundle "$vst/Echo Chamber.vst" "Echo Chamber"
    bundle "$aax/Echo Chamber.aaxplugin" "Echo Chamber"
    bundle "$au/Echo Chamber.component" "Echo Chamber"
    bundle "$vst/Tape Drift.vst" "Tape Drift"
    bundle "$au/Other Maker Synth.component" "Other Maker Synth"
    bundle "$au/Echo Chamber Pro.component" "Echo Chamber Pro"

    "$driver" "Echo Chamber"
    after=$(cd /Library && find . | sort)
    expected=$(printf "%s\n" . ./Application\ Support ./Application\ Support/Avid ./Application\ Support/Avid/Audio \
        ./Application\ Support/Avid/Audio/Plug-Ins ./Application\ Support/Avid/Audio/Plug-Ins/Quorvane \
        ./Audio ./Audio/Plug-Ins ./Audio/Plug-Ins/Components \
        "./Audio/Plug-Ins/Components/Echo Chamber Pro.component" "./Audio/Plug-Ins/Components/Echo Chamber Pro.component/Contents" \
        "./Audio/Plug-Ins/Components/Echo Chamber Pro.component/Contents/Info.plist" "./Audio/Plug-Ins/Components/Echo Chamber Pro.component/Contents/binary" \
        "./Audio/Plug-Ins/Components/Other Maker Synth.component" "./Audio/Plug-Ins/Components/Other Maker Synth.component/Contents" \
        "./Audio/Plug-Ins/Components/Other Maker Synth.component/Contents/Info.plist" "./Audio/Plug-Ins/Components/Other Maker Synth.component/Contents/binary" \
        ./Audio/Plug-Ins/VST ./Audio/Plug-Ins/VST/Quorvane \
        "./Audio/Plug-Ins/VST/Quorvane/Tape Drift.vst" "./Audio/Plug-Ins/VST/Quorvane/Tape Drift.vst/Contents" \
        "./Audio/Plug-Ins/VST/Quorvane/Tape Drift.vst/Contents/Info.plist" "./Audio/Plug-Ins/VST/Quorvane/Tape Drift.vst/Contents/binary" | sort)
    if [ "$after" != "$expected" ]; then
        echo "FAIL: the tree after the removal differs"; echo "$after"; exit 1
    fi

    # A bundle that cannot be removed (a read-only mount over it) is reported and stays whole.
    bundle "$vst/Stuck.vst" "Stuck"
    mount --bind "$vst/Stuck.vst" "$vst/Stuck.vst"
    mount -o remount,bind,ro "$vst/Stuck.vst"
    if out=$("$driver" Stuck "Tape Drift"); then
        echo "$out"; echo "FAIL: a bundle under a read-only mount was reported removed"; exit 1
    fi
    echo "$out" | grep -q "not removed: $vst/Stuck.vst (another file system is mounted" || { echo "$out"; echo "FAIL: the stuck bundle was not named"; exit 1; }
    [ -f "$vst/Stuck.vst/Contents/Info.plist" ] || { echo "FAIL: the stuck bundle was touched"; exit 1; }
    [ ! -e "$vst/Tape Drift.vst" ] || { echo "FAIL: the removable bundle beside it stayed"; exit 1; }
    umount "$vst/Stuck.vst"

    # More paths than one argument list holds go on the script'"'"'s standard input, with one prompt.
    (cd "$vst" && seq -f "Many%.0f.vst" 1 40000 | xargs mkdir)
    seq -f "$vst/Many%.0f.vst" 1 40000 > /tmp/rq-many-paths
    out=$("$driver" --paths-from /tmp/rq-many-paths) || { echo "$out" | tail -3; echo "FAIL: 40,000 paths"; exit 1; }
    rm -f /tmp/rq-many-paths
    [ -z "$(ls "$vst" | grep Many)" ] || { echo "FAIL: some of the 40,000 bundles stayed"; exit 1; }
' sh "$driver" "$fixtures"
rc=$?

after=$(ls -la /Library 2>&1; find /Library -maxdepth 6 2>/dev/null | sort)
[ -n "$made_library" ] && rmdir /Library
if [ "$before" != "$after" ]; then
    echo "FAIL: the machine's own /Library changed"; exit 1
fi
[ $rc -eq 0 ] && echo "PASS: exactly the Echo Chamber bundles were removed through pkexec"
exit $rc
