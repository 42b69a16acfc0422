#!/bin/sh
# The lines the manual page shows on standard error after a name not found
# are the program's own, for each command line it shows them for.
#   manual_error_lines.sh PAGE PROGRAM
set -u
page=$(sed 's/\\-/-/g; s/\\(aq/'"'"'/g' "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
for command in 'missing.avi' 'a.avi b.avi' '-h' ''; do
  # shellcheck disable=SC2086
  "$2" $command </dev/null >/dev/null 2>errors
  while IFS= read -r line; do
    printf '%s\n' "$page" | grep -qxF "$line" ||
      { echo "vornelix $command: the manual page does not show: $line"; failures=$((failures + 1)); }
  done <errors
  [ -s errors ] || { echo "vornelix $command: nothing on standard error"; failures=$((failures + 1)); }
done
[ "$failures" = 0 ]
