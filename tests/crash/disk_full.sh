#!/usr/bin/env bash
# Saves on a disk that is full and checks that the program reports the write error and leaves
# CONFIG.SYS and AUTOEXEC.BAT unchanged, the profile whole, and no file of its own behind.
#
# The full disk is a small tmpfs mounted in a user namespace, filled to the last page: the Save's
# rewrites work in memory, and the new CONFIG.SYS cannot be written beside the old one as the step
# ends. Where user namespaces are not allowed, that part is skipped. A file size limit below the
# size of CONFIG.SYS (with SIGXFSZ ignored, so that a write fails with EFBIG) stands for a full
# disk everywhere.
#
# usage: disk_full.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
self=$(realpath "$0")
script=$'page Task Settings\ntext 3 5\nmain 990\n'

# Copies the sample boot drive to folder $1.
copy_drive() {
  cp -r "$examples/." "$1/"
  printf '[MW]\r\nEnable Comments=0\r\n' >"$1/MW.INI"
}

# Runs the Save on the boot drive in folder $1, its events into $1.out, its standard error into
# $1.err and its exit status into $1.status, and lists the drive's files before and after it in
# $1.before and $1.after.
save() {
  local status=0
  (cd "$1" && find . | sort >"$1.before")
  (cd "$1" && printf '%s' "$script" | "$program" --script - --drive "C=$1" --profile "$1/MW.INI" \
    --now "2026-12-22 09:05" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT' >"$1.out" 2>"$1.err") || status=$?
  echo "$status" >"$1.status"
  (cd "$1" && find . | sort >"$1.after")
}

# Checks the Save on drive $1 against the sample and the undisturbed Save in $reference: every
# event is an error box or the write of the profile, one of them says $2, the run failed with
# status 1 and printed that box on standard error as the Save's line's, the two files are
# unchanged, the profile is made of whole lines of the old and the new one (the Save stores its
# keys one at a time, and on a full disk some of them cannot be stored), and no other file was
# added.
check() {
  local drive=$1 message=$2 what=$3 failed=0
  if grep -v -P "^write\t" "$drive.out" | grep -q -v -P '^box\tError\t.*\tok$' ||
    ! grep -q -F -x "$(printf 'box\tError\t%s\tok' "$message")" "$drive.out"; then
    echo "disk_full ($what): expected error boxes with \"$message\", got:"
    cat "$drive.out"
    failed=1
  fi
  if [ "$(cat "$drive.status")" -ne 1 ] ||
    ! grep -q -F -x "marrowind: script line 3: $message" "$drive.err"; then
    echo "disk_full ($what): expected status 1 and \"$message\" on standard error, got" \
      "status $(cat "$drive.status"):"
    cat "$drive.err"
    failed=1
  fi
  for file in CONFIG.SYS AUTOEXEC.BAT; do
    cmp -s "$examples/$file" "$drive/$file" || {
      echo "disk_full ($what): $file changed"
      failed=1
    }
  done
  if grep -q -v -x -F -f <(tr -d '\r' <"$reference/MW.INI") -f <(tr -d '\r' <"$reference.ini") \
    <(tr -d '\r' <"$drive/MW.INI"); then
    echo "disk_full ($what): the profile holds lines of neither the old nor the new one"
    failed=1
  fi
  if ! cmp -s "$drive.before" "$drive.after"; then
    echo "disk_full ($what): files added or removed:"
    diff "$drive.before" "$drive.after" || true
    failed=1
  fi
  [ "$failed" -eq 0 ] && echo "disk_full ($what): \"$message\", files unchanged"
  return "$failed"
}

work=${MW_DISK_FULL_WORK:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
reference=$work/reference
if [ ! -d "$reference" ]; then
  mkdir "$reference"
  copy_drive "$reference"
  cp "$reference/MW.INI" "$reference.ini"
  save "$reference"
fi

case ${MW_DISK_FULL_PART:-} in
tmpfs)
  # Inside the user namespace: a tmpfs of 1 MiB, filled but for $MW_FREE bytes.
  drive=$work/tmpfs-$MW_FREE
  mkdir -p "$drive"
  mount -t tmpfs -o size=1m tmpfs "$drive"
  copy_drive "$drive"
  dd if=/dev/zero of="$drive/filler" bs=4096 2>/dev/null || true
  truncate -s "-$MW_FREE" "$drive/filler"
  save "$drive"
  status=0
  check "$drive" "$MW_MESSAGE" "$MW_WHAT" || status=$?
  umount "$drive"
  exit "$status"
  ;;
esac

status=0
drive=$work/fsize
mkdir "$drive"
copy_drive "$drive"
(
  trap '' XFSZ
  ulimit -f 1
  save "$drive"
)
check "$drive" "Unable to save C:\CONFIG.SYS: File too large. Nothing of this change was written." \
  "file size limit of 1 KiB" || status=1

if unshare -rm true 2>/dev/null; then
  export MW_DISK_FULL_WORK=$work MW_DISK_FULL_PART=tmpfs
  MW_FREE=0 MW_WHAT="full tmpfs" \
    MW_MESSAGE="Unable to save C:\CONFIG.SYS: No space left on device. Nothing of this change was written." \
    unshare -rm "$self" "$program" "$examples" || status=1
else
  echo "disk_full: user namespaces are not allowed here: the tmpfs part is skipped"
fi
exit "$status"
