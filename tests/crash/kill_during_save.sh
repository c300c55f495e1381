#!/usr/bin/env bash
# Kills the program at each file system call of a Save in turn, then at random moments, starts it
# again, and checks that CONFIG.SYS, AUTOEXEC.BAT, the profile and the backups are together as the
# run left them before one of its steps or after it, byte for byte (never one file of a step old
# and another new), and that nothing of the program's own is left beside them.
#
# usage: kill_during_save.sh PROGRAM EXAMPLES_FOLDER [RANDOM_KILLS [CONFIG_SIZE]]
# With CONFIG_SIZE, the sample's CONFIG.SYS is made at least that many bytes long by lines of it
# turned into REM lines before it, so that the Save works on a large file.
# Exit status 77 (skipped) when strace is missing or tracing is not permitted.
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
random_kills=${3:-100}
config_size=${4:-}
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
export program examples script work config_size

# A CONFIG.SYS of at least $config_size bytes: the sample's lines as REM lines, doubled until
# long enough, then the sample itself.
if [ -n "$config_size" ]; then
  sed 's/^/REM /' "$examples/CONFIG.SYS" >"$work/large-config"
  while [ "$(stat -c %s "$work/large-config")" -lt "$config_size" ]; do
    cat "$work/large-config" "$work/large-config" >"$work/doubled"
    mv "$work/doubled" "$work/large-config"
  done
  cat "$examples/CONFIG.SYS" >>"$work/large-config"
fi

# Makes folder $1 a fresh copy of the sample boot drive.
fresh_drive() {
  rm -rf "$1"
  cp -r "$examples" "$1"
  if [ -n "$config_size" ]; then cp "$work/large-config" "$1/CONFIG.SYS"; fi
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

# The state of folder $1 on one line: a checksum of each watched file (or "missing"), and the
# names of the files that are neither watched nor of the sample boot drive.
state() {
  local file line=""
  for file in "${watched[@]}"; do
    if [ -f "$1/$file" ]; then
      line+="$file=$(sha256sum <"$1/$file" | cut -c1-16) "
    else
      line+="$file=missing "
    fi
  done
  echo "$line$( (cd "$1" && find . -mindepth 1 | sort | grep -v -x -F -f "$work/known-names") |
    tr '\n' ' ')"
}

# Starts the program again on folder $1 with nothing to do, so that it finishes or drops what the
# killed run left (a dropped change ends it with status 1); its own profile lies elsewhere, so that
# the drive's stays as it was.
restart() {
  (cd "$1" && "$program" --script /dev/null --drive "C=$1" --profile "$1.restart.ini" \
    --now "2026-12-22 09:05" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT' >/dev/null 2>&1) || [ $? -eq 1 ]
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
    restart "$drive"
    echo "$1 call $2: $(state "$drive")"
  fi
  rm -rf "$drive" "$drive.restart.ini"
}
export -f fresh_drive run_save state restart kill_at
export watched_list="${watched[*]}"

{
  (cd "$examples" && find . -mindepth 1)
  printf './%s\n' "${watched[@]}"
} >"$work/known-names"

# The calls of an undisturbed Save, and the states it goes through: before it, and after each of
# its steps (Set backups, the Save, the comments), each made by running the script up to there.
fresh_drive "$work/before"
state "$work/before" | tee "$work/before.state" >"$work/versions"
full_script=$script
for steps in 3 20; do
  head -n "$((steps + $(grep -c '^#' "$full_script")))" "$full_script" >"$work/steps-$steps.script"
  script=$work/steps-$steps.script
  fresh_drive "$work/steps-$steps"
  (run_save "$work/steps-$steps")
  state "$work/steps-$steps" >"$work/steps-$steps.state"
done
# After Set backups the profile is still the old one: the run up to there stored it at its end.
profile_before=$(grep -o 'MW.INI=[^ ]*' "$work/before.state")
sed "s/MW.INI=[^ ]*/$profile_before/" "$work/steps-3.state" >>"$work/versions"
cat "$work/steps-20.state" >>"$work/versions"
script=$full_script
fresh_drive "$work/after"
(run_save "$work/after" strace -f -qq -o "$work/trace" -e trace=%file,%desc) || {
  echo "kill_during_save: the undisturbed Save failed with exit status $?" >&2
  exit 1
}
state "$work/after" | tee "$work/after.state" >>"$work/versions"
if [ -n "$(sort "$work/versions" | uniq -d)" ]; then
  echo "kill_during_save: a step of the Save left ${watched[*]} as they were" >&2
  cat "$work/versions" >&2
  exit 1
fi
# The names of the system calls in a trace on standard input, one a line; mapping memory is left
# out, as how often the allocator does it differs from run to run (with the sanitizers above all).
calls() {
  sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p' | grep -v -x -E 'mmap|munmap'
}
# The Save's calls begin with the first file opened for writing; nothing is changed before it.
start=$(grep -n -m1 -E 'O_(WRONLY|RDWR)' "$work/trace" | cut -d: -f1)
head -n $((start - 1)) "$work/trace" | calls | sort | uniq -c >"$work/before-save"
calls <"$work/trace" | sort | uniq -c | while read -r total name; do
  earlier=$(awk -v name="$name" '$2 == name { print $1 }' "$work/before-save")
  for ((n = ${earlier:-0} + 1; n <= total; ++n)); do echo "$name $n"; done
done >"$work/points"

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
  restart "$drive"
  state "$drive" >"$drive.state"
  # Counted when the kill caught the run part way, between its first and its last step.
  cmp -s "$drive.state" "$work/before.state" || cmp -s "$drive.state" "$work/after.state" ||
    echo >>"$work/part-way"
  echo "random kill $i after ${delay}us: $(cat "$drive.state")"
  rm -rf "$drive" "$drive.state" "$drive.restart.ini"
done >>"$work/results"

failures=$(grep -v -F -f <(sed 's/^/: /' "$work/versions") "$work/results" || true)
kill_points=$(wc -l <"$work/points")
if [ -n "$failures" ]; then
  echo "kill_during_save: a kill left the files in no state of the run's steps:" >&2
  head -n 20 <<<"$failures" >&2
  exit 1
fi
echo "kill_during_save: $kill_points kill points at the file system calls of a Save" \
  "and $random_kills kills at random moments ($(wc -l <"$work/part-way") of them part way" \
  "through the run): after each, started again, the files were as before or after a step" \
  "($(wc -l <"$work/versions") states of ${#watched[@]} files), and nothing was left beside them"
