# Bash completion for tarvexctl: its global options, command groups, commands and each
# command's options. Files are offered where a command takes a file.

_tarvexctl() {
    local cur prev
    COMPREPLY=()
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"

    local global_opts="--help --version --data-dir --simulate --virtual-clock --sim-faults"
    local commands="devices status apply reset pair listen profile macros button firmware hid"
    local modes="wired receiver ble wired,receiver wired,ble receiver,ble wired,receiver,ble"
    local faults="no-ack late-ack= unplug-after= unplug-after-update= fail-block-writes= corrupt-reads= garbage-reports"

    # Option values first: they are never commands.
    case "$prev" in
        --data-dir)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        -o|--output)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --sim-faults)
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -W "$faults" -- "$cur"))
            return ;;
        --slot|--profile)
            COMPREPLY=($(compgen -W "0 1 2 3 4" -- "$cur"))
            return ;;
        --in|--sensor|--count|--timeout|--selected)
            return ;;
    esac
    # Bash splits "--simulate=wi" at the "=" unless told otherwise; complete the value in
    # both forms.
    local option=""
    if [ "$cur" = "=" ]; then
        option="$prev"
        cur=""
    elif [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then
        option="${COMP_WORDS[COMP_CWORD-2]}"
    fi
    case "$option" in
        --simulate)
            COMPREPLY=($(compgen -W "$modes" -- "$cur"))
            return ;;
        --sim-faults)
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -W "$faults" -- "$cur"))
            return ;;
    esac
    case "$cur" in
        --simulate=*)
            COMPREPLY=($(compgen -P "--simulate=" -W "$modes" -- "${cur#--simulate=}"))
            return ;;
        --sim-faults=*)
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -P "--sim-faults=" -W "$faults" -- "${cur#--sim-faults=}"))
            return ;;
    esac

    # The group and the command typed so far, skipping global options and their values.
    local i word group="" command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word="${COMP_WORDS[i]}"
        case "$word" in
            --data-dir|--sim-faults) ((i++)) ;;
            =) ((i++)) ;;  # the value of "--option=value", split at the "="
            -*) ;;
            *)
                if [ -z "$group" ]; then
                    group="$word"
                elif [ -z "$command" ]; then
                    command="$word"
                fi ;;
        esac
    done

    local subs="" opts=""
    case "$group" in
        "")
            if [[ "$cur" == -* ]]; then
                COMPREPLY=($(compgen -W "$global_opts" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            fi
            return ;;
        devices) opts="--help -v --verbose" ;;
        status) opts="--help --json" ;;
        apply) opts="--help --data-dir"; command=file ;;
        reset) opts="--help --yes" ;;
        pair) opts="--help" ;;
        listen) opts="--help --count --timeout" ;;
        profile)
            subs="new show check list select add rename remove export import"
            case "$command" in
                new) opts="--help --slot --sensor -o --output" ;;
                show) opts="--help --json --sensor"; command=file ;;
                check) opts="--help --sensor"; command=file ;;
                list) opts="--help --json" ;;
                export|import) opts="--help"; command=file ;;
                select|add|rename|remove) opts="--help" ;;
            esac ;;
        macros)
            subs="show list new folder rename delete export export-all import"
            case "$command" in
                show) opts="--help --json"; command=file ;;
                list) opts="--help --json" ;;
                new|folder) opts="--help --in" ;;
                rename) opts="--help" ;;
                delete) opts="--help --yes" ;;
                export) opts="--help"; command=file ;;
                export-all) opts="--help --selected"; command=file ;;
                import) opts="--help --in"; command=file ;;
            esac ;;
        button)
            subs="list set"
            case "$command" in
                list) opts="--help --profile" ;;
                set) opts="--help --profile --apply" ;;
            esac ;;
        firmware)
            subs="check update"
            case "$command" in
                check) opts="--help --json" ;;
                update) opts="--help --yes" ;;
            esac ;;
        hid)
            subs="descriptor"
            case "$command" in
                descriptor) opts="--help --json"; command=file ;;
            esac ;;
        *) return ;;
    esac

    if [ -n "$subs" ] && [ -z "$command" ]; then
        COMPREPLY=($(compgen -W "$subs" -- "$cur"))
    elif [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "${opts:---help}" -- "$cur"))
    elif [ "$command" = file ]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -F _tarvexctl tarvexctl
