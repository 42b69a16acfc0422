#!/bin/sh
# Every test's name in ctest is short and the same in every build: no value
# of a parameter printed into it (bytes of a record, a pointer), and a
# parameterised case's own name of at most 80 characters. The names are read
# from the test lists that the test programs gave ctest (running ctest here
# would write over the log of the run that runs this).
#   test_names.sh BUILD_DIR
set -u
names=$(find "$1" -name '*_tests.cmake' -exec sed -n 's/^add_test( *\[\(=*\)\[\(.*\)\]\1\] .*/\2/p' {} +)
[ -n "$names" ] || { echo "no test list of a test program in $1"; exit 1; }
printed=$(printf '%s\n' "$names" | grep -E ' |#|GetParam')
[ -z "$printed" ] || { echo "names with a parameter's value printed into them:"; printf '%s\n' "$printed" | head -5; exit 1; }
long=$(printf '%s\n' "$names" | awk -F/ 'NF > 2 && length($NF) > 80')
[ -z "$long" ] || { echo "cases named in more than 80 characters:"; printf '%s\n' "$long" | head -5; exit 1; }
