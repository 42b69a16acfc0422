#!/bin/sh
# cmake --install into a fresh prefix: the program in bin, its manual page in
# the man section 1 directory.
#   install_rules.sh CMAKE PREFIX BUILD_DIR BINDIR MANDIR
set -eu
cmake=$1 prefix=$2 build=$3 bindir=$4 mandir=$5
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/$bindir/vornelix" ] || { echo "no program in $prefix/$bindir" >&2; exit 1; }
[ -f "$prefix/$mandir/man1/vornelix.1" ] || { echo "no manual page in $prefix/$mandir/man1" >&2; exit 1; }
