#!/bin/sh
# The example reports in README.md and in the manual page are the program's
# real report of the sample, as tests/expected/2-Frames.hdr holds it.
#   documented_examples.sh SOURCE_DIR
set -eu
cd "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The report as text: no CR, no trailing blanks (neither survives in a page).
tr -d '\r' < tests/expected/2-Frames.hdr | sed 's/ *$//' > "$work/report"

# README: the whole report as a terminal shows it, where the zero bytes of the
# closing chunk's id are four empty cells.
sed 's/^CHUNK sig = , /CHUNK sig =     , /' "$work/report" > "$work/console"
sed -n '/^## An example report/,/^## /p' README.md |
  sed -n '/^```$/,/^```$/p' | sed '1d;$d' | sed 's/ *$//' > "$work/readme"
diff -u "$work/console" "$work/readme" || { echo "README.md: example report differs" >&2; exit 1; }

# Manual page: the first example block is the report's beginning, the second
# its end.
sed -n '/^\.SH EXAMPLE/,/^\.SH [^E]/p' doc/vornelix.1 |
  awk '/^\.EE/ { inside = 0 } inside { print > (dir "/block" n) } /^\.EX/ { inside = 1; n++ }' \
    dir="$work"
[ -f "$work/block1" ] && [ -f "$work/block2" ] || { echo "vornelix.1: two example blocks expected" >&2; exit 1; }
for n in 1 2; do
  sed 's/\\-/-/g; s/\\&//g; s/ *$//' "$work/block$n" > "$work/page$n"
done
head -n "$(wc -l < "$work/page1")" "$work/report" | diff -u - "$work/page1" ||
  { echo "vornelix.1: the example's beginning differs" >&2; exit 1; }
tail -n "$(wc -l < "$work/page2")" "$work/report" | diff -u - "$work/page2" ||
  { echo "vornelix.1: the example's end differs" >&2; exit 1; }
