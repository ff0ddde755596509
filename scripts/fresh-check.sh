#!/usr/bin/env bash
# Runs the README's commands and the Windows build as on a new Debian 12 machine where nothing was installed by
# hand: each check gets a fresh minimal Debian 12 root (debootstrap --variant=minbase) with git and nothing else,
# a clean clone of the current commit in it, and runs there as root in the C locale, the way a new user would.
#
# Usage: scripts/fresh-check.sh [--keep] [test|run|windows]...   (default: test run windows, a root each)
#   test     scripts/test.sh
#   run      scripts/run.sh, headless (QT_QPA_PLATFORM=offscreen): passes when the editor it builds and starts is
#            still running 15 seconds later
#   windows  scripts/windows.sh, with Qt for Windows bind-mounted read-only from this machine's cache (building
#            it takes most of an hour); refuses to start without it
#   --keep   leaves each root in place (its mounts undone) for a look inside
#   --wait-qt  while scripts/windows.sh qt is still building Qt for Windows, makes the root and waits for the
#            build to finish before the Windows check starts in it
# Only committed work is checked. Needs root (mounts and chroot) and installs debootstrap when it is missing.
# Environment: FRESH_ROOTS    where the roots are made (default build/fresh; each is removed after its check)
#              FRESH_MIRROR   the Debian mirror, when this machine's apt sources name none for bookworm
#              TARROWBY_QT_WINDOWS   this machine's Qt for Windows cache (as for scripts/windows.sh)
set -Eeuo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
. scripts/windows/common.sh

release=bookworm
roots="$(realpath -m "${FRESH_ROOTS:-$repo/build/fresh}")"
keep=0
wait_qt=0
checks=()
for arg in "$@"; do
    case "$arg" in
    --keep) keep=1 ;;
    --wait-qt) wait_qt=1 ;;
    test | run | windows) checks+=("$arg") ;;
    *)
        echo "usage: $0 [--keep] [--wait-qt] [test|run|windows]..." >&2
        exit 2
        ;;
    esac
