#!/bin/sh
# The shipped sample is exactly what the fixture builder makes.
#   sample_is_current.sh MAKE_FIXTURES MADE_FILE SHIPPED_SAMPLE
set -eu
"$1" "$2"
cmp "$2" "$3"
