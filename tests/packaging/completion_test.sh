#!/usr/bin/env bash
# Completes command lines with the bash completion of tavrino-cli, and holds
# the commands and options it offers against what tavrino-cli --help lists,
# so that a new command or option cannot be forgotten in the completion. The
# completion asks the program for its commands: the built one is put on PATH
# as tavrino-cli, the name the command lines below start with.
# Usage: completion_test.sh COMPLETION_FILE TAVRINO_CLI
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
program=$(readlink -f -- "$2")
failures=0

bin=$(mktemp -d)
trap 'rm -rf -- "$bin"' EXIT
mkdir "$bin/on-path" "$bin/failing"
ln -s -- "$program" "$bin/on-path/tavrino-cli"
PATH=$bin/on-path:$PATH

# The offers for LINE, sorted, on one line. Words split at blanks; a
# trailing blank starts an empty word, which is the one being completed.
offers()
{
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _tavrino_cli
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

expect()
{
    local line=$1 expected=$2 actual
    actual=$(offers "$line")
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: '$line' offers '$actual', expected '$expected'"
        failures=$((failures + 1))
    fi
}

# Bash splits "--format=j" at the "=" unless COMP_WORDBREAKS lacks it; both
# forms are written out here as the words bash would pass.
expect "tavrino-cli " "annotate coverage identify map read source texts watch xref"
expect "tavrino-cli xref --db59 " ""
expect "tavrino-cli ma" "map"
expect "tavrino-cli --" "--commands --help --version"
expect "tavrino-cli map --" "--excel --format --help --member --notation"
expect "tavrino-cli map --format " "csv json tsv"
expect "tavrino-cli map --notation t" "tia"
expect "tavrino-cli map --format = j" "json"
expect "tavrino-cli map --format =" "csv json tsv"
expect "tavrino-cli map --format=j" "--format=json"
expect "tavrino-cli identify 88.5 --j" "--json"
expect "tavrino-cli identify 88" ""
expect "tavrino-cli --help map --n" "--notation"
expect "tavrino-cli source --dialect " "step7 tia"
expect "tavrino-cli source --dialect=t" "--dialect=tia"
expect "tavrino-cli source --name " ""
expect "tavrino-cli read --" "--all --excel --format --help --rack --slot --timeout"
expect "tavrino-cli read --slot " ""
expect "tavrino-cli watch --" "--excel --format --help --interval --rack --slot --timeout"
expect "tavrino-cli watch plc1 --interval " ""
expect "tavrino-cli watch --format=t" "--format=tsv"

# The program's own list, by a path as well; a program that cannot be run or
# fails gives no command names and no message on the terminal.
expect "$program " "annotate coverage identify map read source texts watch xref"
# shellcheck disable=SC2088 # the ~ as typed, which the completion expands
HOME=$bin expect "~/on-path/tavrino-cli ma" "map"
expect "$bin/missing/tavrino-cli " ""
printf '#!/bin/sh\nprintf "map\\tList\\n"\necho "broken" >&2\nexit 3\n' >"$bin/failing/tavrino-cli"
chmod +x "$bin/failing/tavrino-cli"
expect "$bin/failing/tavrino-cli " ""
expect "$bin/failing/tavrino-cli map --n" "--notation"
for words in "$bin/missing/tavrino-cli " "$bin/failing/tavrino-cli "; do
    messages=$(offers "$words" 2>&1 >/dev/null)
    if [[ -n $messages ]]; then
        echo "FAIL: '$words' writes '$messages' to the terminal"
        failures=$((failures + 1))
    fi
done

# The commands are the lines indented by two blanks under "Commands:"; the
# options of a command are those named in its part of the help.
help=$("$program" --help) || { echo "FAIL: $program --help"; exit 1; }
in_commands()
{
    awk '/^Commands:/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside' <<<"$help"
}
listed=$(in_commands | awk '/^  [a-z]/ { print $1 }' | sort | paste -sd' ')
if [[ -z $listed ]]; then
    echo "FAIL: found no command under 'Commands:' in $program --help"
    exit 1
fi
expect "tavrino-cli " "$listed"
# Options shared by several commands stand in a section of their own, which
# a command's usage line names in capitals ("[TABLE OPTIONS]").
table_options=$(awk '/^Table options/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside' <<<"$help" |
    grep -o -- '--[a-z][a-z0-9-]*' | sort -u | paste -sd' ')
for command in $listed; do
    part=$(in_commands | awk -v c="$command" '/^  [a-z]/ { inside = ($1 == c) } inside')
    options=$(grep -o -- '--[a-z][a-z0-9-]*' <<<"$part" | sort -u | paste -sd' ')
    [[ $part == *"TABLE OPTIONS"* ]] && options="${options:+$options }$table_options"
    expect "tavrino-cli $command --" "$(tr ' ' '\n' <<<"$options --help" | sort -u | paste -sd' ')"
done

if ((failures)); then
    echo "$failures completion case(s) failed; the tables are at the top of _tavrino_cli"
    exit 1
fi
echo "completion: all cases pass"
