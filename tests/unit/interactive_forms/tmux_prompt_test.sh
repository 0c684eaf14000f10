#!/bin/sh
# The prompt forms of a real command in a terminal: the header, a refused blank required answer,
# both required fields, the optional group declined, and the dry-run body carrying the answers.
# Usage: tmux_prompt_test.sh path/to/vorn. Exits 77 (skipped) without tmux.
set -u
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux not installed; skipping"
  exit 77
fi
VORN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# The TERM a command is given where the script tests no TERM of its own: xterm-256color unless VORN_TMUX_TERM names
# another, "unset" for none, so that the cases can be run on each kind of terminal.
case "${VORN_TMUX_TERM:-xterm-256color}" in
  unset) term_env= ;;
  *) term_env="TERM=${VORN_TMUX_TERM:-xterm-256color}" ;;
esac

DIR=$(mktemp -d)
# A private server whose socket goes away with the temporary directory.
tm() { tmux -S "$DIR/tmux.sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$DIR"
}
trap cleanup EXIT INT TERM

fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  tm capture-pane -p -t forms 2>/dev/null
  exit 1
}

# Waits until the screen shows the text (fixed string), at most 10 seconds.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    if tm capture-pane -p -t forms 2>/dev/null | grep -F -q -- "$1"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  fail "timed out waiting for: $1"
}

# A clean environment: no configuration, no keyring, no agent markers that would switch prompting off.
tm new-session -d -s forms -x 120 -y 40 \
  "env -i PATH=/usr/bin:/bin HOME=$DIR XDG_CONFIG_HOME=$DIR $term_env '$VORN' agents create --dry-run; echo EXIT=\$?; sleep 60" ||
  fail "cannot start tmux"

wait_for "vorn agents create"
wait_for "2 required, 9 optional field(s)"
wait_for "Name (required)"
tm send-keys -t forms Enter
wait_for "required"
tm send-keys -t forms -l "Ada"
tm send-keys -t forms Enter
wait_for "Model (required)"
tm send-keys -t forms -l "chat-large-v1"
tm send-keys -t forms Enter
wait_for "Fill in 9 optional field(s)?"
wait_for "X On Behalf Of, Description, Instructions, Tools, Tool Choice, Max Tool Calls, Text, Reasoning, Metadata"
# The answer starts at no.
tm send-keys -t forms Enter
wait_for "EXIT=0"
wait_for '"name": "Ada"'
wait_for '"model": "chat-large-v1"'
if tm capture-pane -p -t forms | grep -F -q '"description"'; then fail "an optional field was set"; fi
echo "ok"
