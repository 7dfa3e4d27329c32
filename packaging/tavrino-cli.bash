# Bash completion for tavrino-cli: commands, their options and the values of
# --format, --notation and --dialect. The commands come from the program
# itself (tavrino-cli --commands), so that they cannot drift from it.
# shellcheck shell=bash

# The names of the commands as the program being completed lists them, one a
# line; nothing, and no message, when it cannot be run or fails.
_tavrino_cli_commands()
{
    local program=$1 listed line
    # The word as typed: bash has not expanded a leading ~/ in it.
    [[ $program == \~/* ]] && program=$HOME/${program#\~/}
    listed=$("$program" --commands 2>/dev/null </dev/null) || return 0
    while IFS=$'\t' read -r line _; do
        printf '%s\n' "$line"
    done <<<"$listed"
}

_tavrino_cli()
{
    # One line per command: the options it takes, and FILE when its operand
    # is a file name. The names to offer come from the program.
    local -A command_options=(
        [identify]="--format --json --excel"
        [map]="--format --excel --notation --member"
        [annotate]="--delimiter --encoding --column FILE"
        [coverage]="--delimiter --encoding --column --format --excel --db59 FILE"
        [texts]="--format --excel --get FILE"
        [source]="--dialect --name"
        [xref]="--format --excel --db59 FILE"
        [read]="--rack --slot --timeout --all --format --excel"
        [watch]="--interval --rack --slot --timeout --format --excel"
    )
    # One line per option that takes a value: the values to offer (empty when
    # the value is free text).
    local -A option_values=(
        [--format]="csv tsv json"
        [--notation]="step7 tia"
        [--delimiter]=", ; tab"
        [--encoding]="utf-8 windows-1252"
        [--column]=""
        [--get]=""
        [--dialect]="step7 tia"
        [--name]=""
        [--db59]=""
        [--rack]=""
        [--slot]=""
        [--timeout]=""
        [--interval]=""
    )

    local cur=${COMP_WORDS[COMP_CWORD]} prev="" prefix=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--format=js" arrives split at the "=" (COMP_WORDBREAKS), or whole
    # when "=" is not a word break.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        prefix=$prev=
        cur=${cur#*=}
    fi

    COMPREPLY=()
    if [[ -n $prev && -v option_values[$prev] ]]; then
        local value
        while IFS= read -r value; do
            COMPREPLY+=("$prefix$value")
        done < <(compgen -W "${option_values[$prev]}" -- "$cur")
        return
    fi

    local command="" word i
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $word && -v command_options[$word] ]]; then
            command=$word
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version --commands" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_tavrino_cli_commands "${COMP_WORDS[0]}")" -- "$cur")
        fi
        return
    fi

    local options=${command_options[$command]}
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options//FILE/} --help" -- "$cur")
    elif [[ " $options " == *" FILE "* ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

complete -F _tavrino_cli tavrino-cli
