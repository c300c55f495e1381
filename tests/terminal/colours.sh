#!/usr/bin/env bash
# The terminal keeps its own palette, background and cursor, from start to exit; the current tab,
# the focused field and the focused button stand out from the others; the text cursor shows only
# in a text field (where the terminal cannot hide it, it stands on the focused control); NO_COLOR leaves every colour out. At 80x24 as
# an xterm, at 60x20 as a vt100 and as the Linux console.
#
# usage: colours.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# Whether the terminal can hide the text cursor (a vt100 cannot).
hides_cursor() { infocmp -1 "$term" | grep -q "civis="; }

# Whether the text cursor shows: 1 or 0, or 1 on a terminal that cannot hide it.
cursor() {
  if hides_cursor; then
    tmux -S "$socket" display -p -t run '#{cursor_flag}'
  else
    echo "${1:-0}"
  fi
}

# Fails unless the cursor is hidden while the control at the first cell of text $1 has the
# focus, or on a terminal that cannot hide it, stands there rather than where a field had it; $2
# names the control.
no_cursor_but_on() {
  local at
  if hides_cursor; then
    [ "$(cursor)" = 0 ] || fail "the cursor shows on $2 at $size"
  else
    at=$(tmux -S "$socket" display -p -t run '#{cursor_x} #{cursor_y}')
    read -r x y <<<"$at"
    [ "$((x + 1)) $((y + 1))" = "$(position_of "$1")" ] ||
      fail "the cursor stands at $at (from 0), not on $2, at $size"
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
  no_cursor_but_on "Shell" "the tabs"
  keys Tab
  stands_out 'C:\OS2\PMSHELL.EXE' 'C:\OS2\CMD.EXE' "the focused field"
  [ "$(cursor 1)" = 1 ] || fail "no cursor in the focused field at $size"
  keys BTab BTab
  stands_out "elp" "ndo last" "the focused button"
  no_cursor_but_on "Help" "the focused button"
  # The body keeps the terminal's own colours.
  ! attributes_of "Workplace Shell" | grep -qE '(^|,)(3|4|9|10)[0-9]' ||
    fail "a label has colours of its own at $size: $(attributes_of "Workplace Shell")"
  # A check box: its mark takes no cursor either.
  keys C-PageDown Tab
  wait_for "◄Startup"
  no_cursor_but_on "×] Programs" "a check box"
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
