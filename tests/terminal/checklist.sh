#!/usr/bin/env bash
# The Statements page's lists by keyboard and mouse at 80x24 as an xterm: Tab and a label's
# mnemonic reach a list, the arrow, page and Home/End keys move its selection, Space switches a
# line, Move down moves it; a click on a mark switches that line and the wheel scrolls. The files
# then hold the switched and moved lines and nothing else changed.
#
# usage: checklist.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# Turns the mouse wheel $1 (up or down) over the first cell of text $2 on the screen.
wheel() {
  local at button
  at=$(screen | TEXT="$2" perl -CSD -ne 'BEGIN { $t = $ENV{TEXT}; utf8::decode($t) }
    if ((my $i = index($_, $t)) >= 0) { printf "%d;%d", $i + 1, $.; last }')
  [ -n "$at" ] || fail "no \"$2\" to turn the wheel over"
  button=$([ "$1" = up ] && echo 64 || echo 65)
  tmux -S "$socket" send-keys -t run -l $'\e[<'"$button;$at"'M'
  sleep 0.3
}

# Fails unless the screen shows text $1 in the current row of a list (white on blue): $2 says
# after what.
current_row() {
  painted | grep -qF -- $'\e[97m\e[44m'"$1" || { screen >&2; fail "\"$1\" is not the current row $2"; }
}

begin checklist 80 24 xterm-256color
drive="$work/checklist"
wait_for "◄Shell"
keys C-PageUp C-PageUp
wait_for "◄Statements"
# Tab from the tabs reaches the CONFIG.SYS list; the first key selects its first line.
keys Tab Down
current_row "[x] IFS=C:\OS2\HPFS.IFS" "after Tab and Down"
keys End
current_row "[ ] REM SET DELDIR=C:\DELETE,512;" "after End"
keys Home Down Down PageDown PageUp
current_row "[x] SET USER_INI=C:\OS2\OS2.INI" "after Home, Down, Down, Page Down and Page Up"
# Space switches the line off, and Move down (Alt+D) moves it below the next one.
keys Down Space
current_row "[ ] REM SET SYSTEM_INI=C:\OS2" "after Space"
keys M-d
wait_for "[x] SET OS2_SHELL=C:\OS2\CMD.EXE"
screen | grep -A1 -F "SET OS2_SHELL" | grep -qF "[ ] REM SET SYSTEM_INI" ||
  { screen >&2; fail "Move down left the line where it was"; }
# The mnemonic of the label AUTOEXEC.BAT reaches the second list.
keys M-b Down
current_row "[x] @ECHO OFF" "after Alt+B and Down"
# A click on a mark switches its line; a click on the text only selects it.
click "[x] PATH C:\OS2"
current_row "[x] PATH C:\OS2" "after a click on its text"
click "[x] @ECHO OFF"
wait_for "[ ] REM @ECHO OFF"
# The wheel scrolls the CONFIG.SYS list without moving its selection.
wheel up "SET OS2_SHELL=C:\OS2\CMD.EXE"
wait_for "IFS=C:\OS2\HPFS.IFS"
wheel down "IFS=C:\OS2\HPFS.IFS"
shows "IFS=C:\OS2\HPFS.IFS" && { screen >&2; fail "the wheel did not scroll the list"; }
keys M-s
wait_for "Insert comments"
keys Escape
# Line 4 switched off and moved below line 5, line 1 of AUTOEXEC.BAT switched off: nothing else.
awk 'NR == 4 { held = "REM " $0; next } { print } NR == 5 { print held }' ORS='\n' \
  "$examples/CONFIG.SYS" >"$work/CONFIG.expected"
sed '1s/^/REM /' "$examples/AUTOEXEC.BAT" >"$work/AUTOEXEC.expected"
cmp "$drive/CONFIG.SYS" "$work/CONFIG.expected" || fail "CONFIG.SYS is not what the page showed"
cmp "$drive/AUTOEXEC.BAT" "$work/AUTOEXEC.expected" || fail "AUTOEXEC.BAT is not what the page showed"
keys C-c
wait_end "$drive" 0
echo "terminal check lists: every check passed"
