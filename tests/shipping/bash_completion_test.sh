#!/bin/bash
# The bash completion, run as bash runs it on a Tab: what it offers for each
# command line in a directory of AVI and other files. Exits 77 (skipped)
# where bash-completion, whose helpers it uses, is not installed.
#   bash_completion_test.sh COMPLETION_FILE
set -u
library=/usr/share/bash-completion/bash_completion
[ -r "$library" ] || { echo "bash-completion is not installed"; exit 77; }
completion=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub clip.d
touch a.avi clip.AVI b.txt clip.txt z.Avi sub/n.txt sub/m.avi
export LC_ALL=C

# shellcheck source=/dev/null
. "$library"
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
        echo "'$line': offered '$offered', expected '$expected'"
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
