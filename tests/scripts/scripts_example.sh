#!/usr/bin/env bash
# Runs the worked example of docs/SCRIPTS.md, as its reader would, on a copy of the sample boot
# drive with --dry-run --diff, and checks that it changes the lines the page says it changes and
# writes nothing.
#
# usage: scripts_example.sh PROGRAM SCRIPTS_MD EXAMPLES
set -euo pipefail
program=$1
page=$2
examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "scripts_example: $1" >&2
  cat "$work/out" "$work/err" >&2 2>/dev/null || true
  exit 1
}

# The first code block after the heading of the worked example is the script.
awk '/^## A worked example/ { found = 1 } found && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$page" >"$work/example.txt"
[ -s "$work/example.txt" ] || fail "no worked example in $page"
cp -r "$examples" "$work/vm"
mkdir "$work/vm/TOOLS" "$work/vm/TOOLS/DLL" "$work/vm/SWAP"
cp -r "$work/vm" "$work/before"
"$program" --script "$work/example.txt" --dry-run --diff --drive "C=$work/vm" \
  --profile "$work/MW.INI" 'C:\CONFIG.SYS' >"$work/out" 2>"$work/err" || fail "the run failed"
for line in '+BUFFERS=50' '+LIBPATH=C:\TOOLS\DLL;.;' '+SWAPPATH=C:\SWAP\ 2048 8192' \
  '-SET PATH=' 'C:\OS2\APPS;C:\TOOLS;' 'write	C:\CONFIG.SYS'; do
  grep -qF -- "$line" "$work/out" || fail "no line with $line"
done
[ "$(grep -c '^dialog	19	closed	1$' "$work/out")" -eq 2 ] || fail "not two paths added"
diff -r "$work/before" "$work/vm" >/dev/null || fail "the dry run changed the drive"
