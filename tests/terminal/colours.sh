#!/usr/bin/env bash
# The terminal keeps its own palette, background and cursor, from start to exit; the current tab,
# the focused field and the focused button stand out from the others; the text cursor shows only
# in a text field (where the terminal can hide it); NO_COLOR leaves every colour out. At 80x24 as
# an xterm, at 60x20 as a vt100 and as the Linux console.
#
# usage: colours.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# Whether the text cursor shows: 1 or 0, or 1 on a terminal that cannot hide it (a vt100).
cursor() {
  if infocmp -1 "$term" | grep -q "civis="; then
    tmux -S "$socket" display -p -t run '#{cursor_flag}'
  else
    echo "${1:-0}"
  fi
}

# Checks that text $1 shows other attributes than text $2: $3 says what.
stands_out() {
  local one other
  one=$(attributes_of "$1")
  other=$(attributes_of "$2")
  [ "$one" != "$other" ] || { painted | cat -v >&2; fail "$3 does not stand out at $size"; }
}

for run in "80 24 xterm-256color" "60 20 vt100" "80 24 linux" "80 24 xterm-256color NO_COLOR"; do
  read -r columns rows term no_colour <<<"$run"
  size="${columns}x$rows as $term${no_colour:+ with NO_COLOR}"
  copy_drive "$work/colours-$columns"
  rm -f "$work/colours-$columns".*
  if [ -n "$no_colour" ]; then export NO_COLOR=1; else unset NO_COLOR; fi
  start "$work/colours-$columns" "$columns" "$rows" "$term"
  sleep 0.3
  # The tabs have the focus: the current one stands out, no cursor shows.
  stands_out "Shell" "Startup" "the current tab"
  [ "$(cursor)" = 0 ] || fail "the cursor shows on the tabs at $size"
  keys Tab
  stands_out 'C:\OS2\PMSHELL.EXE' 'C:\OS2\CMD.EXE' "the focused field"
  [ "$(cursor 1)" = 1 ] || fail "no cursor in the focused field at $size"
  keys BTab BTab
  stands_out "elp" "ndo last" "the focused button"
  [ "$(cursor)" = 0 ] || fail "the cursor shows on a button at $size"
  # The body keeps the terminal's own colours.
  ! attributes_of "Workplace Shell" | grep -qE '(^|,)(3|4|9|10)[0-9]' ||
    fail "a label has colours of its own at $size: $(attributes_of "Workplace Shell")"
  if [ -n "$no_colour" ] && painted | grep -qP '\e\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9;]*)?m'; then
    painted | cat -v >&2
    fail "colours with NO_COLOR set"
  fi
  keys C-c
  wait_end "$work/colours-$columns" 0
  keeps_terminal_own "$work/colours-$columns" "from start to exit at $size"
done
unset NO_COLOR
echo "terminal colours: every check passed"
