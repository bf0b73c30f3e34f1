#!/bin/sh
# The caller's side of the root side, as an ordinary user meets it: the real setuid pkexec run by
# the user nobody, authorized for the program's own action (and nothing else) by a polkit rule, in a
# private root of its own with its own system bus and polkitd, the installed script and engine laid
# over the real folders. What that user does to their end (the pipe, their limits, their own
# bundles, the arguments) stalls no other removal past the file work and makes root touch nothing
# it must not. Usage: user_pkexec_test.sh DRIVER FIXTURES SOURCE BUILD. Needs root (to make the
# private root); skips (exit 77) otherwise.
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

if [ "${1:-}" = --inside ]; then
    stage=$2 prefix=$3 driver=$4 script=$5 fixtures=$6
    [ "$(stat -f -c %T /)" = tmpfs ] || fail "not in a private root"
    # shellcheck source=../support/fixture_bundles.sh.in
    . "$fixtures"
    actions=$(dirname "$policy")
    mount -t overlay overlay -o "lowerdir=$stage$prefix:$prefix" "$prefix" || fail "overlay on $prefix"
    mount -t overlay overlay -o "lowerdir=$stage$actions:$actions" "$actions" || fail "overlay on $actions"
    # The one rule this test adds: nobody may run the program's action, without a password.
    mount -t tmpfs -o mode=0755 rq-rules /etc/polkit-1/rules.d || fail "a rules folder of the test's own"
    cat > /etc/polkit-1/rules.d/50-test.rules <<EOF
