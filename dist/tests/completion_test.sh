#!/usr/bin/env bash
# Runs the bash completion of morvane-cli on a table of command lines, in a
# fresh folder of its own with a few files, and compares what it offers.
set -uo pipefail
completion=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch -- card.img boot.fdd -odd.fdd
mkdir disks

# shellcheck source=../morvane-cli.bash
source "$completion"
if ! complete -p morvane-cli >/dev/null; then
  echo "the completion is not registered for morvane-cli"
  exit 1
fi

failures=0
# expect "WORDS" "OFFERS": WORDS is the command line split as bash splits it
# (the last word is the one being completed, possibly empty); OFFERS are the
# sorted offers, separated by spaces.
expect() {
  local line=$1 wanted=$2
  local -a words
  read -r -a words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  _morvane_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd' ')
  if [[ $got != "$wanted" ]]; then
    echo "\"$line\": offered \"$got\", expected \"$wanted\""
    failures=$((failures + 1))
  fi
}

expect "morvane-cli " "build extract format get help inspect mbr put rm write"
expect "morvane-cli i" "inspect"
expect "morvane-cli -" "--help --version"
expect "morvane-cli --version " "build extract format get help inspect mbr put rm write"
expect "morvane-cli h" "help"
expect "morvane-cli help " "build extract format get help inspect mbr put rm write"
expect "morvane-cli help p" "put"
expect "morvane-cli help put " ""
expect "morvane-cli help -" "--help -h"
expect "morvane-cli frob " ""
expect "morvane-cli build --m" "--mbr"
expect "morvane-cli build --f" "--full-names"
expect "morvane-cli build -" "--boot --diskettes --full-names --help --mbr --no-list --no-wait --output --start-address --yes -h -o -y"
expect "morvane-cli build --mbr " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli build --mbr c" "card.img"
expect "morvane-cli build -o w " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli build --output = " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli build --output = b" "boot.fdd"
expect "morvane-cli build --output =" "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli build --boot b" "boot.fdd"
expect "morvane-cli build --start-address " ""
expect "morvane-cli build --yes b" "boot.fdd"
expect "morvane-cli build -- -" "-odd.fdd"
expect "morvane-cli inspect -" "--files --help --json -h"
expect "morvane-cli e" "extract"
expect "morvane-cli extract -" "--cylinders --help --no-wait --output --slot --system -h -o"
expect "morvane-cli extract --slot " ""
expect "morvane-cli extract --cylinders " "80 82"
expect "morvane-cli extract --system b" "boot.fdd"
expect "morvane-cli extract card.img --slot 3 -o " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli inspect " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli inspect --help d" "disks"
expect "morvane-cli w" "write"
expect "morvane-cli write -" "--force-fixed --help --yes -h -y"
expect "morvane-cli write card.img " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli p" "put"
expect "morvane-cli put -" "--help --no-wait --read-only --replace --system --user -h"
expect "morvane-cli put --user 1" "1 10 11 12 13 14 15"
expect "morvane-cli put boot.fdd " "-odd.fdd boot.fdd card.img disks"
expect "morvane-cli get -" "--help --output --replace --user -h -o"
expect "morvane-cli get --user a" "all"
expect "morvane-cli get boot.fdd -o d" "disks"
expect "morvane-cli rm -" "--help --no-wait --user -h"
expect "morvane-cli f" "format"
expect "morvane-cli format -" "--cylinders --help --no-wait --replace --system -h"
expect "morvane-cli format --cylinders " "80 82"
expect "morvane-cli format new.fdd --system b" "boot.fdd"
expect "morvane-cli build --diskettes " "fit"
expect "morvane-cli m" "mbr"
expect "morvane-cli mbr -" "--diskettes --geometry --help --no-wait --output --size --size-of -h -o"
expect "morvane-cli mbr --size " ""
expect "morvane-cli mbr --size-of c" "card.img"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case offered what it should"
