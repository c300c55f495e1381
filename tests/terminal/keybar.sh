#!/usr/bin/env bash
# The bottom row is a key bar: the keys of what has the focus, a mark while a page holds a value
# not yet saved (on its tab too), and "Saved HH:MM" after a Save that wrote all it was asked to;
# a page whose Save stopped keeps its marks. At 80x24 as an xterm and at 60x20 as a vt100.
#
# usage: keybar.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

bar() { screen | tail -n 1; }

# Checks that the key bar shows text $1: $2 says when.
bar_has() { bar | grep -qF -- "$1"; }
bar_shows() {
  eventually 20 bar_has "$1" || { screen >&2; fail "the key bar does not show \"$1\" $2 at $size"; }
}
bar_lacks() {
  ! bar | grep -qF -- "$1" || { screen >&2; fail "the key bar shows \"$1\" $2 at $size"; }
}

for run in "80 24 xterm-256color" "60 20 vt100"; do
  read -r columns rows term <<<"$run"
  begin "bar-$columns" "$columns" "$rows" "$term"
  sleep 0.3
  bar_shows "F1 Help" "at start"
  bar_shows "Up Down Turn page" "on the tabs"
  bar_shows "Alt+S Save" "at start"
  bar_lacks "Not saved" "at start"
  keys Tab
  bar_shows "Ctrl+PgDn Next page" "on a field"
  # A change marks the bar and the page's tab; F1's window has keys of its own.
  keys End X
  sleep 0.2
  bar | grep -q -- "\* Not saved$" || { screen >&2; fail "no mark at the bar's end at $size"; }
  screen | grep -qF "◄Shell*" || { screen >&2; fail "the changed page's tab has no mark at $size"; }
  keys F1
  wait_for "Shell/COMSPEC settings - Marrowind"
  bar_shows "Esc Close" "in help"
  keys Down PageDown
  bar_shows "Esc Close" "as help scrolls"
  keys Escape
  # A Save that stops at the page's question writes nothing of it: the mark stays.
  keys M-s
  wait_for "Continue??"
  bar_shows "Enter Press" "in a question"
  keys Tab
  bar_shows "Enter Press" "on the question's other button"
  keys Escape
  wait_for "Insert comments"
  bar_shows "Esc Cancel" "in the comments dialog"
  bar_shows "Not saved" "after a Save that stopped"
  keys Escape
  sleep 0.3
  keys M-s
  wait_for "Insert comments"
  keys Enter
  sleep 0.5
  bar_shows "Saved 09:05" "after a Save"
  bar_lacks "Not saved" "after a Save"
  keys C-c
  wait_end "$work/bar-$columns" 0
done
echo "terminal key bar: every check passed"
