#!/bin/sh
# The command line as an ordinary user would run it, in a private root of its own
# (tests/support/private_root.sh) whose fixed plug-in folders, /etc and /usr/bin are the test's:
#   counting: a stand-in for pkexec that counts its calls and what they carry: once for the bundles
#             for everyone, never for the user's own; and --list with no display server;
#   real:     the real pkexec, with a system bus and polkitd of the private root's own and a known
#             root password, answered in the terminal through the text agent the program starts.
# Usage: as_user_test.sh counting|real PROGRAM FIXTURES SOURCE BUILD. Needs root; skips (exit 77)
# otherwise.
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

user=rqtest
home=/home/$user

if [ "${1:-}" != --inside ]; then
    [ $# -eq 5 ] || { echo "usage: $0 counting|real PROGRAM FIXTURES SOURCE BUILD" >&2; exit 2; }
    mode=$1 program=$2 fixtures=$3 source=$4 build=$5
    [ "$(id -u)" -eq 0 ] || skip "not root: the private root and the user's account need root"
    for tool in unshare chroot useradd python3; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    if [ "$mode" = real ]; then
        for tool in dbus-daemon pkexec pkttyagent pkaction chpasswd; do
            command -v "$tool" >/dev/null || skip "$tool is not installed"
        done
    fi
    had_library=no
    [ -e /Library ] && had_library=yes
    # Ended well before the test's own time runs out, so that what it started is stopped too.
    timeout 240 sh "$source/tests/support/private_root.sh" -r "$source" -r "$build" -o /usr/bin -o /etc -o /var -- \
        sh "$0" --inside "$mode" "$program" "$fixtures" "$source"
    rc=$?
    [ $had_library = yes ] || [ ! -e /Library ] || fail "/Library was made on the machine's own root"
    exit $rc
fi

mode=$2 program=$3 fixtures=$4 source=$5
[ "$(stat -f -c %T /)" = tmpfs ] || fail "not in a private root"
# shellcheck source=../support/fixture_bundles.sh.in
. "$fixtures"
mkdir -p /home
useradd -m -d "$home" -s /bin/sh "$user" || fail "the user's account"
schema=$(dirname "$program")/../share/remove-quorvane/remove-quorvane.schema.json
log=/tmp/run.log

# as_user [PROMPT ANSWER]... -- ARG...: the program as the user on a terminal, answering prompts.
as_user() {
    python3 "$source/tests/cli/answer_on_terminal.py" "$user" "$@" > "$log" 2>&1
}

# Everyone's bundle in the fixed VST folder, the user's own in their CLAP folder.
fixtures() {
    rm -rf /Library "$home/.clap"
    mkdir -p "$vst"
    bundle "$vst/Echo.vst" "Echo Chamber"
    bundle "$vst/Tape.vst" "Tape Drift"
    mkdir -p "$home/.clap/Quorvane"
    echo plugin > "$home/.clap/Quorvane/Bass Anchor.clap"
    chown -R "$user:" "$home/.clap"
}

counting() {
    calls=/tmp/pkexec-calls
    cat > /usr/bin/pkexec <<'EOF'
#!/bin/sh
# A stand-in for pkexec: notes each call and what it carries (its arguments and the paths on its
# standard input), then runs the command as its caller.
input=$(mktemp)
cat > "$input"
{ printf '%s ' "$*"; tr '\0' ' ' < "$input"; echo; } >> /tmp/pkexec-calls
exec "$@" < "$input"
EOF
    chmod 755 /usr/bin/pkexec

    fixtures
    # With no display server, as the user: everything listed, as JSON the schema admits.
    python3 "$source/tests/cli/answer_on_terminal.py" "$user" -- /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY \
        -u QT_QPA_PLATFORM "$program" --list --json > /tmp/list.json 2>/tmp/list.err || { cat /tmp/list.err; fail "--list as the user"; }
    tr -d '\r' < /tmp/list.json | python3 "$source/tests/cli/validate_json.py" "$schema" \
        || fail "--list --json is not what the schema says"
    for name in "Echo Chamber" "Tape Drift" "Bass Anchor"; do
        grep -q "\"name\":\"$name\"" /tmp/list.json || fail "--list as the user lacks $name"
    done

    : > "$calls" && chmod 666 "$calls"  # the stand-in runs as the user
    as_user -- "$program" --remove "Bass Anchor" --yes || { cat "$log"; fail "the user's own removal"; }
    [ ! -s "$calls" ] || fail "pkexec ran for the user's own bundle: $(cat "$calls")"
    [ ! -e "$home/.clap/Quorvane/Bass Anchor.clap" ] || fail "the user's own bundle stayed"

    fixtures
    : > "$calls" && chmod 666 "$calls"  # the stand-in runs as the user
    as_user "[y/N]" y -- "$program" --remove "Echo Chamber" "Tape Drift" "Bass Anchor"
    [ "$(wc -l < "$calls")" -eq 1 ] || { cat "$log"; fail "pkexec ran $(wc -l < "$calls") times for one removal: $(cat "$calls")"; }
    for bundle in "$vst/Echo.vst" "$vst/Tape.vst"; do
        grep -q "$bundle" "$calls" || fail "pkexec was not handed $bundle: $(cat "$calls")"
    done
    ! grep -q "Bass Anchor" "$calls" || fail "pkexec was handed the user's own bundle: $(cat "$calls")"
    [ ! -e "$home/.clap/Quorvane/Bass Anchor.clap" ] || fail "the user's own bundle stayed beside everyone's"
    echo "ok: pkexec once for everyone's bundles, never for the user's own"
}

real() {
    mkdir -p /run/dbus
    dbus_pid=$(dbus-daemon --system --fork --nopidfile --print-pid) || fail "the private system bus did not start"
    "$polkitd" --no-debug > /tmp/polkitd.log 2>&1 &
    polkitd_pid=$!
    trap 'kill $polkitd_pid $dbus_pid 2>/dev/null' EXIT
    trap 'exit 1' INT TERM
    password=quorvane-test
    echo "root:$password" | chpasswd || fail "root's password"
    # The administrator polkit asks for is root, whatever groups this system's rules name.
    mkdir -p /etc/polkit-1/rules.d
    echo 'polkit.addAdminRule(function(action, subject) { return ["unix-user:0"]; });' \
        > /etc/polkit-1/rules.d/00-root-is-the-administrator.rules
    i=0
    until pkaction --action-id org.freedesktop.policykit.exec > /dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 100 ] || { cat /tmp/polkitd.log; fail "the private polkitd does not answer"; }
        sleep 0.1
    done

    fixtures
    as_user "[y/N]" y "Password:" "$password" -- "$program" --remove "Echo Chamber" "Bass Anchor" \
        || { cat "$log"; fail "the removal with the right password"; }
    grep -q "AUTHENTICATION COMPLETE" "$log" || { cat "$log"; fail "the text agent did not ask"; }
    [ ! -e "$vst/Echo.vst" ] || { cat "$log"; fail "everyone's bundle stayed"; }
    [ ! -e "$home/.clap/Quorvane/Bass Anchor.clap" ] || { cat "$log"; fail "the user's own bundle stayed"; }
    [ -e "$vst/Tape.vst" ] || fail "a bundle not asked for went"

    fixtures
    as_user "Password:" wrong-password -- "$program" --remove "Echo Chamber" "Bass Anchor" --yes --json
    rc=$?
    [ $rc -eq 3 ] || { cat "$log"; fail "a refused password gave status $rc, not 3"; }
    for kept in "$vst/Echo.vst" "$home/.clap/Quorvane/Bass Anchor.clap"; do
        [ -e "$kept" ] || { cat "$log"; fail "$kept went without the password"; }
    done
    grep '^{' "$log" | tr -d '\r' | python3 "$source/tests/cli/validate_json.py" "$schema" \
        || { cat "$log"; fail "the refusal's JSON is not what the schema says"; }
    echo "ok: the real pkexec asked in the terminal, removed with the password and nothing without it"
}

case $mode in
counting) counting ;;
real) real ;;
*) fail "no mode $mode" ;;
esac
