#!/usr/bin/env bash
# Checks that the program loads a front end's widget library only when a run opens that front
# end: `--version` and an empty script load no Qt and no terminal library, each front end's module
# is loaded, all its symbols bound, when its front end is asked for, and a build folder without
# the module, or with one that cannot be loaded, says so.
#
# usage: front_end_loading.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
widget_libraries='lib(Qt6|final)[^/ ]*\.so'

fail() {
  echo "front_end_loading: $1" >&2
  exit 1
}

# Runs the program with arguments "$@" where there is no display, the loader's list of the files
# it opens in $out/loaded, standard error in $out/stderr; sets $status.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT="$out/debug" LD_BIND_NOW=1 \
    "$@" </dev/null >"$out/stdout" 2>"$out/stderr" || status=$?
  cat "$out"/debug.* >"$out/loaded"
  rm -f "$out"/debug.*
}

if ldd "$program" | grep -E "$widget_libraries"; then fail "the program links a widget library"; fi

run "$program" --version
[ "$status" -eq 0 ] || fail "--version ended with status $status"
if grep -E "$widget_libraries" "$out/loaded"; then fail "--version loads a widget library"; fi

cp -r "$examples" "$out/drive"
run "$program" --script /dev/null --drive "C=$out/drive" --profile "$out/drive/MW.INI" \
  'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT'
[ "$status" -eq 0 ] || fail "an empty script ended with status $status: $(cat "$out/stderr")"
if grep -E "$widget_libraries" "$out/loaded"; then fail "an empty script loads a widget library"; fi

no_display="marrowind: no display to open the desktop on (neither DISPLAY nor WAYLAND_DISPLAY"
no_display+=" names one that answers);"
no_display+=" to run without one, give a script with --script FILE"
module=$(dirname "$program")/marrowind-desktop.so
if [ -e "$module" ]; then
  run "$program" --drive "C=$out/drive" --profile "$out/drive/MW.INI"
  [ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$no_display" ] ||
    fail "the desktop without a display: status $status, $(cat "$out/stderr")"
  grep -q 'marrowind-desktop\.so' "$out/loaded" || fail "the desktop module was not loaded"
  grep -q 'libQt6Widgets' "$out/loaded" || fail "the desktop module did not load Qt"
fi
if [ -e "$(dirname "$program")/marrowind-terminal.so" ]; then
  run "$program" --terminal --drive "C=$out/drive" --profile "$out/drive/MW.INI"
  no_terminal="marrowind: standard input and output are not a terminal to run in"
  [ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$no_terminal" ] ||
    fail "the terminal without a terminal: status $status, $(cat "$out/stderr")"
  grep -q 'marrowind-terminal\.so' "$out/loaded" || fail "the terminal module was not loaded"
  grep -q 'libfinal' "$out/loaded" || fail "the terminal module did not load FINAL CUT"
fi

# The program alone, without a module beside it, then with a file in the desktop module's place
# that is not one.
mkdir "$out/alone"
cp "$program" "$out/alone/marrowind"
run "$out/alone/marrowind" --drive "C=$out/drive" --profile "$out/drive/MW.INI"
no_module="marrowind: this build has no desktop front end; run a script with --script FILE"
[ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$no_module" ] ||
  fail "no desktop module: status $status, $(cat "$out/stderr")"
echo "not a module" >"$out/alone/marrowind-desktop.so"
run "$out/alone/marrowind" --drive "C=$out/drive" --profile "$out/drive/MW.INI"
[ "$status" -eq 1 ] &&
  grep -q '^marrowind: cannot load the desktop front end: .*marrowind-desktop\.so' "$out/stderr" ||
  fail "a module that cannot be loaded: status $status, $(cat "$out/stderr")"
