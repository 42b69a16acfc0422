#!/usr/bin/env bash
# The source tree's layers: every include of a project header names its
# layer's folder, and a layer includes only itself and the layers below it.
# The tests of a layer (tests/core, tests/input, ...) keep the same rule, and
# may also include what stands beside them, the test support (tests/support)
# and the fixtures (tests/fixtures); the fixtures include of src/ only core/
# and input/: they build files by their own reading of the format, never by
# the program's (avi/), so that they can tell when the program's is wrong.
#   check_layers.sh SOURCE_DIR
# Prints each include that reaches sideways or up, and each file that stands
# outside a layer's folder; exits 1 if there is any.
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_DIR}
src=$root/src
tests=$root/tests

# What each layer may include, besides itself.
declare -A allowed=(
  [core]=""
  [input]="core"
  [output]="core"
  [keys]="core"
  [avi]="core"
  [report]="core avi input output keys"
  [json]="core avi input output"
  [check]="core avi input output"
  [app]="core avi input output keys report json check"
)

# The project headers that a file includes.
includes_of() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

status=0
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  layer=${relative%%/*}
  if [ "$layer" = "$relative" ]; then
    [ "$relative" = README.md ] && continue
    echo "$relative: stands outside every layer's folder"
    status=1
    continue
  fi
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "$relative: $layer/ is not a layer"
    status=1
    continue
  fi
  while IFS= read -r included; do
    target=${included%%/*}
    if [ "$target" = "$included" ]; then
      echo "$relative: includes \"$included\" without its layer's folder"
      status=1
    elif [ "$target" != "$layer" ] && [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$relative: $layer/ includes \"$included\" from $target/"
      status=1
    fi
  done < <(includes_of "$file")
done < <(find "$src" -type f -print0)

# The tests of each layer, and the fixtures (a layer below every other).
[ -d "$tests" ] || exit "$status"
for layer in "${!allowed[@]}" fixtures; do
  [ -d "$tests/$layer" ] || continue
  while IFS= read -r -d '' file; do
    relative=tests/${file#"$tests"/}
    while IFS= read -r included; do
      target=${included%%/*}
      if [ "$target" = "$included" ]; then
        [ -e "$(dirname "$file")/$included" ] && continue
        if [ "$layer" = fixtures ]; then
          echo "$relative: the fixtures include \"$included\", which does not stand beside them"
          status=1
        elif [ ! -e "$tests/support/$included" ] && [ ! -e "$tests/fixtures/$included" ]; then
          echo "$relative: includes \"$included\", which is neither beside it nor in support/ or fixtures/"
          status=1
        fi
      elif [ "$layer" = fixtures ]; then
        if [ "$target" != core ] && [ "$target" != input ]; then
          echo "$relative: the fixtures include \"$included\" from $target/"
          status=1
        fi
      elif [ "$target" != "$layer" ] && [[ " ${allowed[$layer]} " != *" $target "* ]]; then
        echo "$relative: tests of $layer/ include \"$included\" from $target/"
        status=1
      fi
    done < <(includes_of "$file")
  done < <(find "$tests/$layer" -type f -print0)
done
exit "$status"
