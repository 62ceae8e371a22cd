#!/usr/bin/env bash
# unit_sandbox.sh UNIT -- COMMAND...: runs COMMAND (as root, with the descriptors it
# is given) the way the systemd service UNIT would run it, on a machine where systemd
# is not the init and cannot: in mount, network, IPC and host-name namespaces of its
# own, with the service's view of the files rebuilt by hand, then as its user and
# group with no capabilities and no new privileges. Imitated: ReadWritePaths=,
# ProtectSystem=strict (every other mount read-only, /proc/sys and /sys with it),
# InaccessiblePaths= (directories), ProtectHome=, PrivateTmp=, PrivateDevices=,
# PrivateNetwork=, PrivateIPC=, ProtectHostname=, ProtectProc=invisible with
# ProcSubset=pid, User=, Group=, SupplementaryGroups=, UMask=, NoNewPrivileges=,
# CapabilityBoundingSet= (empty). Not imitated: the system-call and
# address-family filters (the nginx test compares the calls the program makes with
# them instead) and the kernel-side switches (MemoryDenyWriteExecute=,
# LockPersonality=, RestrictRealtime=, RestrictSUIDSGID=, RestrictNamespaces=, ...),
# which forbid calls the program never makes.
set -euo pipefail
unit=$1
shift
[ "${1:-}" = -- ] && shift
program=$1
# Read now: the unit may lie where the sandbox hides.
unit_text=$(cat "$unit")
setting() { sed -n "s/^$1=//p" <<<"$unit_text" | tail -n 1; }
# hides_ours DIR: whether a private DIR would hide the unit, the program or a writable
# directory (a build inside /tmp or a home directory), which the real service, installed
# under /usr and /var, never has there. Such a DIR is left as it is, and said so.
hides_ours() {
  local path
  for path in "$unit" "$(command -v "$program")" $(setting ReadWritePaths); do
    path=${path#-}
    case $(realpath -m "$path") in "$1"/*)
      echo "unit_sandbox.sh: $1 is left visible: it holds $path" >&2
      return 0 ;;
    esac
  done
  return 1
}

if [ -z "${KORVELIN_SANDBOX_NAMESPACES:-}" ]; then
  namespaces=(--mount)
  [ "$(setting PrivateNetwork)" = yes ] && namespaces+=(--net)
  [ "$(setting PrivateIPC)" = yes ] && namespaces+=(--ipc)
  [ "$(setting ProtectHostname)" = yes ] && namespaces+=(--uts)
  KORVELIN_SANDBOX_NAMESPACES=1 exec unshare "${namespaces[@]}" -- "$0" "$unit" -- "$@"
fi
unset KORVELIN_SANDBOX_NAMESPACES
mount --make-rprivate /

# The writable directories become mounts of their own, so that they can be made
# writable again once every mount is read-only. A path with "-" before it may be missing.
writable=()
for path in $(setting ReadWritePaths); do
  path=${path#-}
  [ -d "$path" ] || continue
  mount --bind "$path" "$path"
  writable+=("$path")
done
[ "$(setting ProtectSystem)" = strict ] || { echo "unit_sandbox.sh: ProtectSystem=strict expected" >&2; exit 1; }
# Each remount changes one mount only, so their order does not matter.
findmnt -rn -o TARGET | while read -r target; do
  mount -o remount,bind,ro "$target" 2>/dev/null || true
done
for path in "${writable[@]}"; do mount -o remount,bind,rw "$path"; done
# An inaccessible directory: an empty one nobody may enter, mounted over it.
for path in $(setting InaccessiblePaths); do
  path=${path#-}
  if [ -d "$path" ]; then mount -t tmpfs -o ro,mode=000,nosuid,nodev,noexec tmpfs "$path"; fi
done

if [ "$(setting PrivateTmp)" = yes ]; then
  for dir in /tmp /var/tmp; do
    hides_ours "$dir" || mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$dir"
  done
fi
if [ "$(setting ProtectHome)" = yes ]; then
  for dir in /home /root /run/user; do
    [ -d "$dir" ] && ! hides_ours "$dir" && mount -t tmpfs -o ro,mode=000 tmpfs "$dir"
  done
fi
if [ "$(setting PrivateDevices)" = yes ]; then
  # A /dev with the harmless character devices only.
  mount -t tmpfs -o mode=0755,nosuid,noexec tmpfs /dev
  while read -r node major minor; do
    mknod -m 0666 "/dev/$node" c "$major" "$minor"
  done <<<$'null 1 3\nzero 1 5\nfull 1 7\nrandom 1 8\nurandom 1 9\ntty 5 0'
  mkdir /dev/shm && mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm
  ln -s /proc/self/fd /dev/fd
  ln -s /proc/self/fd/0 /dev/stdin
  ln -s /proc/self/fd/1 /dev/stdout
  ln -s /proc/self/fd/2 /dev/stderr
fi
if [ "$(setting ProtectProc)" = invisible ]; then
  options=hidepid=invisible
  [ "$(setting ProcSubset)" = pid ] && options+=,subset=pid
  mount -t proc -o "$options,nosuid,nodev,noexec" proc /proc
fi

# The user's own groups, and SupplementaryGroups= besides.
user=$(setting User)
extra=$(setting SupplementaryGroups)
groups=$(id -Gn "$user" | tr ' ' ,)${extra:+,${extra// /,}}
privileges=(--reuid="$user" --regid="$(setting Group)" --groups="$groups")
[ "$(setting NoNewPrivileges)" = yes ] && privileges+=(--no-new-privs)
if grep -q '^CapabilityBoundingSet=$' <<<"$unit_text"; then
  privileges+=(--bounding-set=-all --inh-caps=-all)
fi
[ -z "$(setting UMask)" ] || umask "$(setting UMask)"
exec setpriv "${privileges[@]}" -- "$@"
