#!/bin/sh
# The project's version where the program ships it: the manual page's title
# line and notes, --version's first line, the Debian changelog's newest entry.
#   project_version.sh manual_page VERSION PAGE
#   project_version.sh program VERSION PROGRAM
#   project_version.sh changelog VERSION CHANGELOG
set -eu
version=$2 file=$3
case $1 in
  manual_page)
    grep -q "^\\.TH VORNELIX 1 [^ ]* \"vornelix $version\"" "$file" ||
      { echo "$file: no title line of vornelix $version" >&2; exit 1; }
    grep -q "package, $version;" "$file" ||
      { echo "$file: the notes do not name $version" >&2; exit 1; }
    ;;
  program)
    first=$("$file" --version | head -n 1)
    [ "$first" = "vornelix $version" ] ||
      { echo "--version prints \"$first\", not \"vornelix $version\"" >&2; exit 1; }
    ;;
  changelog)
    head -n 1 "$file" | grep -q "^vornelix ($version) " ||
      { echo "$file: the newest entry is not $version" >&2; exit 1; }
    ;;
  *)
    echo "project_version.sh: no check named $1" >&2
    exit 2
    ;;
esac
