#!/usr/bin/env bash
# Another program writes CONFIG.SYS and AUTOEXEC.BAT while the program has them loaded, repeated a
# bounded number of times. Each round the program loads a copy of the sample boot drive that lacks
# one statement, the user edits two statements, and then, before the Save, the other program
# appends to every line of both files but the first of those two statements (a folder to each path
# list, text to every other line) and adds the missing statement with a value of its own; it
# replaces one file by a rename, as `sed -i` does, and rewrites the other in place, by turns.
# After the Save:
# - every line the user did not edit is as the other program left it, byte for byte, and the
#   statement it added stays as it wrote it, once;
# - the first statement is as the user set it;
# - for the second one, which both changed, exactly one question is asked, and Yes writes the
#   user's value while No keeps the other program's line;
# - no other message box shows, and nothing is left beside the files.
#
# usage: outside_changes.sh PROGRAM EXAMPLES_FOLDER [ROUNDS]
set -euo pipefail
program=$(realpath "$1")
examples=$(realpath "$2")
rounds=${3:-30}
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "outside_changes: $*" >&2
  failed=1
}

# The user's edits: page|script lines, separated by ^|file|line before|line after|key as the
# question names it. An odd number of them, so that each is answered yes and no in turn.
edits=(
  'Shell|text 4 C:\OS2\MDOS\COMMAND.COM|CONFIG.SYS|SET COMSPEC=C:\OS2\CMD.EXE|SET COMSPEC=C:\OS2\MDOS\COMMAND.COM|SET COMSPEC'
  'Startup|click 3|CONFIG.SYS|SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS|SET AUTOSTART=TASKLIST,FOLDERS|SET AUTOSTART'
  'System|text 3 41|CONFIG.SYS|BUFFERS=30|BUFFERS=41|BUFFERS'
  'System|text 10 $p$g|CONFIG.SYS|SET PROMPT=$i[$p]|SET PROMPT=$p$g|SET PROMPT'
  'Paths|click 981^text 3 C:\OS2\BOOK^click 1|CONFIG.SYS|SET PATH=C:\OS2;C:\OS2\SYSTEM;C:\OS2\MDOS\WINOS2;C:\OS2\INSTALL;C:\;C:\OS2\MDOS;C:\OS2\APPS;|SET PATH=C:\OS2\BOOK;C:\OS2;C:\OS2\SYSTEM;C:\OS2\MDOS\WINOS2;C:\OS2\INSTALL;C:\;C:\OS2\MDOS;C:\OS2\APPS;|SET PATH'
  'Paths|click 983^text 3 C:\OS2\BOOK^click 1|CONFIG.SYS|LIBPATH=.;C:\OS2\DLL;C:\OS2\MDOS;C:\;C:\OS2\APPS\DLL;|LIBPATH=C:\OS2\BOOK;.;C:\OS2\DLL;C:\OS2\MDOS;C:\;C:\OS2\APPS\DLL;|LIBPATH'
  'Paths|click 985^text 3 C:\OS2\BOOK^click 1|CONFIG.SYS|SET DPATH=C:\OS2;C:\OS2\SYSTEM;C:\OS2\MDOS\WINOS2;C:\OS2\INSTALL;C:\;C:\OS2\BITMAP;C:\OS2\MDOS;C:\OS2\APPS;|SET DPATH=C:\OS2\BOOK;C:\OS2;C:\OS2\SYSTEM;C:\OS2\MDOS\WINOS2;C:\OS2\INSTALL;C:\;C:\OS2\BITMAP;C:\OS2\MDOS;C:\OS2\APPS;|SET DPATH'
  'DOS Settings|click 981^text 3 C:\OS2\BOOK^click 1|AUTOEXEC.BAT|PATH C:\OS2;C:\OS2\MDOS;C:\OS2\MDOS\WINOS2;C:\|PATH C:\OS2\BOOK;C:\OS2;C:\OS2\MDOS;C:\OS2\MDOS\WINOS2;C:\;|PATH'
  'Task Settings|text 3 5|CONFIG.SYS|MAXWAIT=3|MAXWAIT=5|MAXWAIT'
  'Task Settings|text 5 512|CONFIG.SYS|THREADS=256|THREADS=512|THREADS'
  'DOS Settings|text 4 $p$g$g|AUTOEXEC.BAT|PROMPT $p$g|PROMPT $p$g$g|PROMPT'
  'FAT Cache|text 5 512|CONFIG.SYS|DISKCACHE=256,LW,32,AC:C|DISKCACHE=512,LW,32,AC:C|DISKCACHE'
  'HPFS Cache|text 5 1024|CONFIG.SYS|IFS=C:\OS2\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:C|IFS=C:\OS2\HPFS.IFS /CACHE:1024 /CRECL:4 /AUTOCHECK:C|IFS'
  'HPFS Cache|text 10 6000|CONFIG.SYS|RUN=C:\OS2\CACHE.EXE /LAZY:ON /MAXAGE:5000|RUN=C:\OS2\CACHE.EXE /LAZY:ON /MAXAGE:6000 /DISKIDLE:1000 /BUFFERIDLE:500|RUN'
  'SwapFile|text 5 C:\OS2\SYSTEM 4096 8192|CONFIG.SYS|SWAPPATH=C:\OS2\SYSTEM 2048 4096|SWAPPATH=C:\OS2\SYSTEM\ 4096 8192|SWAPPATH'
)
# Statements of CONFIG.SYS that the copy lacks (a Save leaves them missing), and the line the
# other program adds in their place.
missing=('RMSIZE=640|RMSIZE=512' 'SET KEYS=ON|SET KEYS=OFF' 'PROTECTONLY=NO|PROTECTONLY=YES'
  'SET RESTARTOBJECTS=STARTUPFOLDERSONLY|SET RESTARTOBJECTS=NO')
