#!/bin/sh
# The manual page's SYNOPSIS shows the file form, the JSON form and both
# lines that are not a file name.
#   manual_page_synopsis.sh PAGE
set -eu
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$1")
for line in '.RI [ file ]' '.B vornelix \-\-json' '.B vornelix \-\-check' '.B vornelix \-\-help' '.B vornelix \-\-version'; do
  printf '%s\n' "$synopsis" | grep -qxF "$line" || { echo "SYNOPSIS lacks: $line"; exit 1; }
done
