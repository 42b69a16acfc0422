#!/bin/sh
# Every test's name in ctest is short and the same in every build: no value
# of a parameter printed into it (bytes of a record, a pointer), and a
# parameterised case's own name of at most 80 characters.
#   test_names.sh CTEST BUILD_DIR
set -u
names=$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "ctest lists no test in $2"; exit 1; }
printed=$(printf '%s\n' "$names" | grep -E ' |#|GetParam')
[ -z "$printed" ] || { echo "names with a parameter's value printed into them:"; printf '%s\n' "$printed" | head -5; exit 1; }
long=$(printf '%s\n' "$names" | awk -F/ 'NF > 2 && length($NF) > 80')
[ -z "$long" ] || { echo "cases named in more than 80 characters:"; printf '%s\n' "$long" | head -5; exit 1; }
