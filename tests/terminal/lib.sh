# Shared by the terminal front end's tests (sourced): a pseudo-terminal in tmux, the program on
# copies of the sample boot drive, and reading the pane as a user sees it.
#
# The sourcing script sets program and examples first.
command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

work=$(mktemp -d)
runs=0
socket="$work/tmux.0"
# A run's launcher outlives its terminal for a moment to note how the program ended.
clean_up() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  for _ in $(seq 20); do
    rm -rf "$work" 2>/dev/null && return 0
    sleep 0.2
  done
  rm -rf "$work"
}
trap clean_up EXIT
now="2026-12-22 09:05"
pages=("Shell" "Startup" "Task Settings" "Paths" "System" "SwapFile" "FAT Cache" "HPFS Cache"
  "DOS Settings" "User Settings" "Statements" "About")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Copies the sample boot drive to folder $1, with a profile that enables the comments.
copy_drive() {
  mkdir -p "$1"
  cp -r "$examples/." "$1/"
  printf '[MW]\r\nEnable Comments=1\r\n' >"$1/MW.INI"
  cp "$1/MW.INI" "$1.profile"
}

# Checks that the files of the drive in folder $1 are as they were copied, and that no temporary
# file is left: $2 says after what.
untouched() {
  for file in CONFIG.SYS AUTOEXEC.BAT; do
    cmp "$1/$file" "$examples/$file" || fail "$file changed $2"
  done
  cmp "$1/MW.INI" "$1.profile" || fail "the profile changed $2"
  [ ! -e "$1/~CONFIG.TMP" ] && [ ! -e "$1/~AUTOEXE.TMP" ] || fail "temporary files were left $2"
}

# The program's command line for the boot drive in folder $1.
arguments() {
  printf '%q ' --drive "C=$1" --profile "$1/MW.INI" --now "$now" 'C:\CONFIG.SYS' 'C:\AUTOEXEC.BAT'
}

# Starts the program in the terminal on the drive in folder $1, in a window of $2 columns by $3
# rows, as an xterm (which the library gives the mouse) or as terminal type $4; its process id
# goes to $1.pid, its exit status to $1.status, the terminal's modes before and after it to
# $1.modes-before and $1.modes-after, and every byte it sends to the terminal to $1.output.
start() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  # Each run has a server of its own, so that none meets the last one as it goes.
  runs=$((runs + 1))
  socket="$work/tmux.$runs"
  rm -f "$1.go" "$1.output"
  tmux -S "$socket" -f /dev/null new-session -d -s run -x "$2" -y "$3" \
    "$work/launch '$1' ${4:-xterm-256color} $program --terminal $(arguments "$1")"
  tmux -S "$socket" set-option -t run status off
  # The program starts once its output is recorded.
  tmux -S "$socket" pipe-pane -t run -o "cat >>'$1.output'"
  touch "$1.go"
  wait_for "Marrowind"
  # The title shows first, the rest of the window in the next pass.
  settle
}

# Checks that the run in folder $1 never sent what changes the terminal's own palette, default
# colours, cursor shape or cursor colours (OSC 4, 10 to 14, 17, 104, 110 to 114 and 117, and
# CSI Ps SP q), also wrapped for tmux; $2 says when. A question for a colour ("?") changes none.
changes_own='\e\]((4;[0-9]+|1[0-47]);[^?]|(104|11[0-47])[;\a\e])|\e\[[0-9]* q'
keeps_terminal_own() {
  sleep 0.2
  if grep -qaP "$changes_own" "$1.output"; then
    grep -aoP "($changes_own)[^\a\e]*" "$1.output" | cat -v >&2
    fail "the program changed the terminal's colours or cursor $2"
  fi
}

# The first cell of text $1 on the screen as "COLUMN ROW", counted from 1: in the first row that
# shows it, or with $2 "last" in the lowest (the main window's buttons, below the page); nothing
# where it does not show.
position_of() {
  # Columns count characters, not bytes: the frames are drawn in UTF-8.
  screen | TEXT="$1" LAST="${2:-}" perl -CSD -ne 'BEGIN { $t = $ENV{TEXT}; utf8::decode($t) }
    if ((my $i = index($_, $t)) >= 0) { $at = sprintf "%d %d", $i + 1, $.; last unless $ENV{LAST} }
    END { print $at }'
}

# Clicks the left mouse button on the first cell of text $1 on the screen (see position_of).
click() {
  local at
  at=$(position_of "$1" "${2:-}")
  [ -n "$at" ] || fail "no \"$1\" to click"
  at=${at/ /;}
  tmux -S "$socket" send-keys -t run -l $'\e[<0;'"$at"'M'
  sleep 0.1
  tmux -S "$socket" send-keys -t run -l $'\e[<0;'"$at"'m'
  sleep 0.3
}

# The screen with its colours and attributes.
painted() {
  tmux -S "$socket" capture-pane -e -p -t run
}

# Waits until the screen stays the same for a moment: the program has drawn what it had to.
settle() {
  local last now
  last=$(painted)
  for _ in $(seq 50); do
    sleep 0.2
    now=$(painted)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
}

screen() {
  tmux -S "$socket" capture-pane -p -t run
}

# Presses keys one after another, as a person would: the terminal library tells an escape
# sequence from the keys that follow it by time.
keys() {
  for key in "$@"; do
    tmux -S "$socket" send-keys -t run "$key"
    sleep 0.15
  done
  sleep 0.2
}

