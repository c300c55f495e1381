#!/usr/bin/env bash
# Small terminals: the main buttons stand inside their group frames, and a value longer than its
# field shows its start and a mark that there is more (the HPFS cache's Max. Age of 5000 at
# 60x20), and shows whole where it fits (at 80x24).
#
# usage: small.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

grep -q "^RUN=.*CACHE.EXE.*/MAXAGE:5000" "$examples/CONFIG.SYS" ||
  fail "the sample no longer holds /MAXAGE:5000"
for run in "60 20 xterm-256color" "60 20 vt100" "80 24 xterm-256color"; do
  read -r columns rows term <<<"$run"
  begin "small-$columns-$term" "$columns" "$rows" "$term"
  # The main buttons stand between their group frames' lines, not on the bottom one.
  wait_for "Restart"
  buttons=$(screen | grep -n "Restart" | tail -n 1 | cut -d: -f1)
  [[ "$(screen | sed -n "${buttons}p")" =~ ^\ *│.*Save.*Exit.*Restart\ *│.*│.*Page.*Global.*│ ]] &&
    [[ "$(screen | sed -n "$((buttons + 1))p")" =~ ^\ *└─+┘\ *└─+┘ ]] || {
    screen >&2
    fail "the main buttons are not inside their frames at $size"
  }
  for _ in 1 2 3 4 5; do keys C-PageUp; done
  wait_for "◄HPFS Cache"
  sleep 0.3
  age=$(screen | grep -o 'Max\. Age: *[^│]*')
  if [ "$columns" = 80 ]; then
    [[ "$age" =~ ^Max\.\ Age:\ +5000\ *$ ]] || fail "Max. Age shows \"$age\" at $size"
  else
    [[ "$age" =~ ^Max\.\ Age:\ +50?0?\ *\>$ ]] || fail "Max. Age shows \"$age\" at $size"
  fi
  keys C-c
  wait_end "$work/small-$columns-$term" 0
done
echo "terminal small sizes: every check passed"
