#!/usr/bin/env bash
# A terminal that closes ends the program at once, whatever window is open: the main window,
# help, a question during a Save, a dialog of the program's own and the file dialog. Nothing is
# saved and no temporary file is left.
#
# usage: hangup.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# The main window, at 80x24 as an xterm, after a field was typed into.
copy_drive "$work/main"
start "$work/main" 80 24
for _ in 1 2 3 4; do keys C-PageDown; done
wait_for "◄System"
keys Tab End BSpace BSpace 9 9
hang_up "$work/main" "the main window"

# Help, at 60x20 as a vt100.
copy_drive "$work/help"
start "$work/help" 60 20 vt100
keys F1
wait_for "Shell/COMSPEC settings - Marrowind"
hang_up "$work/help" "help"

# The question a Save asks about a program that does not exist, after another page was changed:
# the Save goes no further.
copy_drive "$work/question"
start "$work/question" 80 24
for _ in 1 2 3 4; do keys C-PageDown; done
wait_for "◄System"
keys Tab End BSpace BSpace 9 9
for _ in 1 2 3 4; do keys C-PageUp; done
wait_for "◄Shell"
keys Tab End BSpace BSpace BSpace X
keys M-s
wait_for "Continue??"
hang_up "$work/question" "a question during a Save"

# The Add/Modify Path dialog, at 60x20 as a vt100.
copy_drive "$work/dialog"
start "$work/dialog" 60 20 vt100
for _ in 1 2 3; do keys C-PageDown; done
wait_for "◄Paths"
click "+"
wait_for "Add/Modify Path"
hang_up "$work/dialog" "the Add/Modify Path dialog"

# The file dialog of User Settings.
copy_drive "$work/files"
start "$work/files" 80 24
keys C-PageUp C-PageUp C-PageUp
wait_for "◄User Settings"
keys M-c Tab Enter
wait_for "Select a CONFIG.SYS file"
hang_up "$work/files" "the file dialog"
echo "terminal hang-up: every check passed"
