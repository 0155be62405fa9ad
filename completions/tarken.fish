# SPDX-License-Identifier: Apache-2.0
# fish completion for tarken: commands, their options, printer names, and the option fields'
# names and choices (as `tarken options list` gives them: "Name/Label: choice *current ...").

# The global options already on the line, so that questions go to the same store and printer.
function __tarken_global
    set -l words (commandline -opc)
    set -e words[1]
    set -l global
    while set -q words[1]
        switch $words[1]
            case --store --printer -d
                set -q words[2]; and set global $global $words[1] $words[2]
                set -e words[1]
            case '--store=*' '--printer=*' '-d?*'
                set global $global $words[1]
        end
        set -e words[1]
    end
    printf '%s\n' $global
end

function __tarken_run
    tarken (__tarken_global) $argv 2>/dev/null
end

# The command: the first word that is not a global option or its value.
function __tarken_command
    set -l words (commandline -opc)
    set -e words[1]
    while set -q words[1]
        switch $words[1]
            case --store --printer -d
                set -e words[1]
            case '-*'
            case '*'
                echo $words[1]
                return
        end
        set -e words[1]
    end
end

function __tarken_using
    set -l command (__tarken_command)
    test "$command" = "$argv[1]"
end

function __tarken_no_command
    set -l command (__tarken_command)
    test -z "$command"
end

# NAME= for every field, or NAME=CHOICE for the field being completed.
function __tarken_assignments
    set -l token (commandline -ct)
    if string match -q '*=*' -- $token
        set -l name (string split -m1 = -- $token)[1]
        for line in (__tarken_run options list)
            set -l field (string split -m1 / -- $line)[1]
            test (string lower -- $field) = (string lower -- $name); or continue
            set -l choices (string split -m1 ': ' -- $line)[2]
            string match -q '(*' -- $choices; and return
            for word in (string split ' ' -- $choices)
                string match -q '(*' -- $word; and break
                echo $name=(string trim -l -c '*' -- $word)
            end
        end
    else
        __tarken_run options list | string replace -r '^([^/]*)/.*' '$1='
    end
end

function __tarken_printers
    __tarken_run printers list | string replace -r '\t.*' ''
end

set -l commands ticket options print sheet about printers ppd queue store help

complete -c tarken -f
complete -c tarken -l store -r -F -d 'the settings store'
complete -c tarken -l printer -s d -x -a '(__tarken_printers)' -d 'a printer'
complete -c tarken -s v -l verbose -d 'also show the log on standard error'
complete -c tarken -l version -d "tarken's version"
complete -c tarken -n __tarken_no_command -a "$commands"
complete -c tarken -n '__tarken_using help' -a "$commands"

complete -c tarken -n '__tarken_using print' -F
complete -c tarken -n '__tarken_using print' -s o -x -a '(__tarken_assignments)' -d 'an option for the job'
complete -c tarken -n '__tarken_using print' -s n -x -d 'copies'
complete -c tarken -n '__tarken_using print' -s t -l title -x -d "the jobs' title"
complete -c tarken -n '__tarken_using print' -l output -r -F
complete -c tarken -n '__tarken_using print' -l chain -r -F
complete -c tarken -n '__tarken_using print' -l queue -x -a '(__tarken_printers)'

complete -c tarken -n '__tarken_using options; and not __fish_seen_subcommand_from list show set reset export import' \
    -a 'list show set reset export import'
complete -c tarken -n '__tarken_using options; and __fish_seen_subcommand_from set' -a '(__tarken_assignments)'
complete -c tarken -n '__tarken_using options; and __fish_seen_subcommand_from reset' \
    -a '(__tarken_run options list | string replace -r "/.*" "")'
complete -c tarken -n '__tarken_using options; and __fish_seen_subcommand_from export import' -F

complete -c tarken -n '__tarken_using printers; and not __fish_seen_subcommand_from list default add remove' \
    -a 'list default add remove'
complete -c tarken -n '__tarken_using printers; and __fish_seen_subcommand_from default remove' -a '(__tarken_printers)'
complete -c tarken -n '__tarken_using sheet; and not __fish_seen_subcommand_from show do' -a 'show do'
complete -c tarken -n '__tarken_using queue; and not __fish_seen_subcommand_from add remove' -a 'add remove'
complete -c tarken -n '__tarken_using store; and not __fish_seen_subcommand_from check' -a check
