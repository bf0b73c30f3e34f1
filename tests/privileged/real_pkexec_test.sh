#!/bin/sh
# The real privileged path: the real pkexec and the real removal script against the fixed plug-in
# folders, in a private root of its own (tests/support/private_root.sh), so the machine's own folders
# are never touched and nothing is made on its root. pkexec talks to the machine's system bus and
# polkitd, which another run may start or stop meanwhile: both are looked for before each step, and a
# step that they left under is skipped with that reason rather than judged.
# Usage: real_pkexec_test.sh DRIVER FIXTURES SOURCE BUILD. Needs root, a running system bus and
# polkitd; skips (exit 77) otherwise.
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# The system bus's id and polkitd's process id, or a failure when either is missing. The bus itself
# answers for polkitd, so asking does not start one.
services() {
    bus=$(dbus-send --system --print-reply=literal --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId 2>/dev/null) || return 1
    pk=$(dbus-send --system --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.PolicyKit1 2>/dev/null) || return 1
    # shellcheck disable=SC2086 # one line of words
    echo $bus $pk
}

if [ "${1:-}" != --inside ]; then
    [ $# -eq 4 ] || { echo "usage: $0 DRIVER FIXTURES SOURCE BUILD" >&2; exit 2; }
    driver=$1 fixtures=$2 source=$3 build=$4
    [ "$(id -u)" -eq 0 ] || skip "not root: a non-root user's authentication needs a desktop session"
    for tool in pkexec unshare chroot dbus-send; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    services >/dev/null || skip "no system bus or no polkitd answers (scripts/services.sh start starts them)"
    pkexec /bin/true 2>/dev/null || skip "pkexec cannot authorize here"
    had_library=no
    [ -e /Library ] && had_library=yes
    sh "$source/tests/support/private_root.sh" -r "$source" -r "$build" -r /run/dbus -- \
        sh "$0" --inside "$driver" "$fixtures"
    rc=$?
    [ $had_library = yes ] || [ ! -e /Library ] || fail "/Library was made on the machine's own root"
    exit $rc
fi

driver=$2
fixtures=$3
[ "$(stat -f -c %T /)" = tmpfs ] || fail "not in a private root"
# shellcheck source=../support/fixture_bundles.sh.in
. "$fixtures"
log=/tmp/driver.log

# step WHAT FUNCTION: runs FUNCTION with both services up; when it fails and they are not the same
# ones as before, the result says nothing of the removal.
step() {
    before=$(services) || skip "no system bus or no polkitd before $1"
    "$2" && return 0
    after=$(services) || skip "the system bus or polkitd went away during $1"
    [ "$before" = "$after" ] || skip "the system bus or polkitd was restarted during $1"
    fail "$1"
}

exactly_echo_chamber_goes() {
    mkdir -p "$vst" "$aax" "$au"
    bundle "$vst/Echo Chamber.vst" "Echo Chamber"
    bundle "$aax/Echo Chamber.aaxplugin" "Echo Chamber"
    bundle "$au/Echo Chamber.component" "Echo Chamber"
    bundle "$vst/Tape Drift.vst" "Tape Drift"
    bundle "$au/Other Maker Synth.component" "Other Maker Synth"
    bundle "$au/Echo Chamber Pro.component" "Echo Chamber Pro"

    "$driver" "Echo Chamber" > "$log" 2>&1 || { cat "$log"; return 1; }
    after=$(find /Library -mindepth 1 | sort)
    expected=$(for p in "$aax" "$vst/Tape Drift.vst" "$au/Echo Chamber Pro.component" "$au/Other Maker Synth.component"; do
        d=$p
        while [ "$d" != /Library ]; do echo "$d"; d=$(dirname "$d"); done
        [ "$p" = "$aax" ] || printf '%s\n' "$p/Contents/Info.plist" "$p/Contents/binary" "$p/Contents"
    done | sort -u)
    [ "$after" = "$expected" ] || { echo "the tree after the removal differs:"; echo "$after"; return 1; }
}

a_stuck_bundle_is_named_and_stays_whole() {
    bundle "$vst/Stuck.vst" "Stuck"
    mount --bind "$vst/Stuck.vst" "$vst/Stuck.vst"
    mount -o remount,bind,ro "$vst/Stuck.vst"
    ok=yes
    if "$driver" Stuck "Tape Drift" > "$log" 2>&1; then
        echo "a bundle under a read-only mount was reported removed"; ok=no
    elif ! grep -q "not removed: $vst/Stuck.vst (reason=mounted " "$log"; then
        echo "the stuck bundle was not named"; ok=no
    elif [ ! -f "$vst/Stuck.vst/Contents/Info.plist" ]; then
        echo "the stuck bundle was touched"; ok=no
    elif [ -e "$vst/Tape Drift.vst" ]; then
        echo "the removable bundle beside it stayed"; ok=no
    fi
    umount "$vst/Stuck.vst"
    [ $ok = yes ] || { cat "$log"; return 1; }
}

# More paths than one argument list holds go on the script's standard input, with one prompt.
forty_thousand_paths_go() {
    (cd "$vst" && seq -f "Many%.0f.vst" 1 40000 | xargs mkdir)
    seq -f "$vst/Many%.0f.vst" 1 40000 > /tmp/many-paths
    "$driver" --paths-from /tmp/many-paths > "$log" 2>&1 || { tail -3 "$log"; return 1; }
    [ -z "$(find "$vst" -maxdepth 1 -name 'Many*' | head -n 1)" ] || { echo "some of the 40,000 bundles stayed"; return 1; }
}

# The Linux folders for everyone lie in /usr, which the private root has read-only: a writable layer
# over it holds them.
a_vst3_bundle_for_everyone_goes() {
    layer=$(mktemp -d)
    mount -t tmpfs rq-usr "$layer" || return 1
    mkdir "$layer/upper" "$layer/work"
    mount -t overlay rq-usr -o "lowerdir=/usr,upperdir=$layer/upper,workdir=$layer/work" /usr || return 1
    mkdir -p /usr/lib/vst3/Quorvane /usr/local/lib/vst3
    vst3_bundle "/usr/lib/vst3/Quorvane/Grain Cloud.vst3" "Grain Cloud" Quorvane
    vst3_bundle "/usr/local/lib/vst3/Grain Cloud.vst3" "Grain Cloud" Quorvane
    vst3_bundle "/usr/lib/vst3/Grain Cloud Pro.vst3" "Grain Cloud" "Other Maker"
    "$driver" "Grain Cloud" > "$log" 2>&1 || { cat "$log"; return 1; }
    for gone in "/usr/lib/vst3/Quorvane/Grain Cloud.vst3" "/usr/local/lib/vst3/Grain Cloud.vst3"; do
        [ ! -e "$gone" ] || { echo "$gone stayed"; cat "$log"; return 1; }
    done
    [ -f "/usr/lib/vst3/Grain Cloud Pro.vst3/Contents/Resources/moduleinfo.json" ] || { echo "another maker's bundle went"; return 1; }
}

# digest PATH: every entry below PATH, PATH itself included, with its bytes, mode, owner, time and
# extended attributes.
digest() {
    # shellcheck disable=SC2016 # python, not the shell, reads these
    python3 -c 'import hashlib, os, sys
root = sys.argv[1]
for d, dirs, files in sorted(os.walk(root)):
    for p in [d] + sorted(os.path.join(d, f) for f in files):
        st = os.lstat(p)
        data = hashlib.sha256(open(p, "rb").read()).hexdigest() if os.path.isfile(p) else "-"
        attrs = sorted((a, os.getxattr(p, a)) for a in os.listxattr(p))
        print(os.path.relpath(p, root), data, oct(st.st_mode), st.st_uid, st.st_gid, st.st_mtime_ns, attrs)' "$1"
}

# A removal holds what it takes: put back through pkexec, every bundle is exactly as it was; held again
# and deleted for good, it is gone and nothing is held any more.
a_held_removal_comes_back_exactly() {
    bundle "$vst/Grain Delay.vst" "Grain Delay"
    bundle "$au/Grain Delay.component" "Grain Delay"
    chown -R 65534:65534 "$vst/Grain Delay.vst"
    chmod 0751 "$vst/Grain Delay.vst/Contents/binary"
    python3 -c 'import os, sys; os.setxattr(sys.argv[1], "trusted.rq-test", b"kept")' "$au/Grain Delay.component/Contents/binary" ||
        { echo "no extended attribute could be set"; return 1; }
    touch -h -d "2001-02-03 04:05:06.123456789" "$vst/Grain Delay.vst/Contents/Info.plist" "$au/Grain Delay.component"
    before="$(digest "$vst/Grain Delay.vst")$(digest "$au/Grain Delay.component")"
    "$driver" "Grain Delay" > "$log" 2>&1 || { cat "$log"; return 1; }
    for gone in "$vst/Grain Delay.vst" "$au/Grain Delay.component"; do
        [ ! -e "$gone" ] || { echo "$gone stayed"; return 1; }
    done
    id=$("$driver" --held | sed -n "s| $vst/Grain Delay.vst\$||p")
    [ -n "$id" ] || { echo "the removal holds no Grain Delay"; return 1; }
    "$driver" --restore-held "$id" > "$log" 2>&1 || { cat "$log"; return 1; }
    grep -q "^2 paths, 0 not removed$" "$log" || { cat "$log"; echo "not both bundles were put back"; return 1; }
    after="$(digest "$vst/Grain Delay.vst")$(digest "$au/Grain Delay.component")"
    [ "$after" = "$before" ] || { echo "put back, the bundles differ:"; echo "$before"; echo "$after"; return 1; }
    "$driver" "Grain Delay" > "$log" 2>&1 || { cat "$log"; return 1; }
    id=$("$driver" --held | sed -n "s| $vst/Grain Delay.vst\$||p")
    "$driver" --delete-held "$id" > "$log" 2>&1 || { cat "$log"; return 1; }
    grep -q "^2 paths, 0 not removed$" "$log" || { cat "$log"; echo "not both held bundles were deleted"; return 1; }
    ! "$driver" --held | grep -q "Grain Delay" || { echo "something of Grain Delay stayed held"; return 1; }
    if [ -e "$vst/Grain Delay.vst" ] || [ -e "$au/Grain Delay.component" ]; then echo "a deleted bundle came back"; return 1; fi
}

step "the removal of Echo Chamber" exactly_echo_chamber_goes
step "the removal of VST3 bundles from the Linux folders for everyone" a_vst3_bundle_for_everyone_goes
step "the removal beside a stuck bundle" a_stuck_bundle_is_named_and_stays_whole
step "the removal of 40,000 paths" forty_thousand_paths_go
step "a held removal put back and deleted for good" a_held_removal_comes_back_exactly
echo "PASS: exactly the Echo Chamber and Grain Cloud bundles were removed through pkexec, and a held removal came back exactly"
