#!/usr/bin/env bash
# Runs scripts/run where no front end can open (no display, standard input not a terminal)
# against the program already built in BUILD_FOLDER, and checks that it prints every page of the
# sample boot drive, says so, and succeeds.
#
# usage: run_without_display.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
source_folder=$(realpath "$1")
build_folder=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM MW_BUILD_DIR="$build_folder" MW_NO_BUILD=1 \
  "$source_folder/scripts/run" </dev/null >"$out/stdout" 2>"$out/stderr" || status=$?
fail() {
  echo "run_without_display: $1" >&2
  cat "$out/stdout" "$out/stderr" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "scripts/run ended with status $status"
# Only the pages, each named before its controls: no message box, no editor, no dialog.
if grep -v -P '^(window|control|item|write)\t' "$out/stdout"; then fail "events other than the pages' controls"; fi
[ "$(grep -c -P '^window\t' "$out/stdout")" -eq 11 ] || fail "not every page was named"
grep -A1 -P '^window\t5\tShell$' "$out/stdout" | grep -q -P '^control\t3\tentry\t' ||
  fail "the Shell page was not named before its controls"
# The first page and the last page with controls of their own.
grep -q -P '^control\t3\tentry\tenabled\t-\tC:\\OS2\\PMSHELL\.EXE$' "$out/stdout" ||
  fail "the Shell page was not printed"
grep -q -P '^control\t7\tentry\tenabled\t-\tC:\\CONFIG\.SYS$' "$out/stdout" ||
  fail "the User Settings page was not printed"
grep -q '^scripts/run: no front end can open here, so every page of the sample boot drive' \
  "$out/stderr" || fail "no line that says what was done"
grep -q 'DISPLAY or WAYLAND_DISPLAY set to open the desktop' "$out/stderr" ||
  fail "no line that says how to open the desktop"