polkit.addRule(function(action, subject) {
    if (action.id == "$action_id" && subject.user == "nobody")
        return polkit.Result.YES;
});
EOF
    chmod 0644 /etc/polkit-1/rules.d/50-test.rules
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

    # As nobody, from a folder nobody may read; the environment of an ordinary session.
    as_user() { (cd / && setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin "$@"); }
    chmod 1777 /tmp
    mkdir -p "$vst" "$aax" "$au"
    report=/tmp/report
    # paths_file FILE PATH...: the paths NUL-separated, as the program hands them over.
    paths_file() { f=$1; shift; printf '%s\0' "$@" > "$f"; chmod 0644 "$f"; }
    # reported_all KIND REPORT N: every one of N paths reported KIND, and the report finished.
    reported_all() {
        [ "$(grep -c "^$1	" "$2")" -eq "$3" ] && grep -qx finished "$2"
    }
    # held_id REPORT: the id of the removal that holds the report's bundles.
    held_id() {
        sed -n 's|^held	.*	where=.*/\([^/]*\)/[0-9]*$|\1|p' "$1" | head -n 1
    }
    many() {
        i=0
        while [ $i -lt "$1" ]; do bundle "$vst/Many $i.vst" "Many $i"; echo "$vst/Many $i.vst"; i=$((i + 1)); done
    }

    # 1. Exactly what was asked for goes, for an ordinary user too.
    bundle "$vst/Echo.vst" Echo
    bundle "$aax/Echo.aaxplugin" Echo
    bundle "$au/Echo.component" Echo
    bundle "$au/OtherMaker Reverb.component" "OtherMaker Reverb"
    bundle "$vst/Keep.vst" Keep
    out=$(as_user "$driver" --script "$script" Echo) || { echo "$out"; fail "nobody's removal through pkexec"; }
    echo "$out" | grep -qx "command: /usr/bin/pkexec $script" || { echo "$out"; fail "pkexec ran something else"; }
    for gone in "$vst/Echo.vst" "$aax/Echo.aaxplugin" "$au/Echo.component"; do
        [ ! -e "$gone" ] || fail "$gone is still there"
    done
    echo "ok: nobody removed exactly Echo through pkexec"

    # 2. Another maker's component, and folders of the caller's own, given straight to the script.
    mkdir -p /tmp/victim.vst && echo precious > /tmp/victim.vst/file
    as_user pkexec "$script" "$au/OtherMaker Reverb.component" --folder own /tmp -- /tmp/victim.vst > "$report" 2>&1
    grep -q "^refused	$au/OtherMaker Reverb.component	reason=no-product" "$report" || { cat "$report"; fail "another maker's component was not kept"; }
    grep -q "^refused	/tmp/victim.vst	reason=not-in-folder" "$report" || { cat "$report"; fail "a folder of the caller's own was worked in"; }
    if [ ! -f "$au/OtherMaker Reverb.component/Contents/Info.plist" ] || [ ! -f /tmp/victim.vst/file ]; then
        fail "root touched what it must not"
    fi
    echo "ok: another maker's component and the caller's own folders are refused"

    # 3. A reader that never reads, then a stopped window: a second removal waits for neither.
    # first_removal_began PATH: waits up to a minute until root has taken the first bundle.
    began() {
        i=0
        while [ -e "$1" ]; do
            i=$((i + 1))
            [ $i -le 600 ] || return 1
            sleep 0.1
        done
    }
    # second_removal: nobody's removal of Other.vst, timed; it must be done well within the lock's wait.
    second_removal() {
        bundle "$vst/Other.vst" Other
        start=$(date +%s)
        as_user "$driver" --script "$script" Other > /tmp/second 2>&1 || { cat /tmp/second; return 1; }
        [ ! -e "$vst/Other.vst" ] || return 1
        [ $(($(date +%s) - start)) -lt 15 ] || { echo "the second removal waited $(($(date +%s) - start)) s"; return 1; }
    }
    many 3000 > /tmp/many
    tr '\n' '\0' < /tmp/many > /tmp/many0 && chmod 0644 /tmp/many0
    # The reader waits on a gate of its own and never reads the pipe; opening the gate ends it.
    mkfifo -m 0666 /tmp/gate
    # shellcheck disable=SC2016 # the inner shell expands them
    as_user sh -c 'pkexec "$0" --paths-on-stdin < /tmp/many0 | sh -c "read x < /tmp/gate"' "$script" &
    never=$!
    began "$vst/Many 0.vst" || fail "the first removal did not begin"
    second_removal || fail "a reader that never reads held the second removal up"
    [ -z "$(find "$vst" -maxdepth 1 -name 'Many*' | head -n 1)" ] || fail "the first removal's file work is not done"
    echo > /tmp/gate
    wait "$never"
    echo "ok: a reader that never reads stalled no one else"

    many 3000 | grep -v '^$' > /tmp/many
    # shellcheck disable=SC2016 # the inner shell expands them
    as_user sh -c 'echo $$ > /tmp/window.pid; exec "$0" --script "$1" --paths-from /tmp/many' "$driver" "$script" \
        > /tmp/stopped 2>&1 &
    started=$!
    began "$vst/Many 0.vst" || fail "the stopped window's removal did not begin"
    window=$(cat /tmp/window.pid)
    kill -STOP "$window"
    second_removal || { kill -CONT "$window"; fail "a stopped window held the second removal up"; }
    kill -CONT "$window"
    wait "$started" || { tail -5 /tmp/stopped; fail "the stopped window's removal did not end well once it went on"; }
    grep -q "^3000 paths, 0 not removed$" /tmp/stopped || { tail -5 /tmp/stopped; fail "the stopped window was not told the truth"; }
    echo "ok: a stopped window stalled no one else and was told all once it went on"

    # 4. The caller's limits, priority, processors, umask and descriptors reach pkexec's root: neither
    # the removal, which holds the bundles, nor the deletion of them for good that follows.
    deep="$vst/Deep.vst/Contents"
    bundle "$vst/Deep.vst" Deep
    d=$deep
    for _ in $(seq 1 40); do d="$d/level"; done
    mkdir -p "$d" && : > "$d/file"
    # An engine built with AddressSanitizer cannot start within a small address space at all.
    small_space="ulimit -v 100000 && exec pkexec"
    [ "${RQ_SANITIZED:-0}" = 1 ] && small_space="ulimit -s 64 && exec pkexec"
    # limited START SCRIPT ARG...: the script started as START says, its report in $report. pkexec itself
    # now and then dies of a segmentation fault within a small address space, before it runs anything:
    # such a start, with no line from the script, is tried again.
    limited() {
        how=$1
        shift
        for _ in 1 2 3 4 5; do
            as_user sh -c "$how \"\$0\" \"\$@\" < /tmp/limited" "$@" > "$report" 2>&1 && return 0
            grep -q -e '^removeProduct.sh' -e '	' "$report" && return 1
        done
        return 1
    }
    for start in "ulimit -s 64 && exec pkexec" "ulimit -n 13 && exec pkexec" "$small_space" \
        "ulimit -S -t 1 && exec pkexec" "umask 077 && exec nice -n 19 chrt --idle 0 taskset -c 0 pkexec"; do
        bundle "$vst/Limited.vst" Limited
        paths_file /tmp/limited "$vst/Limited.vst" "$vst/Deep.vst"
        limited "$start" "$script" --paths-on-stdin || true
        reported_all held "$report" 2 || { cat "$report"; fail "started as '$start' not every bundle was held"; }
        id=$(held_id "$report")
        limited "$start" "$script" --delete-held "$id" --paths-on-stdin || true
        reported_all removed "$report" 2 || { cat "$report"; fail "started as '$start' not every held bundle went"; }
        bundle "$vst/Deep.vst" Deep
        mkdir -p "$d" && : > "$d/file"
    done
    rm -rf "$vst/Deep.vst"
    # Descriptor 300, left open by the caller, reaches the engine and is closed there: its other end
    # sees the end while the engine still waits for a lock a root process holds meanwhile.
    bundle "$vst/Fd.vst" Fd
    key="/run/remove-quorvane/$(stat -c '%d-%i' "$vst").lock"
    mkfifo /tmp/left && chmod 0666 /tmp/left
    (umask 077 && exec flock "$key" sleep 8) &
    holder=$!
    sleep 0.5
    # shellcheck disable=SC2016 # python, not the shell, reads these
    as_user python3 -c 'import os, sys; os.dup2(os.open("/tmp/left", os.O_WRONLY), 300); os.execvp("pkexec", ["pkexec"] + sys.argv[1:])' \
        "$script" "$vst/Fd.vst" > "$report" 2>&1 &
    fdrun=$!
    start=$(date +%s)
    timeout 6 cat /tmp/left > /dev/null || fail "descriptor 300 stayed open in the engine"
    [ $(($(date +%s) - start)) -lt 6 ] || fail "descriptor 300 was closed only at the end"
    wait "$holder"
    wait "$fdrun"
    grep -q "^held	$vst/Fd.vst" "$report" || { cat "$report"; fail "the removal with descriptor 300 open"; }
    echo "ok: the caller's limits, priority, processors, umask and descriptor 300 changed nothing"

    # 5. A held bundle the caller owns and keeps filling: its deletion for good is given up within its
    # bound, and it stays held with its Info.plist, to be put back or deleted again.
    bundle "$vst/Filled.vst" Filled
    chown -R 65534:65534 "$vst/Filled.vst"
    as_user pkexec "$script" "$vst/Filled.vst" > "$report" 2>&1
    reported_all held "$report" 1 || { cat "$report"; fail "the bundle to fill was not held"; }
    id=$(held_id "$report")
    filled=$(sed -n 's|^held	.*	where=||p' "$report")
    # As fast as one process can: a folder and a file in it, again and again, from inside the bundle.
    # shellcheck disable=SC2016 # python, not the shell, reads these
    as_user python3 -c 'import os, sys
