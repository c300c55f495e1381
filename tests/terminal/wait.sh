#!/usr/bin/env bash
# A copy that must wait for another copy's lock says so and keeps its screen: at a Save a box
# without buttons over its screen and the notice on its key bar, at its start the box alone; it
# goes on once the other copy's step ends. The other copy holds the lock with a Save whose refused
# value keeps its error box open.
#
# usage: wait.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

notice="Waiting for another Marrowind to finish saving..."
refused="BUFFERS value must not be over 100."

# Another copy in session $1 of the run's server, on the drive in folder $2 (a link to the first
# copy's), as terminal type $3.
start_copy() {
  touch "$2.go"
  tmux -S "$socket" new-session -d -s "$1" -x 80 -y 24 \
    "$work/launch '$2' $3 $program --terminal $(arguments "$2")"
}
screen_of() { tmux -S "$socket" capture-pane -p -t "$1"; }
copy_shows() { screen_of "$1" | grep -qF -- "$2"; }
copy_lacks() { ! copy_shows "$1" "$2"; }
# Waits until the copy in session $1 shows text $2.
copy_waits_for() {
  eventually 300 copy_shows "$1" "$2" || {
    screen_of "$1" >&2
    fail "the copy in $1 does not show \"$2\" as $term"
  }
}

# The first copy's Save refuses BUFFERS=999 and keeps its box open, and with it the lock.
hold_lock() {
  keys M-s
  wait_for "$refused"
}

for term in xterm-256color vt100; do
  begin "wait-$term" 80 24 "$term"
  for _ in 1 2 3 4; do keys C-PageDown; done
  wait_for "◄System"
  keys M-b BSpace BSpace 9 9 9
  ln -s "wait-$term" "$work/second-$term"
  start_copy second "$work/second-$term" "$term"
  copy_waits_for second "Alt+X Exit"
  sleep 0.3
  before=$(screen_of second)

  # A Save of the second copy waits: the box and the key bar say so, the rest stays as it was.
  hold_lock
  tmux -S "$socket" send-keys -t second M-s
  copy_waits_for second "$notice"
  sleep 0.3
  during=$(screen_of second)
  [ "$(tail -n 1 <<<"$during" | sed 's/ *$//')" = "  $notice" ] ||
    fail "the key bar shows \"$(tail -n 1 <<<"$during")\" while the Save waits as $term"
  changed=$(diff <(head -n -1 <<<"$before") <(head -n -1 <<<"$during") | grep -c '^>' || true)
  [ "$changed" -eq 3 ] && grep -qF "│ $notice │" <<<"$during" || {
    echo "$during" >&2
    fail "the waiting Save shows more than its box and key bar ($changed rows) as $term"
  }
  # The first copy's box goes, its step ends, and the second copy's Save goes on.
  keys Enter
  eventually 100 copy_lacks second "$notice" || fail "the notice stays after the wait as $term"
  copy_waits_for second "Insert comments"
  tmux -S "$socket" send-keys -t second Escape
  copy_waits_for second "Alt+X Exit"

  # A copy that starts while the lock is held shows the box alone, then its main window.
  hold_lock
  ln -s "wait-$term" "$work/third-$term"
  start_copy third "$work/third-$term" "$term"
  copy_waits_for third "$notice"
  copy_lacks third "Alt+X Exit" || fail "the third copy's main window shows while it waits"
  keys Enter
  copy_waits_for third "Alt+X Exit"
  copy_lacks third "$notice" || fail "the notice stays on the third copy's screen as $term"

  for copy in second third; do
    tmux -S "$socket" send-keys -t "$copy" M-x
    eventually 100 test -s "$work/$copy-$term.status" || fail "the $copy copy did not end"
    [ "$(cat "$work/$copy-$term.status")" = 0 ] || fail "the $copy copy ended with a failure"
  done
  cmp "$work/wait-$term/CONFIG.SYS" "$examples/CONFIG.SYS" || fail "CONFIG.SYS changed"
done
echo "terminal waits for another copy: every check passed"
