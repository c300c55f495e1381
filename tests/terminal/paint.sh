#!/usr/bin/env bash
# After Global, Undo all and Restart, every page looks as a fresh draw of it (Ctrl+L) does: no
# control of a hidden page paints over the page on top. A dialog shows its controls as it opens.
#
# usage: paint.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# Compares the screen after $1 on page $2 with a fresh draw of it: with its colours and
# attributes, or with $3 "screen" its text (where a window opened over a field, the colour of a
# blank beside it may be the one the terminal had last).
same_as_fresh() {
  local before capture=${3:-painted}
  settle
  before=$($capture)
  keys C-l
  settle
  if [ "$before" != "$($capture)" ]; then
    diff <(echo "$before") <($capture) >&2 || true
    fail "page $2 after $1 is not what a fresh draw shows at $size"
  fi
}

# Presses main button $1 (its letter $2): with the mouse on an xterm, by its letter elsewhere.
press() {
  if [ "$term" = xterm-256color ]; then click "$1" last; else keys "M-$2"; fi
}

for run in "80 24 xterm-256color" "60 20 vt100"; do
  read -r columns rows term <<<"$run"
  size="${columns}x$rows as $term"
  copy_drive "$work/paint-$columns"
  start "$work/paint-$columns" "$columns" "$rows" "$term"
  for page in "${pages[@]}"; do
    wait_for "◄$page"
    press Global g
    same_as_fresh Global "$page"
    press "Undo all" a
    same_as_fresh "Undo all" "$page"
    press Global g
    press Restart r
    wait_for "reload all pages"
    keys Left Enter
    same_as_fresh Restart "$page"
    keys C-PageDown
  done
  tmux -S "$socket" kill-server
done
# The Add/Modify Path dialog and the comments dialog, as they open, look as a fresh draw of them.
for run in "80 24 xterm-256color" "60 20 vt100"; do
  read -r columns rows term <<<"$run"
  begin "dialogs-$columns" "$columns" "$rows" "$term"
  for _ in 1 2 3; do keys C-PageDown; done
  wait_for "◄Paths"
  # The Program path's list, then its Add button.
  keys Tab Tab Enter
  wait_for "Add/Modify Path"
  shows "New path:" || fail "the Add/Modify Path dialog opens without its controls at $size"
  same_as_fresh "opening the Add/Modify Path dialog" Paths screen
  type_text 'C:\NEW'
  keys Enter
  wait_for "◄Paths*"
  keys M-s
  wait_for "Insert comments"
  shows "Comment for CONFIG.SYS file:" ||
    fail "the comments dialog opens without its controls at $size"
  same_as_fresh "opening the comments dialog" Paths screen
  tmux -S "$socket" kill-server
done
echo "terminal paint: every check passed"
