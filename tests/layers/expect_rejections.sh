#!/usr/bin/env bash
# The layer check on a tree that breaks every rule once (an include upward,
# one sideways, one without its folder, a folder that is no layer, a file
# directly under src/; in its tests an include upward, one sideways, one found
# nowhere, and fixtures that include the program or the test support) beside
# includes that keep them: it must fail, naming exactly the breaking ones.
#   expect_rejections.sh CHECK TREE EXPECTED
set -uo pipefail
check=$1 tree=$2 expected=$3
found=$(bash "$check" "$tree")
status=$?
if [ "$status" -ne 1 ]; then
  echo "the check ended with status $status on a tree that breaks the layers"
  exit 1
fi
if ! diff <(sort "$expected") <(printf '%s\n' "$found" | sort); then
  echo "the check named other includes than the breaking ones (< expected, > found)"
  exit 1
fi
