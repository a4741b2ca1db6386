# bash completion for pelumbra-cli
_pelumbra_cli()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    case $prev in
        -d|--output-dir)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        -i|--input-file)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        -c|--connections)
            COMPREPLY=($(compgen -W "2 4 8 16 32 64" -- "$cur"))
            return ;;
        -j|--max-files)
            COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur"))
            return ;;
        --min-split-mb)
            COMPREPLY=($(compgen -W "1 2 5 10" -- "$cur"))
            return ;;
        --retries)
            COMPREPLY=($(compgen -W "0 3 5 10" -- "$cur"))
            return ;;
        -o|--output|--checksum|--limit-rate|--total-limit-rate|--proxy|--relink|--header|--referer|--user-agent)
            return ;;
        --ca-certificate|--load-cookies)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
    esac

    local command=${words[1]}
    case $command in
        convert)
            return ;;
        remove)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--delete-files --quiet -q" -- "$cur"))
            else
                # The short ids of the list; nothing when another program holds it.
                local ids
                ids=$(pelumbra-cli --list 2>/dev/null | awk 'length($1) == 8 { print $1 }')
                COMPREPLY=($(compgen -W "$ids" -- "${cur^^}"))
            fi
            return ;;
        clear)
            COMPREPLY=($(compgen -W "--delete-files --quiet -q" -- "$cur"))
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--output-dir --output --input-file --connections --max-files
            --min-split-mb --retries --resume --checksum --limit-rate --total-limit-rate --relink --proxy
            --no-proxy --ca-certificate --header --referer --user-agent --load-cookies --quiet --print-path --list --json --help --version" -- "$cur"))
    elif (( cword == 1 )); then
        COMPREPLY=($(compgen -W "remove clear convert" -- "$cur"))
        COMPREPLY+=($(compgen -f -X '!*.torrent' -- "$cur"))
    else
        COMPREPLY=($(compgen -f -X '!*.torrent' -- "$cur"))
    fi
}
complete -F _pelumbra_cli pelumbra-cli
