#!/bin/sh
# Starts (start) or stops (stop) the system D-Bus and polkitd that the real pkexec test needs, when
# they are not running already. Only what this script started is stopped again.
set -u
state=${RQ_SERVICES_STATE:-/tmp/rq-services}


case ${1:-} in
start)
    mkdir -p "$state" /run/dbus
    if [ ! -S /run/dbus/system_bus_socket ] || ! dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1; then
        rm -f /run/dbus/pid /run/dbus/system_bus_socket
        dbus-daemon --system --fork --print-pid > "$state/dbus.pid" || exit 1
    fi
    if ! pgrep -x polkitd >/dev/null 2>&1; then
        p=$("$(dirname "$0")/find-polkitd.sh") || { echo "polkitd not found" >&2; exit 1; }
        nohup "$p" --no-debug > "$state/polkitd.log" 2>&1 &
        echo $! > "$state/polkitd.pid"
        # Wait until polkit answers on the bus.
        i=0
        until dbus-send --system --print-reply --dest=org.freedesktop.PolicyKit1 /org/freedesktop/PolicyKit1/Authority \
              org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; do
            i=$((i + 1)); [ $i -gt 100 ] && { echo "polkitd did not come up" >&2; exit 1; }
            sleep 0.1
        done
    fi
    ;;
stop)
    for s in polkitd dbus; do
        if [ -f "$state/$s.pid" ]; then
            kill "$(cat "$state/$s.pid")" 2>/dev/null
            rm -f "$state/$s.pid"
        fi
    done
    ;;
*)
    echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
