#!/usr/bin/env bash
# Runs the terminal front end in a pseudo-terminal (tmux) on copies of the sample boot drive:
# turns every page and finds each control's text on the screen at 80x24 and at 132x43, types
# into a field, clicks a check box, saves with a comment and exits, and compares the files with
# what the script runner writes for the same actions, byte for byte. Keys that come together go
# where the focus is when each one's turn comes. A resize redraws the notebook; Ctrl+C exits; a
# closed terminal (SIGHUP) ends the program without touching the files and without leaving its
# temporary files behind.
#
# usage: terminal.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

work=$(mktemp -d)
runs=0
socket="$work/tmux.0"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
now="2026-12-22 09:05"
pages=("Shell" "Startup" "Task Settings" "Paths" "System" "SwapFile" "FAT Cache" "HPFS Cache"
  "DOS Settings" "User Settings" "Statements" "About")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Copies the sample boot drive to folder $1, with a profile that enables the comments.
copy_drive() {
  mkdir -p "$1"
  cp -r "$examples/." "$1/"
  printf '[MW]\r\nEnable Comments=1\r\n' >"$1/MW.INI"
  cp "$1/MW.INI" "$1.profile"
}

# Checks that the files of the drive in folder $1 are as they were copied, and that no temporary
# file is left: $2 says after what.
untouched() {
  for file in CONFIG.SYS AUTOEXEC.BAT; do
    cmp "$1/$file" "$examples/$file" || fail "$file changed $2"
  done
  cmp "$1/MW.INI" "$1.profile" || fail "the profile changed $2"
  [ ! -e "$1/~CONFIG.TMP" ] && [ ! -e "$1/~AUTOEXE.TMP" ] || fail "temporary files were left $2"
}

# The program's command line for the boot drive in folder $1.
arguments() {
  printf '%q ' --drive "C=$1" --profile "$1/MW.INI" --now "$now" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT'
}

# Starts the program in the terminal on the drive in folder $1, in a window of $2 columns by $3
# rows, as an xterm (which the library gives the mouse) or as terminal type $4; its process id
# goes to $1.pid, its exit status to $1.status, and the terminal's modes before and after it to
# $1.modes-before and $1.modes-after.
start() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  # Each run has a server of its own, so that none meets the last one as it goes.
  runs=$((runs + 1))
  socket="$work/tmux.$runs"
  tmux -S "$socket" -f /dev/null new-session -d -s run -x "$2" -y "$3" \
    "$work/launch '$1' ${4:-xterm-256color} $program --terminal $(arguments "$1")"
  tmux -S "$socket" set-option -t run status off
  wait_for "Marrowind"
}

