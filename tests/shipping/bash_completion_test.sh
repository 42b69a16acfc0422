#!/bin/bash
# The bash completion, run as bash runs it on a Tab: what it offers for each
# command line in a directory of AVI and other files, in a bash without
# bash-completion and, where it is installed, with its helpers loaded.
#   bash_completion_test.sh COMPLETION_FILE
#   bash_completion_test.sh COMPLETION_FILE LIBRARY (one of the two runs)
set -u
completion=$(realpath "$1")
library=${2-}
if [ $# = 1 ]; then
  bash "$0" "$completion" "" || exit
  installed=/usr/share/bash-completion/bash_completion
  if [ -r "$installed" ]; then
    bash "$0" "$completion" "$installed" || exit
  else
    echo "bash-completion is not installed: the completion was run without it only"
  fi
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub clip.d
touch a.avi clip.AVI b.txt clip.txt z.Avi sub/n.txt sub/m.avi
export LC_ALL=C

if [ -n "$library" ]; then
  # shellcheck source=/dev/null
  . "$library"
fi
# shellcheck source=/dev/null
. "$completion"
# compopt acts only inside a completion that readline started: here the
# options asked for are noted, and COMPREPLY is what is looked at.
compopt() { options+=$(printf " %s" "$@"); }
function=$(complete -p vornelix 2>/dev/null | sed -n 's/^complete .*-F \([^ ]*\) vornelix$/\1/p')
[ -n "$function" ] || { echo "no completion is registered for vornelix"; exit 1; }

failures=0
# expect 'COMMAND LINE' 'OFFERED...': the line is completed at its end.
expect() {
    local line=$1 expected=$2
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    options=""
    "$function" vornelix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local offered="${COMPREPLY[*]}"
    if [ "$offered" != "$expected" ]; then
        echo "'$line'${library:+ (with $library)}: offered '$offered', expected '$expected'"
        failures=$((failures + 1))
    fi
    # File names in the order given, not re-sorted by bash.
    if [[ -n $expected && $expected != --* && $options != *'-o nosort'* ]]; then
        echo "'$line': the order is left to bash (options:$options)"
        failures=$((failures + 1))
    fi
}

expect 'vornelix ' 'a.avi clip.AVI z.Avi b.txt clip.d clip.txt sub'
expect 'vornelix c' 'clip.AVI clip.d clip.txt'
expect 'vornelix sub/' 'sub/m.avi sub/n.txt'
expect 'vornelix -' '--help --version --json --check'
expect 'vornelix --ch' '--check'
expect 'vornelix --check a.avi z' 'z.Avi'
expect 'vornelix --v' '--version'
expect 'vornelix --json c' 'clip.AVI clip.d clip.txt'
expect 'vornelix --json a.avi z' 'z.Avi'
# The arguments together name one file: nothing is offered after the first.
expect 'vornelix a.avi c' ''
expect 'vornelix --help ' ''
[ "$failures" = 0 ]
