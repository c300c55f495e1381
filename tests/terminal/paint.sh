#!/usr/bin/env bash
# After Global, Undo all and Restart, every page looks as a fresh draw of it (Ctrl+L) does: no
# control of a hidden page paints over the page on top.
#
# usage: paint.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# Compares the screen after $1 on page $2 with a fresh draw of it.
same_as_fresh() {
  local before
  sleep 0.3
  before=$(painted)
  keys C-l
  if [ "$before" != "$(painted)" ]; then
    diff <(echo "$before") <(painted) >&2 || true
    fail "page $2 after $1 is not what a fresh draw shows at $size"
  fi
}

for size in "80 24" "60 20"; do
  read -r columns rows <<<"$size"
  copy_drive "$work/paint-$columns"
  start "$work/paint-$columns" "$columns" "$rows"
  for page in "${pages[@]}"; do
    wait_for "◄$page"
    click_last "Global"
    same_as_fresh Global "$page"
    click_last "Undo all"
    same_as_fresh "Undo all" "$page"
    click_last "Global"
    click_last "Restart"
    wait_for "reload all pages"
    click_last "Yes"
    same_as_fresh Restart "$page"
    keys C-PageDown
  done
  tmux -S "$socket" kill-server
done
echo "terminal paint: every check passed"
