#!/usr/bin/env bash
# Runs the tests of what file permissions forbid as an unprivileged user, since permissions do not
# stop root and those tests skip themselves there. Arguments: pairs of a test program and a
# GoogleTest filter of the tests to run. Status 77 (skipped) when not run as root (the tests ran in
# the suite itself) or when no unprivileged user can be had; a filter that runs no test, or a test
# that fails or skips as that user, fails this test.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the permission tests ran in the suite as they are"
  exit 77
fi
if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "no setpriv or no user nobody to run the permission tests as"
  exit 77
fi
user=$(id -u nobody)
group=$(id -g nobody)

# The test programs are copied into a folder that the user can reach: the build folder may be in a
# home folder that it cannot.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp"
chown "$user:$group" "$work/tmp"

status=0
while [ $# -ge 2 ]; do
  program="$work/$(basename "$1")"
  cp "$1" "$program"
  chmod 755 "$program"
  output=$(setpriv --reuid="$user" --regid="$group" --clear-groups \
    env TMPDIR="$work/tmp" "$program" --gtest_filter="$2" 2>&1) || status=1
  echo "$output"
  if ! grep -q '^\[  PASSED  \] [1-9]' <<<"$output" || grep -q '^\[  SKIPPED \]' <<<"$output"; then
    status=1
  fi
  shift 2
done
exit $status
