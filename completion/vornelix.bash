# bash completion for vornelix(1)
#
# The first argument is --help, --version, --json or --check when it starts
# with a dash, else a file name: AVI files (.avi, .AVI in any case) first, then
# the other names. Without --json or --check the arguments joined by blanks are
# one file's name, so only the first is completed; after --json or --check
# each is a file of its own. bash-completion's helpers are used where it is
# loaded (they also complete a quoted word and ~); without it, bash's own
# words and file names.

_comp_vornelix()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
    fi

    if ((cword == 1)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --json --check' -- "$cur"))
        return
    fi
    ((cword == 1)) || [[ ${words[1]} == --json || ${words[1]} == --check ]] || return

    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames
        readarray -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    # In the order bash would list them, the AVI files ahead of the rest.
    local name sorted=() avi=() other=()
    ((${#COMPREPLY[@]})) &&
        readarray -d '' sorted < <(printf '%s\0' "${COMPREPLY[@]}" | sort -z)
    for name in "${sorted[@]}"; do
        if [[ ${name,,} == *.avi ]]; then
            avi+=("$name")
        else
            other+=("$name")
        fi
    done
    COMPREPLY=("${avi[@]}" "${other[@]}")
    compopt -o nosort
} &&
    complete -F _comp_vornelix vornelix

# ex: filetype=sh
