#!/bin/bash
# Tries this checkout as a new user would on a minimal Debian: a debootstrap chroot (--variant=minbase), then
# only the README's set-up line, a fresh clone of the committed tree (HEAD) and `make test`. As root. The
# tests run in a network namespace of their own (`unshare -n`, loopback only), so that the chroot's print
# spooler and X display never meet the machine's; what needs the network (packages, PCRE2's source) is
# fetched before. Prints the Wine version, the closing "N passed, N failed" line and the wall time; exits
# with make test's status.
#   scripts/debian-chroot.sh [--suite trixie] [--dir DIR] [--mirror URL] [--reuse]
#     DIR     where the chroot is made (default build/chroot-SUITE); made afresh unless --reuse is given
#             and DIR already holds a finished bootstrap
#   scripts/debian-chroot.sh [--suite ...] [--dir DIR] --run COMMAND
#     runs COMMAND in the clone of an earlier run (/root/inkwarden), with the same mounts and in a network
#     namespace of its own as make test was, e.g. to look into a failure with WINEDEBUG set
#   INKWARDEN_XVFB  the virtual display inside the chroot (default 102)
# Everything it mounts lives in a mount namespace of its own, so the mounts end with the script even when
# it is killed; it also unmounts them itself on exit. Not part of make test: CI stays on the machine's
# own Debian.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

suite=trixie
dir=
mirror=http://deb.debian.org/debian
reuse=false
run=
while [[ $# -gt 0 ]]; do
    case $1 in
    --suite) suite=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --mirror) mirror=$2; shift 2 ;;
    --reuse) reuse=true; shift ;;
    --run) run=$2; reuse=true; shift 2 ;;
    *) echo "usage: scripts/debian-chroot.sh [--suite SUITE] [--dir DIR] [--mirror URL] [--reuse | --run COMMAND]" >&2; exit 2 ;;
    esac
done
dir=${dir:-$root/build/chroot-$suite}
display=${INKWARDEN_XVFB:-102}

[[ $(id -u) -eq 0 ]] || { echo "debian-chroot: must run as root (debootstrap, chroot, mounts)" >&2; exit 1; }

# Into a private mount namespace first: nothing mounted below can outlive the script or show on the machine.
if [[ -z ${INKWARDEN_CHROOT_NAMESPACE:-} ]]; then
    again=(--suite "$suite" --dir "$dir" --mirror "$mirror")
    if [[ -n $run ]]; then again+=(--run "$run"); elif $reuse; then again+=(--reuse); fi
    INKWARDEN_CHROOT_NAMESPACE=1 exec unshare --mount --propagation private -- "$0" "${again[@]}"
fi

