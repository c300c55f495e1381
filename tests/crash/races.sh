#!/usr/bin/env bash
# Races with other programs and other instances, each repeated a bounded number of times:
# - two and four instances Save different statements of the same files at once: every edit
#   survives, and the files are whole (every line ends in CR LF) with nothing left beside them;
# - another program keeps planting symbolic links, to a file of another owner, at every name a
#   Save creates (the temporary files and the new versions beside the files): that file is never
#   touched, and CONFIG.SYS stays a regular file, old or new.
#
# usage: races.sh PROGRAM EXAMPLES_FOLDER [ROUNDS]
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
rounds=${3:-10}
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d)
attacker=
# Stops the planting of links and waits for it, so that nothing is planted any more.
stop_attacker() {
  [ -n "$attacker" ] || return 0
  touch "$work/stop"
  wait "$attacker" 2>/dev/null || true
  attacker=
}
cleanup() {
  stop_attacker
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
  echo "races: $*" >&2
  failed=1
}

# Makes folder $1 a fresh copy of the sample boot drive, with the comments dialog off.
fresh_drive() {
  rm -rf "$1"
  cp -r "$examples" "$1"
  printf '[MW]\r\nEnable Comments=0\r\n' >"$1/MW.INI"
}

# Runs the script on standard input against the drive in folder $1.
run() {
  (cd "$1" && "$program" --script - --drive "C=$1" --profile "$1/MW.INI" \
    --now "2026-12-22 09:05" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT' >/dev/null 2>&1)
}

# The edits of the instances, one statement each, and the line each leaves in its file.
edits=(
  $'page System\ntext 3 41\nmain 990\n'
  $'page Task Settings\ntext 3 5\nmain 990\n'
  $'page DOS Settings\ntext 4 $p$g$g\nmain 990\n'
  $'page FAT Cache\ntext 5 512\nmain 990\n'
)
lines=("CONFIG.SYS:BUFFERS=41" "CONFIG.SYS:MAXWAIT=5" 'AUTOEXEC.BAT:PROMPT $p$g$g'
  "CONFIG.SYS:DISKCACHE=512,LW,32,AC:C")
names=$(cd "$examples" && find . -mindepth 1 | sort)

for instances in 2 4; do
  for ((round = 1; round <= rounds; ++round)); do
    drive=$work/instances-$instances-$round
    fresh_drive "$drive"
    pids=()
    for ((i = 0; i < instances; ++i)); do
      run "$drive" <<<"${edits[i]}" &
      pids+=($!)
    done
    wait "${pids[@]}"
    for ((i = 0; i < instances; ++i)); do
      grep -q -x -F "${lines[i]#*:}"$'\r' "$drive/${lines[i]%%:*}" ||
        fail "$instances instances, round $round: ${lines[i]} was lost"
    done
    for file in CONFIG.SYS AUTOEXEC.BAT; do
      if grep -q -v $'\r$' "$drive/$file"; then fail "$instances instances, round $round: $file torn"; fi
    done
    [ "$(cd "$drive" && find . -mindepth 1 ! -name MW.INI | sort)" = "$names" ] ||
      fail "$instances instances, round $round: files left beside the drive's"
    rm -rf "$drive"
  done
done

# The victim belongs to another user where the test runs as root.
drive=$work/links
fresh_drive "$drive"
victim=$work/victim
printf 'not yours\n' >"$victim"
[ "$(id -u)" -ne 0 ] || chown nobody "$victim" 2>/dev/null || true
victim_state=$(stat -c '%u %s %Y' "$victim")
(
  cd "$drive"
  while [ ! -e "$work/stop" ]; do
    for name in '~CONFIG.TMP' '~AUTOEXE.TMP'; do ln -sfn "$victim" "$name" 2>/dev/null || true; done
    for pid in $(pgrep -f "$program" 2>/dev/null); do
      for ((n = 0; n < 8; ++n)); do
        for file in CONFIG.SYS AUTOEXEC.BAT MW.INI; do
          ln -sn "$victim" ".$file.new-$pid-$n" 2>/dev/null || true
          ln -sn "$victim" ".$file.change-$pid-$n" 2>/dev/null || true
        done
      done
    done
  done
) &
attacker=$!
for ((round = 1; round <= rounds; ++round)); do
  run "$drive" <<<"${edits[round % 4]}" || true
  [ -L "$drive/CONFIG.SYS" ] && fail "planted links, round $round: CONFIG.SYS became a link"
  [ "$(cat "$victim")" = "not yours" ] && [ "$(stat -c '%u %s %Y' "$victim")" = "$victim_state" ] ||
    fail "planted links, round $round: the other owner's file was touched"
done
stop_attacker

[ "$failed" -eq 0 ] || exit 1
echo "races: $rounds rounds each of 2 and of 4 instances saving different statements at once" \
  "(every edit survived, no file torn or left behind), and $rounds Saves among planted links" \
  "(the other owner's file untouched)"
