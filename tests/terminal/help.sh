#!/usr/bin/env bash
# The help window fills the terminal and grows with it, its text wraps at word boundaries with no word lost or cut,
# and the arrows, Page Up, Page Down, Home and End scroll it: at 80x24 as an xterm and at 60x20 as
# a vt100.
#
# usage: help.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
panel="$examples/../pages/dos_settings/dos_settings.hlp"

# The rows of the help text on the screen ($rows rows, the last the key bar's): inside the frames,
# the scroll bar left out.
text_rows() {
  screen | sed -n "5,$((rows - 3))p" | perl -CSD -pe 's/^..//; s/..$//; s/ +$//'
}

first_row() { text_rows | head -n 1; }
last_row() { text_rows | tail -n 1; }

for run in "80 24 xterm-256color" "60 20 vt100"; do
  read -r columns rows term <<<"$run"
  copy_drive "$work/help-$columns"
  start "$work/help-$columns" "$columns" "$rows" "$term"
  keys C-PageUp C-PageUp C-PageUp C-PageUp
  wait_for "◄DOS Settings"
  keys F1
  wait_for "DOS settings - Marrowind"
  # The window takes the terminal's width.
  frame=$(screen | sed -n 2p)
  [ "${#frame}" = "$columns" ] && [ "${frame:0:1}" = "┌" ] && [ "${frame: -1}" = "┐" ] ||
    { screen >&2; fail "the help window is not as wide as the terminal at ${columns}x$rows"; }
  # Line by line to the end, every word of the panel in its order.
  text_rows >"$work/shown-$columns"
  top=$(first_row)
  for _ in $(seq 100); do
    before=$(screen)
    keys Down
    [ "$(screen)" != "$before" ] || break
    last_row >>"$work/shown-$columns"
  done
  tail -n +2 "$panel" | tr -s ' \n' '\n\n' | sed '/^$/d' >"$work/words"
  tr -s ' \n' '\n\n' <"$work/shown-$columns" | sed '/^$/d' >"$work/seen"
  diff "$work/words" "$work/seen" >&2 || fail "the help text lost or cut words at ${columns}x$rows"
  end=$(last_row)
  keys Home
  [ "$(first_row)" = "$top" ] || fail "Home does not go to the top at ${columns}x$rows"
  keys PageDown
  paged=$(first_row)
  [ "$paged" != "$top" ] || fail "Page Down does not scroll at ${columns}x$rows"
  keys PageUp
  [ "$(first_row)" = "$top" ] || fail "Page Up does not scroll back at ${columns}x$rows"
  keys End
  [ "$(last_row)" = "$end" ] || fail "End does not go to the end at ${columns}x$rows"
  keys Up
  [ "$(last_row)" != "$end" ] || fail "Up does not scroll at ${columns}x$rows"
  # It grows with the terminal.
  tmux -S "$socket" resize-window -t run -x $((columns + 20)) -y "$rows"
  sleep 0.5
  frame=$(screen | sed -n 2p)
  [ "${#frame}" = $((columns + 20)) ] || { screen >&2; fail "the help window does not grow"; }
  keys Escape
  wait_for "◄DOS Settings"
  keys C-c
  wait_end "$work/help-$columns" 0
done
echo "terminal help: every check passed"
