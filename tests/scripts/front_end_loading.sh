#!/usr/bin/env bash
# Checks that the program loads a front end's widget library only when a run opens that front
# end: `--version` and an empty script load no Qt and no terminal library, each front end's
# program is started, all its symbols bound, when its front end is asked for, and a build folder
# without that program, or with one that cannot be started, says so. With a build folder, the
# same of the program installed from it: it finds its front ends where the installation put them.
#
# usage: front_end_loading.sh PROGRAM EXAMPLES_FOLDER [BUILD_FOLDER]
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
build_folder=${3:-}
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

cp -r "$examples" "$out/drive"
no_display="marrowind: no display to open the desktop on (neither DISPLAY nor WAYLAND_DISPLAY"
no_display+=" names one that answers);"
no_display+=" to run without one, give a script with --script FILE"
no_terminal="marrowind: standard input and output are not a terminal to run in"

# Checks the program $1, whose front ends' programs lie in folder $2.
check_program() {
  local program=$1 front_ends=$2
  if ldd "$program" | grep -E "$widget_libraries"; then fail "$program links a widget library"; fi

  run "$program" --version
  [ "$status" -eq 0 ] || fail "--version ended with status $status"
  if grep -E "$widget_libraries" "$out/loaded"; then fail "--version loads a widget library"; fi

  run "$program" --script /dev/null --drive "C=$out/drive" --profile "$out/drive/MW.INI" \
    'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT'
  [ "$status" -eq 0 ] || fail "an empty script ended with status $status: $(cat "$out/stderr")"
  if grep -E "$widget_libraries" "$out/loaded"; then fail "an empty script loads a widget library"; fi

  if [ -e "$front_ends/marrowind-desktop" ]; then
    run "$program" --drive "C=$out/drive" --profile "$out/drive/MW.INI"
    [ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$no_display" ] ||
      fail "the desktop without a display: status $status, $(cat "$out/stderr")"
    grep -q "file=libQt6Widgets.*needed by $front_ends/marrowind-desktop" "$out/loaded" ||
      fail "the desktop's program was not started with Qt"
  fi
  if [ -e "$front_ends/marrowind-terminal" ]; then
    run "$program" --terminal --drive "C=$out/drive" --profile "$out/drive/MW.INI"
    [ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$no_terminal" ] ||
      fail "the terminal without a terminal: status $status, $(cat "$out/stderr")"
    grep -q "file=libfinal.*needed by $front_ends/marrowind-terminal" "$out/loaded" ||
      fail "the terminal's program was not started with FINAL CUT"
  fi
}
check_program "$program" "$(dirname "$program")"

# The program alone, without its front ends beside it, then with a file in the desktop's place
# that is not a program.
mkdir "$out/alone"
cp "$program" "$out/alone/marrowind"
run "$out/alone/marrowind" --drive "C=$out/drive" --profile "$out/drive/MW.INI"
no_front_end="marrowind: this build has no desktop front end; run a script with --script FILE"
[ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$no_front_end" ] ||
  fail "no desktop front end: status $status, $(cat "$out/stderr")"
echo "not a program" >"$out/alone/marrowind-desktop"
run "$out/alone/marrowind" --drive "C=$out/drive" --profile "$out/drive/MW.INI"
cannot_start="marrowind: cannot start the desktop front end $out/alone/marrowind-desktop:"
cannot_start+=" Permission denied"
[ "$status" -eq 1 ] && [ "$(cat "$out/stderr")" = "$cannot_start" ] ||
  fail "a front end that cannot be started: status $status, $(cat "$out/stderr")"

if [ -n "$build_folder" ]; then
  cmake --install "$build_folder" --prefix "$out/installed" >/dev/null
  # The installed program keeps its profile among the user's settings.
  export HOME=$out/home XDG_CONFIG_HOME=
  check_program "$out/installed/bin/marrowind" "$out/installed/libexec/marrowind"
fi
