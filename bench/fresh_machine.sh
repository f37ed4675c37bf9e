#!/usr/bin/env bash
# What a new player's machine goes through: a fresh Debian 12 chroot (minimal,
# plus git), a clone of this repository's current branch, then scripts/run
# until the first title frame. Prints the packages, the bytes and the time,
# and what scripts/web and scripts/test would add on top (simulated). Needs
# root and debootstrap; leaves nothing mounted.
#   bench/fresh_machine.sh [ROOT_DIR]    (default /tmp/zendara-fresh)
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
R="${1:-/tmp/zendara-fresh}"
branch="$(git -C "$src" rev-parse --abbrev-ref HEAD)"
cleanup() {
  for m in dev/pts dev proc; do mountpoint -q "$R/$m" && umount "$R/$m"; done
}
trap cleanup EXIT
cleanup
rm -rf "$R"
command -v debootstrap >/dev/null || apt-get install -y -q debootstrap >/dev/null
debootstrap --variant=minbase bookworm "$R" http://deb.debian.org/debian >/dev/null || exit 1
mount -t proc proc "$R/proc"
mount --bind /dev "$R/dev"
mount --bind /dev/pts "$R/dev/pts"
git clone -q --bare -b "$branch" "$src" "$R/src.git"
cat > "$R/etc/apt/sources.list" <<'S'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
S
chroot "$R" /bin/bash -c 'apt-get update -q >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git ca-certificates >/dev/null &&
  apt-get clean'
printf 'wait 1\nshot /tmp/first-title.png\nquit\n' > "$R/tmp/first.txt"
chroot "$R" /bin/bash -c '
export ZENDARA_JOBS=${ZENDARA_JOBS:-4}
start=$(date +%s.%N)
cd /root && git clone -q /src.git zendara && cd zendara
scripts/run --headless --mute --script /tmp/first.txt > /tmp/run.txt 2>&1 || { tail -40 /tmp/run.txt; exit 1; }
end=$(date +%s.%N)
echo "scripts/run: first title frame $(awk -v a=$start -v b=$end "BEGIN{print b-a}") s after git clone"
grep -E "newly installed|Need to get|After this operation" /tmp/run.txt
cd /root/zendara && . scripts/lib/setup.sh
for list in web test; do
  pk=("${ZENDARA_WEB_PACKAGES[@]}")
  [ $list = test ] && pk+=("${ZENDARA_TEST_PACKAGES[@]}")
  apt-get install -s -q --no-install-recommends "${pk[@]}" > /tmp/sim.txt 2>&1
  n=$(grep -c "^Inst " /tmp/sim.txt)
  kib=0
  for p in $(grep "^Inst " /tmp/sim.txt | cut -d" " -f2); do
    s=$(apt-cache show --no-all-versions "$p" | awk "/^Installed-Size:/ {print \$2; exit}")
    kib=$((kib + ${s:-0}))
  done
  bytes=$(apt-get install --print-uris -qq --no-install-recommends "${pk[@]}" | awk "{s+=\$3} END {print s}")
  echo "on top of scripts/run, scripts/$list adds $n packages: $((bytes / 1000000)) MB download, $((kib / 1024)) MiB installed"
done
'
echo "the first frame: $R/tmp/first-title.png"