say() { echo "debian-chroot: $*"; }

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
}
trap unmount_all EXIT
mount_at() { # mount_at TARGET MOUNT-ARGUMENTS...
    local target=$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

if [[ -n $run && ! -d $dir/root/inkwarden ]]; then
    echo "debian-chroot: --run needs the clone of an earlier run in $dir/root/inkwarden" >&2
    exit 1
fi

# A folder with mounts left in it is never removed: /dev bound into it would go with it.
if ! $reuse || [[ ! -f $dir/.inkwarden-bootstrapped ]]; then
    if [[ -e $dir ]]; then
        if grep -q " $(realpath "$dir")/" /proc/self/mounts; then
            echo "debian-chroot: $dir still has something mounted in it; not removing it" >&2
            exit 1
        fi
        rm -rf --one-file-system "$dir"
    fi
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    say "debootstrap --variant=minbase $suite $dir $mirror"
    debootstrap --variant=minbase "$suite" "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
        { tail -n 20 "$dir.debootstrap.log" >&2; exit 1; }
    touch "$dir/.inkwarden-bootstrapped"
fi

# What Wine, Xvfb and the spooler need; /dev/shm and /tmp are the chroot's own, so that no socket, lock or
# shared-memory object of the machine's Wine or X servers is seen inside.
mount_at "$dir/proc" -t proc proc
mount_at "$dir/sys" -t sysfs sysfs
mount_at "$dir/dev" --bind /dev
mount_at "$dir/dev/pts" --bind /dev/pts
mount_at "$dir/dev/shm" -t tmpfs -o mode=1777 shm
mount_at "$dir/tmp" -t tmpfs -o mode=1777,size=4g tmp
cp -L /etc/resolv.conf "$dir/etc/resolv.conf"

chroot_env=(/usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    LANG=C.UTF-8 TERM=dumb INKWARDEN_XVFB="$display" JOBS="${JOBS:-6}")
in_chroot() { # in_chroot COMMAND: runs a bash command line as root in the chroot, with a clean environment
    chroot "$dir" "${chroot_env[@]}" /bin/bash -c "$1"
}
# offline COMMAND: the same without the network, in a namespace with only the loopback (the spooler listens there)
offline() {
    unshare --net -- /bin/bash -c 'ip link set lo up && exec "$@"' _ chroot "$dir" "${chroot_env[@]}" /bin/bash -c "$1"
}
# The servers the tests leave running in the chroot (cupsd, Xvfb, wineserver) end before the mounts go.
# Wine's own services do not always end on SIGTERM: what is left after a second gets SIGKILL.
chroot_processes() {
    local pid
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        if [[ $(readlink "/proc/$pid/root" 2>/dev/null) == "$(realpath "$dir")" ]]; then echo "$pid"; fi
    done
}
end_chroot_processes() {
    local left
    left=$(chroot_processes)
    [[ -n $left ]] || return 0
    kill $left 2>/dev/null || true
    sleep 1
    left=$(chroot_processes)
    [[ -z $left ]] || kill -9 $left 2>/dev/null || true
    sleep 0.2
}

if [[ -n $run ]]; then
    set +e
    offline "cd /root/inkwarden && $run"
    status=$?
    end_chroot_processes
    exit $status
fi

# The set-up line is taken from README.md as it stands, so that what is tried is what the README says.
setup_line=$(sed -n 's/^    \(apt-get update [^#]*[^ #]\) *\(#.*\)\?$/\1/p' "$root/README.md" | head -n1)
[[ -n $setup_line ]] || { echo "debian-chroot: no set-up line ('    apt-get update ...') in README.md" >&2; exit 1; }
say "the README's set-up line: $setup_line"
in_chroot "export DEBIAN_FRONTEND=noninteractive; $setup_line" >"$dir.setup-line.log" 2>&1 ||
    { tail -n 20 "$dir.setup-line.log" >&2; exit 1; }

# A fresh clone of the committed tree, made by the chroot's own git from the checkout, bound read-only.
mount_at "$dir/mnt/inkwarden-source" --bind "$root"
mount -o remount,bind,ro "$dir/mnt/inkwarden-source"
in_chroot "rm -rf /root/inkwarden && git clone -q /mnt/inkwarden-source /root/inkwarden" ||
    { echo "debian-chroot: git clone in the chroot failed" >&2; exit 1; }
umount "$dir/mnt/inkwarden-source"
unset 'mounted[${#mounted[@]}-1]'
commit=$(in_chroot "git -C /root/inkwarden rev-parse --short HEAD")

# With the network: what make test would fetch, by the project's own scripts (packages, PCRE2's source).
say "fetching packages and PCRE2's source (network)"
in_chroot "cd /root/inkwarden && scripts/setup.sh --packages &&
    scripts/build-pcre2.sh build/pcre2-mingw mingw --fetch-only &&
    scripts/build-pcre2.sh build/pcre2-native native --fetch-only" >"$dir.fetch.log" 2>&1 ||
    { tail -n 30 "$dir.fetch.log" >&2; exit 1; }
wine_version=$(in_chroot "wine --version" 2>/dev/null || echo "unknown")
say "$(. "$dir/etc/os-release" && echo "$PRETTY_NAME"), $wine_version, commit $commit"

# Without it: make test in a network namespace of its own, with only the loopback (the spooler listens there).
say "make test (no network; log: $dir.make-test.log)"
started=$(date +%s)
set +e
offline "cd /root/inkwarden && make test" >"$dir.make-test.log" 2>&1
status=$?
set -e
ended=$(date +%s)
end_chroot_processes
tail -n 3 "$dir.make-test.log"
say "$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$dir.make-test.log" | tail -n1 || echo "no closing line"), $((ended - started)) s, $wine_version, commit $commit"
exit $status
