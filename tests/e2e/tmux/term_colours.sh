#!/bin/sh
# The colours of the configure form, the prompt for a missing input and the explorer on a real terminal (tmux),
# per what the terminal announces: 24-bit colour only with COLORTERM truecolor or 24bit, the 256-colour palette for
# a TERM naming 256 colours, the basic sixteen for any other TERM, and none for dumb (where the forms are line
# prompts and there is no explorer).
# Usage: term_colours.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: term_colours.sh VORN_BINARY}
name=term-colours
capture="-e"
. "$(dirname "$0")/session.sh"
# Starts "vorn ARGS" in a fresh session with the environment assignments in $1.
start() {
  envs=$1
  shift
  session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home VORN_BEARER_AUTH=k $envs $vorn $*; sleep 60"
}
esc=$(printf '\033')
# Whether the screen sets a colour of the kind: any (39 and 49, back to the default, do not count), the 256-colour
# palette, or 24-bit.
has() {
  case $1 in
    any) pane | grep -E -q "$esc\\[([0-9]*;)*(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9]*)*m" ;;
    256) pane | grep -E -q "$esc\\[([0-9]*;)*[34]8;5;" ;;
    rgb) pane | grep -E -q "$esc\\[([0-9]*;)*[34]8;2;" ;;
  esac
}

check() {
  what=$1
  ready=$2
  shift 2
  # Each row: the environment (assignments joined by commas), the kinds that must show, those that must not.
  while read -r envs want refuse; do
    # A dumb terminal gets no explorer at all (dumb_terminal.sh).
    case "$what,$envs" in explorer,*TERM=dumb*) continue ;; esac
    envs=$(echo "$envs" | tr , ' ')
    start "$envs" "$@"
    wait_for "$ready"
    for k in $(echo "$want" | tr , ' '); do
      [ "$k" = - ] || has "$k" || fail "$what with $envs: no $k colour"
    done
    for k in $(echo "$refuse" | tr , ' '); do
      [ "$k" = - ] || ! has "$k" || fail "$what with $envs: $k colour"
    done
  done <<TABLE
TERM=xterm-256color,COLORTERM=truecolor rgb -
TERM=xterm,COLORTERM=24bit rgb -
TERM=xterm-256color 256 rgb
TERM=xterm any 256,rgb
TERM=linux any 256,rgb
TERM=dumb - any
TERM=dumb,COLORTERM=truecolor - any
TABLE
}

check "configure form" "--bearer-auth" configure
check "prompt" "required" agents get
check "explorer" "agent-connectors" ""
echo "ok"