os.chdir(sys.argv[1])
i = 0
while not os.path.exists("/tmp/stop"):
    try:
        os.mkdir("d%d" % i)
        os.close(os.open("d%d/f" % i, os.O_CREAT | os.O_WRONLY))
    except OSError:
        pass
    i += 1' "$filled/Contents" &
    filler=$!
    # The deletion starts only once the filler is under way: a slow start of it on a busy machine
    # would leave nothing to give up.
    waited=0
    while [ ! -e "$filled/Contents/d100" ] && [ "$waited" -lt 300 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ -e "$filled/Contents/d100" ] || fail "the filler never got going"
    start=$(date +%s)
    as_user pkexec "$script" --delete-held "$id" "$vst/Filled.vst" > "$report" 2>&1
    took=$(($(date +%s) - start))
    : > /tmp/stop
    wait "$filler"
    [ "$took" -lt 30 ] || fail "root kept at it for $took s"
    [ ! -e "$vst/Filled.vst" ] || fail "the filled bundle left its holding folder"
    # Root's deletion may outrun one filler on a busy machine and finish it: that stalls no one either.
    if grep -q "^removed	$vst/Filled.vst" "$report"; then
        [ ! -e "$filled" ] || fail "the filled bundle was reported removed and is still held"
        echo "ok: a held bundle its owner kept filling was deleted all the same within $took s"
    else
        grep -q "^failed	$vst/Filled.vst	.*reason=endless" "$report" || { cat "$report"; fail "the filled bundle was not given up with its reason"; }
        [ -f "$filled/Contents/Info.plist" ] || fail "the filled bundle lost its Info.plist"
        echo "ok: a held bundle its owner kept filling was given up after $took s and stays held"
    fi
    exit 0
fi

[ $# -eq 4 ] || { echo "usage: $0 DRIVER FIXTURES SOURCE BUILD" >&2; exit 2; }
driver=$1 fixtures=$2 source=$3 build=$4
[ "$(id -u)" -eq 0 ] || skip "not root: the private root needs root"
for tool in pkexec pkaction unshare chroot setpriv dbus-daemon chrt taskset flock mkfifo timeout; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# shellcheck source=../support/fixture_bundles.sh.in
. "$fixtures"
[ -n "$polkitd" ] || skip "polkitd is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
script=$(sed -n 's|.*"org.freedesktop.policykit.exec.path">\(.*\)</annotate>.*|\1|p' "$stage$policy")
[ -n "$script" ] || fail "the staged policy names no script"
chmod 755 "$work"
had_library=no
[ -e /Library ] && had_library=yes
sh "$source/tests/support/private_root.sh" -r "$stage" -r "$source" -r "$build" -- \
    sh "$0" --inside "$stage" "$prefix" "$driver" "$script" "$fixtures"
rc=$?
[ $had_library = yes ] || [ ! -e /Library ] || fail "/Library was made on the machine's own root"
[ $rc -eq 0 ] || exit $rc
echo "PASS: an ordinary user's pkexec stalls and breaks no other removal"
