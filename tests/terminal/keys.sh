#!/usr/bin/env bash
# Keys: those that arrive in one read are each handled (Home and End among them), Shift+Tab moves
# the focus back whatever the terminal's description says, and Alt+R presses Restart on every
# page. As an xterm at 80x24, as a vt100 at 60x20 and as the Linux console at 80x24.
#
# usage: keys.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

for run in "80 24 xterm-256color" "60 20 vt100" "80 24 linux"; do
  read -r columns rows term <<<"$run"
  begin "keys-$columns-$term" "$columns" "$rows" "$term"
  sleep 0.3
  # One read: the focus moves to the first field, then Home, a letter, End and a letter.
  tmux -S "$socket" send-keys -t run Tab Home X End Y
  sleep 0.5
  screen | grep -qF 'EXEY' || { screen >&2; fail "keys of one read were lost at $size"; }
  keys Home
  screen | grep -qF 'XC:\OS2\PMSHELL' || { screen >&2; fail "keys of one read were lost at $size"; }
  # Back from the field to the tabs, then round to the last button, Help.
  keys BTab BTab Enter
  wait_for "Shell/COMSPEC settings - Marrowind"
  keys Escape
  for page in "${pages[@]}"; do
    wait_for "◄$page"
    keys M-r
    wait_for "reload all pages"
    keys Escape
    keys C-PageDown
  done
  keys C-c
  wait_for "Discard the changes that are not saved and exit?"
  keys Left Enter
  wait_end "$work/keys-$columns-$term" 0
done
echo "terminal keys: every check passed"
