#!/usr/bin/env bash
# Runs the terminal front end in a pseudo-terminal (tmux) on copies of the sample boot drive:
# turns every page and finds each control's text on the screen at 80x24 and at 132x43, types
# into a field, clicks a check box, saves with a comment and exits, and compares the files with
# what the script runner writes for the same actions, byte for byte. Keys that come together go
# where the focus is when each one's turn comes. A resize redraws the notebook; Ctrl+C exits;
# SIGTERM ends the program without touching the files and without leaving its temporary files
# behind.
#
# usage: terminal.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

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
# before it discards what was typed, No first, and exits.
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
# No is the question's default: Enter keeps the work, Yes discards it.
keys Enter
sleep 0.3
screen | grep -qF "Discard the changes" && fail "Enter did not answer No"
[ ! -s "$work/help.status" ] || fail "Enter discarded the changes"
keys C-c
wait_for "Discard the changes that are not saved and exit?"
keys Left Enter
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

echo "terminal front end: every check passed"
