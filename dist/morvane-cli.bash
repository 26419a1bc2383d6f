# Bash completion of morvane-cli: its commands, their options, and file
# names where an option or argument names a file.
#
# A new command gets its name in `commands` and a case of its own below. A
# new option gets its name in its command's `options` and, when it takes a
# value, its name in the case before them: with `_morvane_cli_files` for a
# file name, with COMPREPLY=($(compgen -W 'WORDS' -- "$cur")) for one of a
# few words, or with nothing for free text.

_morvane_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # Bash splits "--output=work.hdd" at the equals sign.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  local commands='build inspect extract write put get rm format mbr help'

  # The command is the first word after the program's name; options before
  # it are only --help and --version.
  local command= i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      -*) ;;
      *) command=$word; break ;;
    esac
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi

  # After "--" every argument is a file.
  for ((i = i + 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _morvane_cli_files
      return
    fi
  done

  local options
  case $command in
    build)
      case $prev in
        -o | --output | --mbr | --boot) _morvane_cli_files; return ;;
        --start-address) return ;;
        --diskettes) COMPREPLY=($(compgen -W 'fit' -- "$cur")); return ;;
      esac
      options='-o --output --mbr --boot --start-address --diskettes --no-list --full-names -y --yes --no-wait -h --help'
      ;;
    inspect)
      options='--files --json -h --help'
      ;;
    extract)
      case $prev in
        -o | --output | --system) _morvane_cli_files; return ;;
        --slot) return ;;
        --cylinders) COMPREPLY=($(compgen -W '80 82' -- "$cur")); return ;;
      esac
      options='--slot -o --output --system --cylinders --no-wait -h --help'
      ;;
    write)
      options='-y --yes --force-fixed -h --help'
      ;;
    put)
      case $prev in
        --user) COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15' -- "$cur")); return ;;
      esac
      options='--user --replace --read-only --system --no-wait -h --help'
      ;;
    get)
      case $prev in
        -o | --output) _morvane_cli_files; return ;;
        --user) COMPREPLY=($(compgen -W 'all 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15' -- "$cur")); return ;;
      esac
      options='-o --output --user --replace -h --help'
      ;;
    rm)
      case $prev in
        --user) COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15' -- "$cur")); return ;;
      esac
      options='--user --no-wait -h --help'
      ;;
    format)
      case $prev in
        --system) _morvane_cli_files; return ;;
        --cylinders) COMPREPLY=($(compgen -W '80 82' -- "$cur")); return ;;
      esac
      options='--system --cylinders --replace --no-wait -h --help'
      ;;
    mbr)
      case $prev in
        -o | --output | --size-of) _morvane_cli_files; return ;;
        --diskettes | --size | --geometry) return ;;
      esac
      options='-o --output --diskettes --size --geometry --size-of --no-wait -h --help'
      ;;
    help)
      # help COMMAND: one command's usage and options.
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help' -- "$cur"))
      elif [[ $prev == help ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
      fi
      return
      ;;
    *) return ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    _morvane_cli_files
  fi
}

# File names, shown as the shell shows them (directories with a slash).
_morvane_cli_files() {
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _morvane_cli morvane-cli
