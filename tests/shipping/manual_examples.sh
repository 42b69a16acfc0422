#!/bin/sh
# The examples of a section of the manual page (the jq examples of JSON
# DOCUMENT, the checks of CHECKING A FILE) are what the program gives on the
# shipped sample: each "$ vornelix OPTION" line run, its output in place of
# the lines that follow it.
#   manual_examples.sh SOURCE_DIR PROGRAM SECTION OPTION
set -eu
source_dir=$1 program=$2 section=$3 option=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v section=".SH $section" '$0 == section { inside = 1; next } /^\.SH / { inside = 0 } inside' \
  "$source_dir/doc/vornelix.1" |
  awk '/^\.EE/ { inside = 0; print "" } inside { print } /^\.EX/ { inside = 1 }' |
  sed 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\e/\\/g' > "$work/example"
grep -q "^\\$ vornelix $option" "$work/example" || { echo "vornelix.1: no $option example" >&2; exit 1; }
# Each "$ " line run in the sample's directory, its output in place of the
# lines that follow it; the other blocks (made-up files) are left out.
awk '/^\$ / { keep = 1 } /^$/ { keep = 0 } keep' "$work/example" > "$work/commands"
mv "$work/commands" "$work/example"
: > "$work/ran"
while IFS= read -r line; do
  case $line in
    '$ '*)
      printf '%s\n' "$line" >> "$work/ran"
      command=${line#'$ '}
      (cd "$source_dir/examples" && PATH="$(dirname "$program"):$PATH" sh -c "$command") >> "$work/ran"
      ;;
  esac
done < "$work/example"
diff -u "$work/example" "$work/ran" || { echo "vornelix.1: the $section examples differ from the program's" >&2; exit 1; }
