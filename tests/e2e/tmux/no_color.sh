#!/bin/sh
# NO_COLOR on a real terminal (tmux): the configure form, the prompt for a missing input and the explorer show
# colours without it and none with it, even when it is set to the empty text; bold and the other attributes
# stay. Usage: no_color.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: no_color.sh VORN_BINARY}
name=no-color
capture="-e"
. "$(dirname "$0")/session.sh"
# Starts "vorn ARGS" in a fresh session with the environment assignments in $1.
start() {
  envs=$1
  shift
  session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $envs $vorn $*; sleep 60"
}
# Whether the screen sets a foreground or background colour (39 and 49, back to the default, do not count).
coloured() { pane | grep -E -q "$(printf '\033')\\[([0-9]*;)*(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9]*)*m"; }

check() {
  what=$1
  ready=$2
  shift 2
  start "" "$@"
  wait_for "$ready"
  coloured || fail "$what: no colour without NO_COLOR"
  for setting in "NO_COLOR=" "NO_COLOR=1"; do
    start "$setting" "$@"
    wait_for "$ready"
    coloured && fail "$what: colour with $setting"
  done
}

check "configure form" "--bearer-auth" configure
check "prompt" "required" agents get
check "explorer" "agent-connectors" ""
echo "ok"