names=$(cd "$examples" && find . -mindepth 1 | sort)
declare -A outside

# Prints file $1 with its line $2 (without its CR LF) replaced by $3.
replace_line() {
  OLD=$2$'\r' NEW=$3$'\r' awk '$0 == ENVIRON["OLD"] { $0 = ENVIRON["NEW"] } 1' "$1"
}

# Prints file $1 as the other program writes it in round $2: every line but $3 (without its CR LF)
# gets the round's folder when it is a path list and the round's number otherwise.
appended() {
  KEEP=$3$'\r' ROUND=$2 awk '
    $0 == ENVIRON["KEEP"] { print; next }
    { sub(/\r$/, "") }
    /;$/ { print $0 "C:\\OUTSIDE" ENVIRON["ROUND"] ";\r"; next }
    /^PATH / { print $0 ";C:\\OUTSIDE" ENVIRON["ROUND"] "\r"; next }
    { print $0 ENVIRON["ROUND"] "\r" }' "$1"
}

# Writes the content on standard input over file $1: by a rename of a new file when $2 is
# "rename", else into the file itself.
write_as_other_program() {
  if [ "$2" = rename ]; then
    cat >"$1.other"
    mv "$1.other" "$1"
  else
    cat >"$1"
  fi
}

for ((round = 1; round <= rounds; ++round)); do
  IFS='|' read -r page user_line user_file user_old user_new _ <<<"${edits[round % ${#edits[@]}]}"
  IFS='|' read -r both_page both_line both_file both_old both_new both_key \
    <<<"${edits[(round + 1) % ${#edits[@]}]}"
  IFS='|' read -r missing_line added_line <<<"${missing[round % ${#missing[@]}]}"
  answer=$([ $((round % 2)) -eq 1 ] && echo yes || echo no)
  config_mode=$([ $((round / 2 % 2)) -eq 1 ] && echo rename || echo "in place")
  autoexec_mode=$([ "$config_mode" = rename ] && echo "in place" || echo rename)
  what="round $round ($user_new edited, $both_key edited on both sides and answered $answer,"
  what+=" CONFIG.SYS written $config_mode)"

  drive=$work/drive-$round
  rm -rf "$drive"
  cp -r "$examples" "$drive"
  printf '[MW]\r\nEnable Comments=0\r\n' >"$drive/MW.INI"
  grep -v -x -F "$missing_line"$'\r' "$examples/CONFIG.SYS" >"$drive/CONFIG.SYS"

  # The program reads its script from a FIFO, a line at a time, and prints each event at once.
  # Its output files are made anew by the program's own redirections, which take place once the
  # FIFO is open: the last round's must be gone by then, or they would be read as this round's.
  rm -f "$work/script" "$work/events" "$work/stderr"
  mkfifo "$work/script"
  (cd "$drive" && exec "$program" --script - --drive "C=$drive" --profile "$drive/MW.INI" \
    --now "2026-12-22 09:05" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT') \
    <"$work/script" >"$work/events" 2>"$work/stderr" &
  pid=$!
  exec {to_program}>"$work/script"
  printf 'answer %s\npage %s\n%s\npage %s\n%s\ndump\n' "$answer" "$page" "${user_line//^/$'\n'}" \
    "$both_page" "${both_line//^/$'\n'}" >&"$to_program"
  # The pages have loaded the files once the runner prints the controls of the page on top.
  for ((tries = 0; tries < 6000; ++tries)); do
    if grep -qs '^control' "$work/events" || ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.01
  done
  if ! grep -qs '^control' "$work/events"; then
    status=running
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; }
    fail "$what: the program did not load (status $status): $(cat "$work/stderr")" \
      "events: $(cat "$work/events")"
    exit 1
  fi

  # The other program: its version of each file, written one way or the other.
  for file in CONFIG.SYS AUTOEXEC.BAT; do
    keep=$([ "$file" = "$user_file" ] && echo "$user_old" || echo "")
    outside[$file]=$work/outside-$file
    appended "$drive/$file" "$round" "$keep" >"${outside[$file]}"
  done
  printf '%s\r\n' "$added_line" >>"${outside[CONFIG.SYS]}"
  write_as_other_program "$drive/CONFIG.SYS" "$config_mode" <"${outside[CONFIG.SYS]}"
  write_as_other_program "$drive/AUTOEXEC.BAT" "$autoexec_mode" <"${outside[AUTOEXEC.BAT]}"

  printf 'main 990\n' >&"$to_program"
  exec {to_program}>&-
  wait "$pid" || fail "$what: the program failed: $(cat "$work/stderr")"

  # What the files must hold: the other program's lines, with the user's edits written over them.
  both_appended=$(appended <(printf '%s\r\n' "$both_old") "$round" "" | tr -d '\r')
  for file in CONFIG.SYS AUTOEXEC.BAT; do
    expected=${outside[$file]}
    if [ "$file" = "$user_file" ]; then
      replace_line "$expected" "$user_old" "$user_new" >"$expected.user"
      expected=$expected.user
    fi
    if [ "$file" = "$both_file" ] && [ "$answer" = yes ]; then
      replace_line "$expected" "$both_appended" "$both_new" >"$expected.both"
      expected=$expected.both
    fi
    cmp -s "$expected" "$drive/$file" ||
      fail "$what: $file is not the other program's with the user's edits:" \
        "$(diff "$expected" "$drive/$file" | tr -d '\r')"
  done

  expected_box="box"$'\t'"Save"$'\t'"C:\\$both_file was changed by another program since it was"
  expected_box+=" loaded: $both_key now reads ${both_appended:${#both_key}+1}."
  expected_box+=" Write your value over it?"$'\t'"$answer"
  boxes=$(grep '^box' "$work/events" || true)
  [ "$boxes" = "$expected_box" ] || fail "$what: the message boxes were" "$boxes" \
    "instead of" "$expected_box"
  [ "$(cd "$drive" && find . -mindepth 1 ! -name MW.INI | sort)" = "$names" ] ||
    fail "$what: files left beside the drive's"
  rm -rf "$drive"
done

[ "$failed" -eq 0 ] || exit 1
echo "outside_changes: $rounds Saves after another program appended to every line of both files" \
  "and added a missing statement (every outside change survived, each edit was written, and" \
  "the statement edited on both sides was asked about once)"
