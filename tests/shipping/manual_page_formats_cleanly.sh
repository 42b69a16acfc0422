#!/bin/sh
# The manual page formats without a single roff warning (a typo in a macro
# silently drops text from the rendered page).
#   manual_page_formats_cleanly.sh GROFF PAGE
set -u
warnings=$("$1" -man -ww -z "$2" 2>&1) && [ -z "$warnings" ] || { echo "$warnings"; exit 1; }
