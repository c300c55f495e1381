#!/usr/bin/env bash
# Small terminals: the main buttons show whole, inside their group frames, down to 50x16, where
# the tabs scroll to the top page's; a value shows whole where it fits (the HPFS cache's Max. Age
# of 5000), and typed past its field it shows its start and a mark that there is more once the
# focus leaves it; a page larger than its area scrolls.
#
# usage: small.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

grep -q "^RUN=.*CACHE.EXE.*/MAXAGE:5000" "$examples/CONFIG.SYS" ||
  fail "the sample no longer holds /MAXAGE:5000"
# Fails unless the main buttons show their texts whole, those of the groups between their frames'
# lines (not on the bottom one).
main_buttons_whole() {
  local buttons text
  buttons=$(screen | grep -n "Restart" | tail -n 1 | cut -d: -f1)
  [ -n "$buttons" ] &&
    [[ "$(screen | sed -n "${buttons}p")" =~ ^\ *│.*Save.*Exit.*Restart\ *│.*│.*Page.*Global.*│ ]] &&
    [[ "$(screen | sed -n "$((buttons + 1))p")" =~ ^\ *└─+┘\ *└─+┘ ]] || {
    screen >&2
    fail "the main buttons are not inside their frames at $size"
  }
  for text in "Undo last" "Undo all" "Help"; do
    screen | sed -n "$((buttons - 1)),$((buttons + 1))p" | grep -qF "$text" || {
      screen >&2
      fail "the main button \"$text\" does not show whole at $size"
    }
  done
}
# Fails unless Max. Age shows (after its label and blanks) what regular expression $1 matches; $2
# says when.
age_shows() {
  local age
  age=$(screen | grep -o 'Max\. Age: *[^│]*' || true)
  [[ "$age" =~ ^Max\.\ Age:\ +$1\ *$ ]] || fail "Max. Age shows \"$age\" $2 at $size"
}
for run in "60 20 xterm-256color" "60 20 vt100" "80 24 xterm-256color"; do
  read -r columns rows term <<<"$run"
  begin "small-$columns-$term" "$columns" "$rows" "$term"
  wait_for "Restart"
  main_buttons_whole
  for _ in 1 2 3 4 5; do keys C-PageUp; done
  wait_for "◄HPFS Cache"
  sleep 0.3
  # Max. Age comes into view as its label's letter gives it the focus, whole.
  keys M-m
  age_shows '5000 *' "as the page shows"
  # Typed past its field, the value shows its end while it is typed, and its start with the mark
  # once Tab leaves the field; Shift+Tab comes back to its end, where typing goes on.
  type_text 12345678
  age_shows '[0-9]*5678 >' "as it is typed"
  keys Tab
  age_shows '5000 >' "after Tab"
  keys BTab
  type_text 9
  age_shows '[0-9]*6789 >' "typed on after Shift+Tab"
  keys C-c
  wait_for "Discard the changes that are not saved and exit?"
  keys Left Enter
  wait_end "$work/small-$columns-$term" 0
done
# Below the size a page needs, the page scrolls: Tab reaches every control of every page, each
# shows as it takes the focus (an xterm shows the focus in blue), and no frame is drawn over.
# Below the size the main window needs, its buttons show whole and the tabs scroll to show the
# top page's.
focus_shows() { painted | grep -qP '\e\[([0-9;]*;)?44(;[0-9;]*)?m'; }
for run in "60 20 xterm-256color" "50 16 xterm-256color" "50 16 vt100"; do
  read -r columns rows term <<<"$run"
  begin "scroll-$columns-$rows-$term" "$columns" "$rows" "$term"
  wait_for "Alt+S Save"
  settle
  main_buttons_whole
  for page in "${pages[@]}"; do
    wait_for "◄$page"
    frames_whole "on $page"
    for step in $(seq 40); do
      keys Tab
      # Back on the tabs: every control of the page and of the main window had its turn.
      screen | tail -n 1 | grep -qF "Up Down Turn page" && break
      [ "$step" -lt 40 ] || fail "Tab does not come round on $page at $size"
      frames_whole "at Tab $step on $page"
      [ "$term" != xterm-256color ] || eventually 10 focus_shows || {
        screen >&2
        fail "the focus does not show at Tab $step on $page at $size"
      }
    done
    keys C-PageDown
  done
  keys C-c
  wait_end "$work/scroll-$columns-$rows-$term" 0
done
echo "terminal small sizes: every check passed"
