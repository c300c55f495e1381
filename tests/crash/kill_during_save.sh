#!/usr/bin/env bash
# Kills the program at each file system call of a Save in turn, then at random moments, and checks
# after every kill that CONFIG.SYS, AUTOEXEC.BAT, the profile and the backups are each a whole
# version: the one before the Save, the one after it, or one that a complete step of the Save left.
#
# usage: kill_during_save.sh PROGRAM EXAMPLES_FOLDER [RANDOM_KILLS]
# Exit status 77 (skipped) when strace is missing or tracing is not permitted.
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
random_kills=${3:-100}
script=$(dirname "$(realpath "$0")")/save.script

skip() {
  echo "kill_during_save: skipped: $*"
  exit 77
}
command -v strace >/dev/null || skip "strace is not installed"
strace -f -qq -o /dev/null true 2>/dev/null || skip "tracing processes (ptrace) is not permitted"

# A program built with the sanitizers cannot check for leaks under ptrace; the other checks stay.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
watched=(CONFIG.SYS AUTOEXEC.BAT MW.INI CONFIG.SAV AUTOEXEC.SAV)
export program examples script work

# Makes folder $1 a fresh copy of the sample boot drive.
fresh_drive() {
  rm -rf "$1"
  cp -r "$examples" "$1"
  # The profile names another CONFIG.SYS than the command line, so that the Save changes it.
  printf '[MW]\r\nCONFIG.SYS=C:\\OLD.SYS\r\nEnable Comments=1\r\n' >"$1/MW.INI"
}

# Becomes the Save on the boot drive in folder $1, run under the command in the further arguments
# (for example strace); call it in a subshell. The backups go to the current folder, which is the
# drive's folder.
run_save() {
  local drive=$1
  shift
  cd "$drive"
  exec "$@" "$program" --script "$script" --drive "C=$drive" --profile "$drive/MW.INI" \
    --now "2026-12-22 09:05" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT' >/dev/null 2>&1
}

# One line per watched file of folder $1: its name and a checksum of its content, or "missing".
state() {
  for file in "${watched[@]}"; do
    if [ -f "$1/$file" ]; then
      echo "$file $(sha256sum <"$1/$file" | cut -c1-64)"
    else
      echo "$file missing"
    fi
  done
}

# Kills the Save at call $2 of system call $1 and prints the state it left, or "not killed".
kill_at() {
  local drive=$work/kill-$1-$2 status=0
  fresh_drive "$drive"
  # The shell's note that its child was killed goes with the child's output.
  { (run_save "$drive" strace -f -qq -o /dev/null -e "trace=$1" \
    -e "inject=$1:signal=KILL:when=$2") || status=$?; } 2>/dev/null
  if [ "$status" -ne 137 ]; then
    echo "$1 call $2: not killed (exit status $status)"
  else
    state "$drive" | sed "s/^/$1 call $2: /"
  fi
  rm -rf "$drive"
}
export -f fresh_drive run_save state kill_at
export watched_list="${watched[*]}"

# The calls of an undisturbed Save, and the versions it leaves.
fresh_drive "$work/before"
state "$work/before" | tee "$work/before.state" >"$work/versions"
fresh_drive "$work/after"
(run_save "$work/after" strace -f -qq -o "$work/trace" -e trace=%file,%desc) || {
  echo "kill_during_save: the undisturbed Save failed with exit status $?" >&2
  exit 1
}
state "$work/after" | tee "$work/after.state" >>"$work/versions"
if [ -n "$(sort "$work/versions" | uniq -d)" ]; then
  echo "kill_during_save: the Save left some of ${watched[*]} as they were" >&2
  exit 1
fi
# The names of the system calls in a trace on standard input, one a line.
calls() {
  sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p'
}
# The Save's calls begin with the first file opened for writing; nothing is changed before it.
start=$(grep -n -m1 -E 'O_(WRONLY|RDWR)' "$work/trace" | cut -d: -f1)
head -n $((start - 1)) "$work/trace" | calls | sort | uniq -c >"$work/before-save"
calls <"$work/trace" | sort | uniq -c | while read -r total name; do
  earlier=$(awk -v name="$name" '$2 == name { print $1 }' "$work/before-save")
  for ((n = ${earlier:-0} + 1; n <= total; ++n)); do echo "$name $n"; done
done >"$work/points"

# Each rename puts one complete new version in place: killed on entering the Nth rename, the
# files are as the N-1 renames before it left them. Those are the versions in between.
{ grep -E '^rename(at2?)? ' "$work/points" || true; } | while read -r name n; do
  kill_at "$name" "$n"
done | sed 's/^[a-z0-9]* call [0-9]*: //' >>"$work/versions"
sort -u -o "$work/versions" "$work/versions"

touch "$work/part-way"
jobs=$(nproc 2>/dev/null || echo 4)
xargs -P "$jobs" -L 1 bash -c 'watched=($watched_list); kill_at "$0" "$1"' <"$work/points" \
  >"$work/results"

# Kills at random moments: after a random part of the time an undisturbed Save takes.
begin=$(date +%s%N)
fresh_drive "$work/timed"
(run_save "$work/timed")
took=$((($(date +%s%N) - begin) / 1000))
for ((i = 1; i <= random_kills; ++i)); do
  drive=$work/random-$i
  fresh_drive "$drive"
  delay=$(((RANDOM * 32768 + RANDOM) % (took + 1)))
  (run_save "$drive") &
  sleep "$(printf '0.%06d' "$delay")"
  kill -KILL $! 2>/dev/null || true
  wait $! 2>/dev/null || true
  state "$drive" >"$drive.state"
  # Counted when the kill caught the Save part way, with some files changed and some not yet.
  cmp -s "$drive.state" "$work/before.state" || cmp -s "$drive.state" "$work/after.state" ||
    echo >>"$work/part-way"
  sed "s/^/random kill $i after ${delay}us: /" "$drive.state"
  rm -rf "$drive"
done >>"$work/results"

failures=$(grep -v -F -f <(sed 's/^/: /' "$work/versions") "$work/results" || true)
kill_points=$(wc -l <"$work/points")
if [ -n "$failures" ]; then
  echo "kill_during_save: a kill left a file that is no whole version:" >&2
  head -n 20 <<<"$failures" >&2
  exit 1
fi
echo "kill_during_save: $kill_points kill points at the file system calls of a Save" \
  "and $random_kills kills at random moments ($(wc -l <"$work/part-way") of them part way" \
  "through the Save): every file was a whole version" \
  "($(wc -l <"$work/versions") versions of ${#watched[@]} files)"
