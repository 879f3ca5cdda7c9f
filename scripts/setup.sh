#!/usr/bin/env bash
# Installs what building and testing kivoverify needs on a Debian machine:
# the i386 architecture, a multilib compiler, the 32-bit development packages (the
# PostgreSQL client library among them) and a PostgreSQL server, 64-bit as any server, for
# server encyclopedias and their tests.
# Safe to run again: it does nothing (and says nothing) when all is present.
set -euo pipefail

packages=(
  cmake
  g++-multilib
  libsqlite3-dev:i386
  libgtest-dev:i386
  libinih-dev:i386
  libssl-dev:i386
  libpq-dev:i386
  libjs-chart.js
  nlohmann-json3-dev
  postgresql
  python3-jsonschema
  time
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}" >/dev/null
elif [ -n "${need_update:-}" ]; then
  as_root apt-get update -qq
fi

# Some kernels run no 32-bit x86 programs (no IA-32 emulation). There, 32-bit programs run
# under QEMU's user-mode emulator, registered with the kernel so that they start as usual.
runs_32bit() {
  local probe
  probe=$(mktemp)
  echo 'int main(void){return 0;}' | gcc -m32 -x c - -o "$probe" 2>/dev/null && "$probe" 2>/dev/null
  local rc=$?
  rm -f "$probe"
  return $rc
}

if ! runs_32bit; then
  if ! dpkg-query -W -f='${Status}' qemu-user 2>/dev/null | grep -q "install ok installed"; then
    echo "setup: this kernel runs no 32-bit programs; installing qemu-user"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq qemu-user >/dev/null
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e "$binfmt/register" ] || as_root mount -t binfmt_misc binfmt_misc "$binfmt"
  if [ ! -e "$binfmt/kivo-i386" ]; then
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":kivo-i386:M::${magic}:${mask}:/usr/bin/qemu-i386:F" | as_root tee "$binfmt/register" >/dev/null
  fi
  runs_32bit || { echo "setup: 32-bit programs still do not run" >&2; exit 1; }
fi