# Types text $1, one character after another.
type_text() {
  local i
  for ((i = 0; i < ${#1}; i++)); do
    tmux -S "$socket" send-keys -t run -l "${1:i:1}"
    sleep 0.1
  done
  sleep 0.2
}

# Runs command $2... until it succeeds, for up to $1 tenths of a second; fails when it never does.
eventually() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

shows() { screen | grep -qF -- "$1"; }

# Waits until the screen shows text $1.
wait_for() {
  eventually 300 shows "$1" || { screen >&2; fail "the screen does not show \"$1\""; }
}

# Copies the sample boot drive to folder $work/$1 and starts the program on it in a terminal of
# $2 columns by $3 rows of type $4 (see start); $size then names the run in messages.
begin() {
  size="${2}x$3 as $4"
  copy_drive "$work/$1"
  start "$work/$1" "$2" "$3" "$4"
}

# Waits until the program has ended and checks its exit status $2 in folder $1, and that it left
# the terminal as it found it: its modes, and nothing of its windows on the screen.
wait_end() {
  for _ in $(seq 300); do
    [ -s "$1.modes-after" ] && break
    sleep 0.1
  done
  [ -s "$1.modes-after" ] || { screen >&2; fail "the program did not end"; }
  [ "$(cat "$1.status")" = "$2" ] || fail "exit status $(cat "$1.status"), not $2"
  cmp -s "$1.modes-before" "$1.modes-after" || fail "the terminal's modes changed"
  if screen | grep -q "Marrowind\|─"; then
    screen >&2
    fail "the program's windows are left on the screen"
  fi
}

# Runs the program in folder $1 as terminal type $2 (the rest are the program and its arguments),
# in the foreground of the terminal as a person would.
cat >"$work/launch" <<LAUNCH
#!/bin/sh
folder=\$1
term=\$2
shift 2
cd "\$folder" || exit 1
while [ ! -e "\$folder.go" ]; do sleep 0.05; done
# Outlives its terminal to note how the program ended.
trap '' HUP
stty -g >"\$folder.modes-before"
sh -c 'echo \$\$ >"\$0"; exec "\$@"' "\$folder.pid" env TERM="\$term" EDITOR="$work/editor" "\$@"
echo \$? >"\$folder.status"
stty -g >"\$folder.modes-after"
sleep 30
LAUNCH
chmod +x "$work/launch"

# The editor that Edit starts: it adds a line to the file it is given.
printf '#!/bin/sh\nprintf "REM edited\\r\\n" >>"$1"\n' >"$work/editor"
chmod +x "$work/editor"


# Closes the terminal of the run in folder $1 (its tmux server goes) and checks that the program
# ends at once, without saving and without its temporary files; $2 says what was open.
hang_up() {
  local pid
  pid=$(cat "$1.pid")
  tmux -S "$socket" kill-server
  for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "the program ran on after its terminal closed with $2 open"
  fi
  for _ in $(seq 30); do
    [ -s "$1.status" ] && break
    sleep 0.1
  done
  [ "$(cat "$1.status")" = 129 ] || fail "exit status $(cat "$1.status"), not 129, with $2 open"
  untouched "$1" "after the terminal closed with $2 open"
}

# The attributes that the first cell of text $1 shows on the screen, as the SGR parameters in
# force there, sorted ("" for the terminal's own colours and no attributes).
attributes_of() {
  painted | TEXT="$1" perl -CSD -ne '
    BEGIN { $t = $ENV{TEXT}; utf8::decode($t) }
    my %on; my $shown = "";
    my @parts = split /(\e\[[0-9;]*m)/;
    for my $part (@parts) {
      if ($part =~ /^\e\[([0-9;]*)m$/) {
        my @p = split /;/, ($1 eq "" ? "0" : $1);
        while (@p) {
          my $c = shift @p;
          if ($c == 0) { %on = () }
          elsif ($c == 39) { delete $on{fg} }
          elsif ($c == 49) { delete $on{bg} }
          elsif ($c == 38 || $c == 48) { my $k = $c == 38 ? "fg" : "bg"; shift @p; $on{$k} = "$c;5;" . shift @p }
          elsif (($c >= 30 && $c <= 37) || ($c >= 90 && $c <= 97)) { $on{fg} = $c }
          elsif (($c >= 40 && $c <= 47) || ($c >= 100 && $c <= 107)) { $on{bg} = $c }
          else { $on{"a$c"} = $c }
        }
        next;
      }
      my $i = index($part, $t);
      if ($i >= 0) { print join(",", sort values %on), "\n"; exit }
    }'
}

# Fails when a frame on the screen is drawn over: a letter or a mark against a frame's line or
# corner, or a frame's side that stops at something else than its corner; $1 says when.
frames_whole() {
  screen | perl -CSD -e 'use utf8;
    my @rows = map { [split //] } map { chomp; $_ } <STDIN>;
    my $text = qr/[A-Za-z0-9(\[\]•×]/;
    for my $r (0 .. $#rows) {
      my $line = join "", @{$rows[$r]};
      if ($line =~ /[─┌┐└┘]${text}|${text}[─┌┐└┘]/) { print "row ", $r + 1, ": $line\n"; exit 1 }
      for my $c (0 .. $#{$rows[$r]}) {
        next unless $rows[$r][$c] =~ /[┌┐]/;
        my $y = $r + 1;
        $y++ while $y <= $#rows && ($rows[$y][$c] // "") eq "│";
        my $end = $rows[$y][$c] // "";
        if ($end =~ $text) { print "column ", $c + 1, " from row ", $r + 1, ": $end\n"; exit 1 }
      }
    }' >&2 || { screen >&2; fail "a frame is drawn over $1 at $size"; }
}
