#!/usr/bin/env bash
# Every command and option that morvane-cli's help names must be in its
# manual page and in its bash completion, and every command that those two
# name must be one that morvane-cli takes: a command or option added to the
# program without them fails here.
set -uo pipefail
program=$1 manual=$2 completion=$3

help=$("$program" --help) || { echo "$program --help failed"; exit 1; }

# Commands: "morvane-cli WORD" in the usage lines, or the names listed under
# a heading of subcommands.
commands=$( {
  grep -oE 'morvane-cli [a-z][a-z0-9-]*' <<<"$help" | cut -d' ' -f2
  awk 'tolower($0) ~ /^ *(sub)?commands:/ { listing = 1; next }
       listing && /^ +[a-z]/ { print $1; next }
       listing { listing = 0 }' <<<"$help"
} | sort -u)
if [[ -z $commands ]]; then
  echo "found no command in the help of $program"
  exit 1
fi

# Options: words of one or two dashes and a letter, standing alone, in the
# general help and in each command's help.
texts=$help
for command in $commands; do
  texts+=$'\n'$("$program" "$command" --help) || { echo "$program $command --help failed"; exit 1; }
done
options=$(grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' <<<"$texts" |
  sed -E 's/^[^-]+//' | sort -u)

failures=0
names() { # FILE WORD...: says which words FILE lacks
  local file=$1 word
  shift
  for word in "$@"; do
    if ! grep -qE -- "(^|[^[:alnum:]-])${word}([^[:alnum:]-]|\$)" "$file"; then
      echo "$(basename "$file") does not name $word"
      failures=$((failures + 1))
    fi
  done
}
# shellcheck disable=SC2086
names "$manual" $commands $options
# shellcheck disable=SC2086
names "$completion" $commands $options

# The completion's own list of commands must hold nothing the program lacks.
offered=$(sed -nE "s/^ *local commands='([^']*)'.*/\1/p" "$completion")
if [[ -z $offered ]]; then
  echo "found no list of commands in $(basename "$completion")"
  failures=$((failures + 1))
fi
for command in $offered; do
  if ! grep -qx -- "$command" <<<"$commands"; then
    echo "$(basename "$completion") offers $command, which the help does not name"
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then exit 1; fi
echo "commands:" $commands
echo "options:" $options
