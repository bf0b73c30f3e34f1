#!/bin/sh
# Prints where the polkit daemon is installed; fails when it is not.
for p in /usr/lib/polkit-1/polkitd /usr/libexec/polkitd /usr/lib/policykit-1/polkitd; do
    [ -x "$p" ] && { echo "$p"; exit 0; }
done
exit 1