done
[ ${#checks[@]} -gt 0 ] || checks=(test run windows)

check=""
say() { echo "fresh-check: ${check:+$check: }$*"; }
fail() {
    echo "fresh-check: ${check:+$check: }$*" >&2
    exit 1
}
# Each phase says what it does; a failure names the phase and the command that failed, whose output is above.
phase=starting
phase() {
    phase="$1"
    say "$phase"
}
on_error() {
    local status=$?
    [ "$BASH_SUBSHELL" -eq 0 ] || return 0
    echo "fresh-check: ${check:+$check: }$phase failed: \`$BASH_COMMAND\` exited $status" >&2
}
trap on_error ERR

[ "$(id -u)" -eq 0 ] || fail "needs root for debootstrap, mounts and chroot (run it with sudo)"
if ! command -v debootstrap >/dev/null; then
    phase "installing debootstrap"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends debootstrap
fi
# scripts/windows.sh qt writes this last.
qt_done="$TARROWBY_QT_WINDOWS/share/tarrowby/qt-source.txt"
if [[ " ${checks[*]} " == *" windows "* ]] && [ ! -f "$qt_done" ] &&
    ! { [ "$wait_qt" -eq 1 ] && [ -d "$tarrowby_cache/qt6-mingw64-work" ]; }; then
    fail "no Qt for Windows in $TARROWBY_QT_WINDOWS: run scripts/windows.sh qt once first (about 40 minutes)"
fi
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    say "uncommitted changes are not checked, only commit $(git rev-parse --short HEAD)"

# The fresh root's apt sources: this machine's entries for the release, without its third-party ones.
if [ -n "${FRESH_MIRROR:-}" ]; then
    mirror="$FRESH_MIRROR"
    sources="deb $mirror $release main"
else
    sources="$(apt_source_lines deb "$release")"
    mirror="$(printf '%s\n' "$sources" | sed 's/\[[^]]*\] //' | awk -v r="$release" '$3 == r { print $2; exit }')"
    [ -n "$mirror" ] || fail "this machine's apt sources name no mirror for $release: set FRESH_MIRROR"
fi

root=""
tmp=""
# Ends what still runs in the root, each process by its id, undoes the mounts, and removes the root only when
# nothing is mounted in it any more.
cleanup() {
    if [ -n "$root" ] && [ -d "$root" ]; then
        local pid pids=() target
        for pid in /proc/[0-9]*; do
            [ "$(readlink "$pid/root" 2>/dev/null)" != "$root" ] || pids+=("${pid#/proc/}")
        done
        if [ ${#pids[@]} -gt 0 ]; then
            say "ending what still runs in the root: ${pids[*]}"
            kill "${pids[@]}" 2>/dev/null || true # some may have ended meanwhile
            sleep 2
            for pid in "${pids[@]}"; do
                if [ -d "/proc/$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
            done
            sleep 1
        fi
        # The deepest first.
        while read -r target; do
            umount -l "$target" || echo "fresh-check: could not unmount $target" >&2
        done < <(awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r)
        if awk -v r="$root/" 'index($2, r) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
            echo "fresh-check: mounts are left under $root; it is not removed" >&2
        elif [ "$keep" -eq 0 ]; then
            rm -rf --one-file-system "$root"
        else
            say "the root is kept: $root"
        fi
    fi
    root=""
    [ -z "$tmp" ] || rm -rf "$tmp"
    tmp=""
}
bundle=""
trap 'cleanup; [ -z "$bundle" ] || rm -f "$bundle"' EXIT

# No LANG or LC_*: the C locale, as a bare root or a minimal CI image has it. The scripts must work there too.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" TMPDIR="$tmp" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

check_in_root() {
    local started=$SECONDS log
    [ ! -e "$roots/$check" ] || fail "$roots/$check is in the way (left by a --keep run?): remove it first"
    root="$roots/$check"
    mkdir -p "$root"

    phase "debootstrap --variant=minbase $release from $mirror"
    log="$roots/$check-debootstrap.log"
    if ! debootstrap --variant=minbase "$release" "$root" "$mirror" >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        fail "debootstrap failed (its log: $log)"
    fi
    rm -f "$log"
    printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf"

    phase "mounting /proc, /sys, /dev and /tmp in the root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    # This machine's /tmp: an X server started in the root sees the displays taken outside it. Scratch files go to
    # a folder of the check's own.
    mount --bind /tmp "$root/tmp"
    mount --make-slave "$root/tmp"
    tmp="$(mktemp -d /tmp/tarrowby-fresh-"$check".XXXXXX)"

    local packages=(git)
    grep -q 'https://' "$root/etc/apt/sources.list" && packages+=(ca-certificates)
    phase "installing ${packages[*]} in the root"
    in_root apt-get update -qq
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" \
        >/dev/null

    phase "cloning commit ${commit:0:12} in the root"
    cp "$bundle" "$root/root/tarrowby.bundle"
    in_root git -c advice.detachedHead=false clone -q /root/tarrowby.bundle /root/tarrowby
    [ "$(in_root git -C /root/tarrowby rev-parse HEAD)" = "$commit" ] || fail "the clone is not at $commit"

    case "$check" in
    test)
        phase "scripts/test.sh"
        in_root bash -c 'cd /root/tarrowby && scripts/test.sh'
        ;;
    run)
        phase "scripts/run.sh, headless"
        # run.sh ends by turning into the editor: the check waits for that, lets it run a while, then ends it.
        in_root bash -c '
            cd /root/tarrowby
            QT_QPA_PLATFORM=offscreen scripts/run.sh &
            pid=$!
            editor="$PWD/build/dev/src/app/tarrowby"
            while [ "$(readlink /proc/$pid/exe)" != "$editor" ]; do
                if ! kill -0 $pid 2>/dev/null; then
                    wait $pid && status=0 || status=$?
                    echo "scripts/run.sh ended with status $status before the editor started" >&2
                    exit 1
                fi
                sleep 1
            done
            sleep 15
            if ! kill -0 $pid 2>/dev/null; then
                wait $pid && status=0 || status=$?
                echo "the editor ended with status $status within 15 seconds of starting" >&2
                exit 1
            fi
            kill $pid
            echo "the editor started and was still running 15 seconds later"'
        ;;
    windows)
        if [ ! -f "$qt_done" ]; then
            phase "waiting for scripts/windows.sh qt to finish Qt for Windows in $TARROWBY_QT_WINDOWS"
            while [ ! -f "$qt_done" ]; do
                [ -d "$tarrowby_cache/qt6-mingw64-work" ] || [ -f "$qt_done" ] ||
                    fail "the build of Qt for Windows ended without finishing"
                sleep 20
            done
        fi
        local qt_in_root="$root/root/.cache/tarrowby/qt6-mingw64"
        mkdir -p "$qt_in_root"
        mount --bind "$TARROWBY_QT_WINDOWS" "$qt_in_root"
        mount -o remount,bind,ro "$qt_in_root"
        phase "scripts/windows.sh, with Qt for Windows from $TARROWBY_QT_WINDOWS (read-only)"
        in_root bash -c 'cd /root/tarrowby && scripts/windows.sh'
        ;;
    esac
    say "passed in a fresh $release root in $((SECONDS - started)) s"
}

mkdir -p "$roots"
# The commit at the start is the one every check clones, whatever is committed meanwhile.
bundle="$(mktemp "$roots/tarrowby.XXXXXX.bundle")"
git bundle create -q "$bundle" HEAD
commit="$(git bundle list-heads "$bundle" HEAD | cut -d' ' -f1)"
for check in "${checks[@]}"; do
    check_in_root
    cleanup
done
check=""
say "passed: ${checks[*]}"
