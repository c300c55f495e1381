#!/usr/bin/env bash
# Checks the exit status of script runs and what they print on standard error: 0 when every step
# wrote what it was asked to, 1 when a box said that something was not written (each such box also
# on standard error, with its script line when a line showed it), 2 for a script that cannot be
# carried out.
#
# usage: exit_status.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
out=$(mktemp -d)
trap 'chmod -R u+w "$out"; rm -rf "$out"' EXIT
failures=0

# Runs the script $2 on a fresh copy of the sample drive, after the shell command $3 ran in it,
# with standard output going to $4 (default a file); expects status $5 and standard error $6, or
# with $7 "prefix" a standard error that begins with $6.
check() {
  local description=$1 script=$2 prepare=$3 stdout=$4 expected_status=$5 expected_errors=$6
  rm -rf "$out/drive"
  cp -r "$examples" "$out/drive"
  (cd "$out/drive" && eval "$prepare")
  printf '%s\n' "$script" >"$out/script"
  local status=0
  "$program" --script "$out/script" --drive "C=$out/drive" --profile "$out/MW.INI" \
    'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT' >"${stdout:-$out/stdout}" 2>"$out/stderr" || status=$?
  local errors
  errors=$(cat "$out/stderr")
  if [ "${7:-}" = prefix ]; then errors=${errors:0:${#expected_errors}}; fi
  if [ "$status" -ne "$expected_status" ] || [ "$errors" != "$expected_errors" ]; then
    echo "exit_status: $description: status $status (expected $expected_status)," \
      "standard error:" >&2
    echo "$errors" >&2
    echo "expected:" >&2
    echo "$expected_errors" >&2
    failures=1
  fi
}

check "a Save that writes" $'page System\ntext 3 50\nmain 990' : "" 0 ""
check "a question answered No" $'page System\ntext 3 50\nmain 993' : "" 0 ""
check "a refused value" $'page System\n# the limit is 100\ntext 3 999\nmain 990' : "" 1 \
  "marrowind: script line 4: BUFFERS value must not be over 100."
check "a write-protected CONFIG.SYS" $'page System\ntext 3 50\nmain 990' "chmod a-w CONFIG.SYS" \
  "" 1 "marrowind: script line 3: Error writing BUFFERS setting to CONFIG.SYS file."
check "a swap folder that does not exist, other pages written" \
  $'page SwapFile\ntext 5 C:\\NOWHERE 2048 4096\npage System\ntext 3 50\nmain 990' : "" 1 \
  "marrowind: script line 5: Specified SWAP directory not found; Not saving."
check "a file that cannot be read at start" "" "rm AUTOEXEC.BAT && mkdir AUTOEXEC.BAT" "" 1 \
  'marrowind: Unable to read C:\AUTOEXEC.BAT: it is a folder.'
check "a recovery at start that dropped a change" "" \
  "printf 'marrowind change\\n2\\n1 2 3' >.CONFIG.SYS.change-1-0" "" 1 \
  "marrowind: dropped the damaged record of an interrupted change: " prefix
check "standard output that cannot be written" $'page System\ndump' : /dev/full 1 \
  "marrowind: write error on standard output"
check "an unknown command" $'page System\nfrobnicate' : "" 2 \
  'marrowind: script line 2: unknown command "frobnicate"'
exit $failures
