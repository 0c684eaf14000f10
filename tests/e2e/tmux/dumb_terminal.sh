#!/bin/sh
# A dumb terminal (TERM=dumb) on a real terminal (tmux), everything vorn writes recorded by script(1): the prompt for
# missing inputs and the configure form are line prompts and write no escape sequence (and take none in from a paste),
# `explore` says why it cannot run, and the bare command shows the help instead of the explorer; the same prompt on an
# ordinary terminal draws a form (so the record would show the sequences). Usage: dumb_terminal.sh VORN_BINARY; 77 without tmux or script.
set -u
vorn=${1:?usage: dumb_terminal.sh VORN_BINARY}
name=dumb-terminal
command -v script >/dev/null 2>&1 || { echo "script not installed; skipped"; exit 77; }
. "$(dirname "$0")/session.sh"
record="$home/record"
# Runs "vorn ARGS" under TERM $1 in a fresh session, recorded, then shows its exit status.
start() {
  term=$1
  shift
  rm -rf "$record" "$home/.config"
  session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home TERM=$term script -q -f -e -c '$vorn $*' $record; echo EXIT=\$?; sleep 60"
}
esc=$(printf '\033')
# Whether vorn wrote an escape sequence (script's own header line holds none).
escapes() { grep -q "$esc" "$record"; }

start dumb agents get --dry-run
wait_for "--agent-id"
pane | grep -q '^> *$' || fail "prompt: no line prompt"
keys -l a1
keys Enter
wait_for "(y/N)"
keys Enter
wait_for "EXIT=0"
pane | grep -F -q "/api/v1/agents/a1" || fail "prompt: the answer was not used"
escapes && fail "prompt: escape sequences on a dumb terminal: $(cat -v "$record")"

# A paste reaches a line prompt as typed text: its escape sequences are dropped, as a form drops them from a paste.
start dumb agents get --dry-run
wait_for "--agent-id"
keys -l "$(printf 'a\033[31m2\033]0;t\033\\')"
keys Enter
wait_for "(y/N)"
keys Enter
wait_for "EXIT=0"
pane | grep -F -q "/api/v1/agents/a2" || fail "prompt: the pasted escape sequence was kept"

start dumb configure
wait_for "--bearer-auth"
pane | grep -q '^> *$' || fail "configure: no line prompt"
keys -l "sk-dumb-$$"
keys Enter
wait_for "EXIT=0"
pane | grep -F -q "Configuration saved" || fail "configure: not saved"
grep -q "bearer_auth: sk-dumb-$$" "$home/.config/vorn/config.yaml" || fail "configure: credential not stored"
escapes && fail "configure: escape sequences on a dumb terminal: $(cat -v "$record")"

start dumb explore
wait_for "EXIT="
pane | grep -F -q 'explore requires a terminal that can draw a full screen (TERM is "dumb")' || fail "explore: no reason"
pane | grep -q '^EXIT=0' && fail "explore: succeeded"
escapes && fail "explore: escape sequences on a dumb terminal"

start dumb ""
wait_for "EXIT=0"
grep -F -q "Available Commands:" "$record" || fail "bare command: no help"
escapes && fail "bare command: escape sequences on a dumb terminal"

# An ordinary terminal gets the form, drawn with escape sequences.
start xterm-256color agents get --dry-run
wait_for "--agent-id"
keys C-c
wait_for "EXIT="
escapes || fail "an ordinary terminal got no form"
echo "ok"
