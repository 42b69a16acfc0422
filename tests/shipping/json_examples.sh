#!/bin/sh
# The jq examples of the manual page's JSON DOCUMENT section are what the
# program and jq give on the shipped sample.
#   json_examples.sh SOURCE_DIR PROGRAM
set -eu
source_dir=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n '/^\.SH JSON DOCUMENT/,/^\.SH [^J]/p' "$source_dir/doc/vornelix.1" |
  awk '/^\.EE/ { inside = 0 } inside { print } /^\.EX/ { inside = 1 }' |
  sed 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\e/\\/g' > "$work/example"
grep -q '^\$ vornelix --json' "$work/example" || { echo "vornelix.1: no JSON example" >&2; exit 1; }
# Each "$ " line run in the sample's directory, its output in place of the
# lines that follow it.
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
diff -u "$work/example" "$work/ran" || { echo "vornelix.1: the JSON examples differ from the program's" >&2; exit 1; }
