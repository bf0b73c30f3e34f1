#!/bin/sh
# private_root.sh [-r PATH]... [-w PATH]... [-o PATH]... -- COMMAND [ARG]...
#
# Runs COMMAND (as root) in a private mount namespace whose / is a fresh tmpfs: the system's /usr,
# /etc and /var bound read-only, /dev, /proc and /sys bound, an empty /tmp, /run and /root of its
# own, and each PATH bound at the same place (-r read-only, -w writable), or laid over with a
# writable layer of the namespace's own (-o: /usr/bin, say, or /etc, whose files the command may
# then change while the machine's stay as they are). Whatever the command makes on / (the fixed
# plug-in folders under /Library, say) is made in that tmpfs and is gone with the namespace; no other
# process on the machine sees it. COMMAND starts in the caller's working folder when that is bound,
# else in /.
set -eu

if [ "${1:-}" != --inside ]; then
    [ "$(id -u)" -eq 0 ] || { echo "private_root.sh: needs root" >&2; exit 1; }
    # The tmpfs needs a mount point; outside the namespace it stays an empty folder.
    mnt=$(mktemp -d "${TMPDIR:-/tmp}/rq-root.XXXXXX")
    rc=0
    unshare --mount --propagation private sh "$0" --inside "$mnt" "$@" || rc=$?
    rmdir "$mnt"
    exit $rc
fi

root=$2
shift 2
binds=""
while [ $# -gt 0 ]; do
    case $1 in
    -r | -w | -o)
        [ $# -ge 2 ] || { echo "private_root.sh: $1 needs a path" >&2; exit 2; }
        case $2 in
        /*) ;;
        *) echo "private_root.sh: $2 is not an absolute path" >&2; exit 2 ;;
        esac
        [ -e "$2" ] || { echo "private_root.sh: $2 does not exist" >&2; exit 2; }
        # One line each, length first, so that a folder is bound before the folders inside it.
        binds="$binds${#2} $1 $2
"
        shift 2 ;;
    --) shift; break ;;
    *) echo "usage: private_root.sh [-r PATH]... [-w PATH]... [-o PATH]... -- COMMAND [ARG]..." >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] || { echo "private_root.sh: no command" >&2; exit 2; }
cwd=$(pwd)

# bind_at SOURCE ro|rw: SOURCE at the same path inside the new root.
bind_at() {
    if [ -d "$1" ]; then
        mkdir -p "$root$1"
    else
        mkdir -p "$root$(dirname "$1")"
        : > "$root$1"
    fi
    mount --rbind "$1" "$root$1"
    [ "$2" = rw ] || mount -o remount,bind,ro "$root$1"
}

mount -t tmpfs -o mode=0755 rq-root "$root"
# Merged /usr: /bin, /lib and the like are links into it; a system without it has folders there.
for entry in /bin /sbin /lib /lib32 /lib64 /libx32; do
    if [ -L "$entry" ]; then
        ln -s "$(readlink "$entry")" "$root$entry"
    elif [ -d "$entry" ]; then
        bind_at "$entry" ro
    fi
done
for d in /usr /etc /var; do bind_at "$d" ro; done
for d in /dev /proc /sys; do bind_at "$d" rw; done
mount -t tmpfs -o mode=1777 rq-shm "$root/dev/shm"
for d in /tmp /run; do mkdir "$root$d"; done
mount -t tmpfs -o mode=1777 rq-tmp "$root/tmp"
mount -t tmpfs -o mode=0755 rq-run "$root/run"
mkdir -m 0700 "$root/root"

# The writable layers live in a folder of root's alone on the new root's tmpfs.
layers="$root/.rq-layers"
mkdir -m 0700 "$layers"
printf '%s' "$binds" | sort -n | while read -r _ how path; do
    case $how in
    -w) bind_at "$path" rw ;;
    -r) bind_at "$path" ro ;;
    -o)
        [ -d "$path" ] || { echo "private_root.sh: $path is not a folder to lay a layer over" >&2; exit 2; }
        [ -d "$root$path" ] || bind_at "$path" ro
        layer="$layers/$(printf '%s' "$path" | tr / _)"
        mkdir -p "$layer/upper" "$layer/work"
        mount -t overlay rq-layer -o "lowerdir=$root$path,upperdir=$layer/upper,workdir=$layer/work" "$root$path" ;;
    esac
done

export TMPDIR=/tmp
# shellcheck disable=SC2016 # the inner shell expands them
exec chroot "$root" /bin/sh -c 'cd "$1" 2>/dev/null || cd /; shift; exec "$@"' sh "$cwd" "$@"
