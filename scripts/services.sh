#!/bin/sh
# The system D-Bus and polkitd that the real pkexec test needs, shared with whatever else runs on the
# machine.
#   services.sh start [STATE]  starts each of the two only when none answers, notes what it started in
#                              the folder STATE (made when not given) and prints that folder.
#   services.sh stop STATE     stops what that start started, and nothing else.
# Starts and stops on one machine take turns, so two of them never both find no bus and start two.
set -u
usage() { echo "usage: $0 start [STATE] | stop STATE" >&2; exit 2; }

bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1
}
# Asked of the bus, so that asking does not start a polkitd through bus activation.
polkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.PolicyKit1 >/dev/null 2>&1
}
# A process's start time: with its id, it names the process, so a reused id is never stopped.
started_at() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20; }
# wait_for CONDITION: polls it for up to 10 s.
wait_for() {
    i=0
    until "$1"; do
        i=$((i + 1))
        [ $i -le 100 ] || return 1
        sleep 0.1
    done
}
# Gone, or ended and not yet reaped.
gone() { st=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1); [ -z "$st" ] || [ "$st" = Z ]; }

mkdir -p /run/dbus
exec 9< /run/dbus
flock 9

case ${1:-} in
start)
    [ $# -le 2 ] || usage
    if [ -n "${2:-}" ]; then
        state=$2
        mkdir -p "$state" || exit 1
    else
        state=$(mktemp -d "${TMPDIR:-/tmp}/rq-services.XXXXXX") || exit 1
        : > "$state/made-here"
    fi
    if ! bus_answers; then
        # A bus that no longer answers leaves its pid file and socket behind.
        rm -f /run/dbus/pid /run/dbus/system_bus_socket
        pid=$(dbus-daemon --system --fork --print-pid 9<&-) || { echo "dbus-daemon did not start" >&2; exit 1; }
        echo "$pid $(started_at "$pid")" > "$state/dbus"
        wait_for bus_answers || { echo "the system bus did not come up" >&2; exit 1; }
    fi
    if ! polkit_answers; then
        p=$("$(dirname "$0")/find-polkitd.sh") || { echo "polkitd not found" >&2; exit 1; }
        nohup "$p" --no-debug > "$state/polkitd.log" 2>&1 < /dev/null 9<&- &
        echo "$! $(started_at $!)" > "$state/polkitd"
        wait_for polkit_answers || { echo "polkitd did not come up (see $state/polkitd.log)" >&2; exit 1; }
    fi
    echo "$state"
    ;;
stop)
    [ $# -eq 2 ] || usage
    state=$2
    for s in polkitd dbus; do
        [ -f "$state/$s" ] || continue
        read -r pid start < "$state/$s"
        if [ -n "$start" ] && [ "$(started_at "$pid")" = "$start" ]; then
            kill "$pid" 2>/dev/null
            wait_for gone || echo "$s ($pid) did not stop" >&2
        fi
        rm -f "$state/$s"
    done
    [ ! -f "$state/made-here" ] || rm -rf "$state"
    ;;
*)
    usage ;;
esac
