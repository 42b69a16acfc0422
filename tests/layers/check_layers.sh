#!/usr/bin/env bash
# The source tree's layers: every include of a project header names its
# layer's folder, and a layer includes only itself and the layers below it.
#   check_layers.sh SOURCE_DIR
# Prints each include that reaches sideways or up, and each file that stands
# outside a layer's folder; exits 1 if there is any.
set -euo pipefail
src=${1:?usage: check_layers.sh SOURCE_DIR}/src

# What each layer may include, besides itself.
declare -A allowed=(
  [core]=""
  [input]="core"
  [output]="core"
  [keys]="core"
  [report]="core input output keys"
  [json]="core input output"
  [app]="core input output keys report json"
)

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
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f -print0)
exit "$status"