# Clicks the left mouse button on the first cell of text $1 on the screen.
click() {
  local at
  # Columns count characters, not bytes: the frames are drawn in UTF-8.
  at=$(screen | TEXT="$1" perl -CSD -ne 'BEGIN { $t = $ENV{TEXT}; utf8::decode($t) }
    if ((my $i = index($_, $t)) >= 0) { printf "%d;%d", $i + 1, $.; exit }')
  [ -n "$at" ] || fail "no \"$1\" to click"
  tmux -S "$socket" send-keys -t run -l $'\e[<0;'"$at"'M'
  sleep 0.1
  tmux -S "$socket" send-keys -t run -l $'\e[<0;'"$at"'m'
  sleep 0.3
}

screen() {
  tmux -S "$socket" capture-pane -p -t run
}

# Presses keys one after another, as a person would: the terminal library tells an escape
# sequence from the keys that follow it by time.
keys() {
  for key in "$@"; do
    tmux -S "$socket" send-keys -t run "$key"
    sleep 0.15
  done
  sleep 0.2
}

# Types text $1, one character after another.
type_text() {
  local i
  for ((i = 0; i < ${#1}; i++)); do
    tmux -S "$socket" send-keys -t run -l "${1:i:1}"
    sleep 0.1
  done
  sleep 0.2
}

# Waits until the screen shows text $1.
wait_for() {
  for _ in $(seq 300); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  screen >&2
  fail "the screen does not show \"$1\""
}

# Waits until the program has ended and checks its exit status $2 in folder $1, and that it left
# the terminal as it found it: its modes, and nothing of its windows on the screen.
wait_end() {
  for _ in $(seq 300); do
    [ -s "$1.modes-after" ] && break
    sleep 0.1
  done
  [ -s "$1.modes-after" ] || { screen >&2; fail "the program did not end"; }
  [ "$(cat "$1.status")" = "$2" ] || fail "exit status $(cat "$1.status"), not $2"
  cmp -s "$1.modes-before" "$1.modes-after" || fail "the terminal's modes changed"
  if screen | grep -q "Marrowind\|─"; then
    screen >&2
    fail "the program's windows are left on the screen"
  fi
}

# Runs the program in folder $1 as terminal type $2 (the rest are the program and its arguments),
# in the foreground of the terminal as a person would.
cat >"$work/launch" <<LAUNCH
#!/bin/sh
folder=\$1
term=\$2
shift 2
cd "\$folder" || exit 1
stty -g >"\$folder.modes-before"
sh -c 'echo \$\$ >"\$0"; exec "\$@"' "\$folder.pid" env TERM="\$term" EDITOR="$work/editor" "\$@"
echo \$? >"\$folder.status"
stty -g >"\$folder.modes-after"
sleep 30
LAUNCH
chmod +x "$work/launch"

# The editor that Edit starts: it adds a line to the file it is given.
printf '#!/bin/sh\nprintf "REM edited\\r\\n" >>"$1"\n' >"$work/editor"
chmod +x "$work/editor"

# The texts of every control of every page, from the script runner's dump: the check boxes', radio
# buttons' and push buttons' texts without their mnemonic marks, and the values of the fields
# short enough to show whole.
copy_drive "$work/texts"
for page in "${pages[@]}"; do printf 'page %s\ndump\n' "$page"; done >"$work/dump.script"
(cd "$work/texts" && eval "$program --script $work/dump.script $(arguments "$work/texts")") |
  awk -F'\t' '$1 == "control" && ($3 == "check" || $3 == "radio" || $3 == "button") {
      gsub("~", "", $6); print $6 }
    $1 == "control" && ($3 == "entry" || $3 == "combo") && $6 != "" && length($6) <= 20 {
      print $6 }' >"$work/texts.txt"
[ -s "$work/texts.txt" ] || fail "no control texts from the script runner"

# Every page at both sizes: the tab, and every control's text somewhere on the screens of the
# pages (where each control lies is the cell geometry's test).
for size in "80 24" "132 43"; do
  read -r columns rows <<<"$size"
  copy_drive "$work/pages-$columns"
  start "$work/pages-$columns" "$columns" "$rows"
  shown="$work/shown-$columns.txt"
  : >"$shown"
  for page in "${pages[@]}"; do
    wait_for "◄$page"
    # The tab shows first; the page is drawn in the same pass, but give it its time.
    sleep 0.3
    screen >>"$shown"
    [ "$(screen | wc -l)" -le "$rows" ] || fail "the screen is taller than $rows rows"
    keys C-PageDown
  done
  while IFS= read -r text; do
    grep -qF -- "$text" "$shown" || fail "\"$text\" is not on any page at ${columns}x$rows"
  done <"$work/texts.txt"
  keys C-c
  wait_end "$work/pages-$columns" 0
done

# The same actions in the terminal and in the script runner write the same files: a number field
# typed into (its letters and signs are not taken), a check box clicked with Space and one with the
# mouse, a path added through the Add/Modify Path dialog, Exit refused at its question, Save with a
# comment, and Exit.
copy_drive "$work/terminal"
copy_drive "$work/script"
start "$work/terminal" 80 24
for _ in 1 2 3 4; do keys C-PageDown; done
wait_for "◄System"
keys Tab End BSpace BSpace BSpace
type_text 'x4-4'
keys Tab Tab Space
click "Keys On"
keys C-PageUp
wait_for "◄Paths"
click "+"
wait_for "Add/Modify Path"
type_text 'C:\NEW'
keys Enter
wait_for "◄Paths"
keys M-x
wait_for "Discard the changes that are not saved and exit?"
keys Escape
keys M-s
wait_for "Insert comments"
keys h i Enter
keys M-x
wait_end "$work/terminal" 0
cat >"$work/same.script" <<'SCRIPT'
page System
text 3 44
click 5
click 8
page Paths
click 981
text 3 C:\NEW
key enter
answer no
exit
main 990
text 3 hi
key enter
exit
SCRIPT
(cd "$work/script" && eval "$program --script $work/same.script $(arguments "$work/script")" \
  >"$work/same.out")
grep -qF "Discard the changes that are not saved and exit?" "$work/same.out" ||
  fail "the script runner did not ask before Exit"
for file in CONFIG.SYS AUTOEXEC.BAT MW.INI; do
  diff "$work/script/$file" "$work/terminal/$file" >&2 || fail "$file differs from the script runner's"
done
grep -q "^BUFFERS=44" "$work/terminal/CONFIG.SYS" || fail "BUFFERS=44 was not saved"
grep -qF 'C:\NEW' "$work/terminal/CONFIG.SYS" || fail "the added path was not saved"

# Keys that come in one read, typed ahead over a slow connection or pasted, each go where the
# focus is when its turn comes: a mnemonic, then the keys for the field it moves to, then Save and
# the comment typed into the dialog that Save opens.
copy_drive "$work/ahead"
start "$work/ahead" 80 24
for _ in 1 2 3 4; do keys C-PageDown; done
wait_for "◄System"
tmux -S "$socket" send-keys -t run M-b BSpace BSpace 5 0 M-s h i Enter
for _ in $(seq 300); do
  grep -q "^REM .* -- hi" "$work/ahead/CONFIG.SYS" && break
  sleep 0.1
done
grep -q "^BUFFERS=50" "$work/ahead/CONFIG.SYS" || fail "the keys typed ahead did not set BUFFERS=50"
grep -q "^REM .* -- hi" "$work/ahead/CONFIG.SYS" || fail "the comment typed ahead was not written"
keys M-x
wait_end "$work/ahead" 0

# The file dialog shows the host folder of the boot drive and gives the program its path; Edit
# hands the terminal to the editor and takes it back.
copy_drive "$work/files"
start "$work/files" 80 24
keys C-PageUp C-PageUp C-PageUp
wait_for "◄User Settings"
keys M-e
# Keys pressed while the editor has the terminal are the editor's.
for _ in $(seq 300); do
  tail -c 12 "$work/files/CONFIG.SYS" | grep -q "REM edited" && break
  sleep 0.1
done
tail -c 12 "$work/files/CONFIG.SYS" | grep -q "REM edited" || fail "the editor did not edit CONFIG.SYS"
sleep 0.5
wait_for "◄User Settings"
keys BTab BTab End
for _ in $(seq 15); do keys BSpace; done
keys X Tab Enter
wait_for "Select a CONFIG.SYS file"
screen | grep -qF "CONFIG.SYS" || fail "the file dialog does not list CONFIG.SYS"
# The list holds the parent folder, the folders DELETE and OS2, then CONFIG.SYS.
keys Tab Down Down Down Enter
wait_for "◄User Settings"
screen | grep -qF 'C:\CONFIG.SYS ' || { screen >&2; fail "the file dialog's choice is not in the field"; }
keys M-x
wait_end "$work/files" 0

# A click on a tab turns to its page; a resize redraws the notebook in the new size; Ctrl+C then
# exits.
copy_drive "$work/resize"
start "$work/resize" 80 24
click " Paths"
wait_for "◄Paths"
tmux -S "$socket" resize-window -t run -x 132 -y 43
sleep 0.5
wait_for "◄Paths"
[ "$(screen | grep -c "Program path(PATH):")" = 1 ] || fail "the page is gone after a resize"
[ "$(screen | grep -c "Task Settings")" -ge 1 ] || fail "the tabs are gone after a resize"
keys C-c
wait_end "$work/resize" 0

# F1 shows the help of the page on top in a window of its own, which Esc closes; Ctrl+C asks
# before it discards what was typed, and exits.
copy_drive "$work/help"
start "$work/help" 80 24 vt100
keys F1
wait_for "Shell/COMSPEC settings - Marrowind"
keys Escape
wait_for "◄Shell"
sleep 0.5
keys Tab X
keys C-c
wait_for "Discard the changes that are not saved and exit?"
keys Enter
wait_end "$work/help" 0
untouched "$work/help" "though Exit discarded the change"

# SIGTERM ends the program in an open dialog without saving, and without its temporary files.
copy_drive "$work/term"
start "$work/term" 80 24
for _ in 1 2 3; do keys C-PageDown; done
wait_for "◄Paths"
click "+"
wait_for "Add/Modify Path"
kill -TERM "$(cat "$work/term.pid")" || fail "no program to stop"
wait_end "$work/term" 143
untouched "$work/term" "after SIGTERM"

# A closed terminal ends the program without saving what was typed and without its temporary
# files.
copy_drive "$work/hangup"
start "$work/hangup" 80 24
for _ in 1 2 3 4; do keys C-PageDown; done
keys Tab End BSpace BSpace 9 9
pid=$(cat "$work/hangup.pid")
tmux -S "$socket" kill-server
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$pid" 2>/dev/null || fail "the program outlived its terminal"
untouched "$work/hangup" "after the terminal closed"
echo "terminal front end: every check passed"
