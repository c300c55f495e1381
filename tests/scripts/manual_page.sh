#!/usr/bin/env bash
# Checks the manual page: groff formats it without a warning, mandoc (where it is installed)
# finds nothing to warn about, no word of the rendered text runs into the next (a macro such as
# ".BR word ):" glues the words that follow), and its OPTIONS section lists every option that
# the program's --help lists.
#
# usage: manual_page.sh PROGRAM MANUAL_PAGE
set -euo pipefail
program=$1
page=$2

warnings=$(groff -ww -man -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "manual_page: groff warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi

if command -v mandoc >/dev/null; then
  if ! mandoc -Tlint -W warning "$page" >&2; then
    echo "manual_page: mandoc warns about $page" >&2
    exit 1
  fi
fi

# Words run together: the longest name the page shows is a path of about 35 characters.
glued=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null | tr -s ' ' '\n' | awk 'length > 40')
if [ -n "$glued" ]; then
  echo "manual_page: words run together in $page:" >&2
  echo "$glued" >&2
  exit 1
fi

# The OPTIONS section as a reader sees it, and each option's name at the head of its entry.
listed=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null |
  sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -oP '^ {7}(-[a-zA-Z], )?\K--[a-z-]+' || true)
options=$("$program" --help | grep -oP '^  (-[a-zA-Z], |    )\K--[a-z-]+')
[ -n "$options" ] || { echo "manual_page: --help lists no option" >&2; exit 1; }
missing=0
for option in $options; do
  if ! grep -qx -- "$option" <<<"$listed"; then
    echo "manual_page: $option is in --help but not in the OPTIONS of $page" >&2
    missing=1
  fi
done
exit $missing
