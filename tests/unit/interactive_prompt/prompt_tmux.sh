#!/bin/sh
# Prompting on a real terminal: `agents get` without --agent-id asks for it and runs with the answer (shown by
# the dry-run preview); with --no-interactive nothing is asked and the missing flag fails with exit code 2.
# The explorer hand-off carries the global flags, and the prompt header stays plain in a file.
# Usage: prompt_tmux.sh VORN_BINARY. Exits 77 (skipped) when tmux is not installed.
set -u
vorn=${1:?usage: prompt_tmux.sh VORN_BINARY}
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed; skipped"; exit 77; }
# The TERM a command is given where the script tests no TERM of its own: xterm-256color unless VORN_TMUX_TERM names
# another, "unset" for none, so that the cases can be run on each kind of terminal.
case "${VORN_TMUX_TERM:-xterm-256color}" in
  unset) term_env= ;;
  *) term_env="TERM=${VORN_TMUX_TERM:-xterm-256color}" ;;
esac

sock="vorn-prompt-$$"
home=$(mktemp -d)
cleanup() { tmux -L "$sock" kill-server >/dev/null 2>&1; rm -rf "$home"; }
trap cleanup EXIT INT TERM

fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  tmux -L "$sock" capture-pane -p -t "$session" 2>/dev/null
  exit 1
}

. "$(dirname "$0")/../../e2e/tmux/screen.sh"

pane() { tmux -L "$sock" capture-pane -p -t "$session" 2>/dev/null; }

# Runs the command line in a session of its own on a 120x40 terminal, with a clean environment (no agent
# markers, an empty home), then prints its exit status and waits.
runs=0
session=
credential=VORN_BEARER_AUTH=test-token
start() {
  previous=$session
  runs=$((runs + 1))
  session="run$runs"
  tmux -L "$sock" new-session -d -x 120 -y 40 -s "$session" \
    "env -i PATH=/usr/bin:/bin HOME=$home $term_env $credential $vorn $*; echo \"EXIT=\$?\"; sleep 60" ||
    fail "cannot start tmux"
  # Closed only now, so that the server never runs out of sessions in between.
  [ -n "$previous" ] && tmux -L "$sock" kill-session -t "$previous" >/dev/null 2>&1
  return 0
}

# 1. The missing required flag is asked; the optional one waits behind a question answered with no.
start agents get --dry-run
wait_for "Agent Id (required)"
tmux -L "$sock" send-keys -t "$session" "agent-123" Enter
wait_for "Fill in 1 optional field(s)?"
tmux -L "$sock" send-keys -t "$session" Enter
wait_for "EXIT=0"
pane | grep -F -q "agent-123" || fail "the answer did not reach the request"

# 2. Given on the command line: nothing is asked.
start agents get --agent-id agent-456 --dry-run
wait_for "EXIT=0"
pane | grep -F -q "Agent Id" && fail "asked although --agent-id was given"

# 3. Interaction off: nothing is asked, the missing flag is a usage error.
start agents get --no-interactive
wait_for "EXIT=2"
pane | grep -F -q "missing required flag: --agent-id" || fail "no missing-flag error"
pane | grep -F -q "Agent Id (required)" && fail "asked under --no-interactive"

# 4. The explorer's choice runs on a fresh tree with the global flags of the first: agents, then get; the
#    missing --agent-id is asked, and the dry run previews in JSON because -o json travelled along.
start -o json --dry-run explore
wait_for "agent-connectors/"
tmux -L "$sock" send-keys -t "$session" j j j j Enter
wait_for "root > agents"
tmux -L "$sock" send-keys -t "$session" j j Enter
wait_for "Agent Id (required)"
tmux -L "$sock" send-keys -t "$session" "agent-789" Enter
wait_for "Fill in 1 optional field(s)?"
tmux -L "$sock" send-keys -t "$session" Enter
wait_for "EXIT=0"
pane | tr -d '\n' | grep -F -q '"dry_run":true' || fail "the hand-off lost -o json or --dry-run"
pane | tr -d '\n' | grep -F -q '/api/v1/agents/agent-789' || fail "the answer did not reach the request"

# 5. No arguments on a terminal: the explorer opens by itself; leaving it prints nothing and exits 0.
start
wait_for "agent-connectors/"
tmux -L "$sock" send-keys -t "$session" q
wait_for "EXIT=0"

# 6. Every global flag the user set travels through the explorer's hand-off: the server URL, the credential
#    (none in the environment this time) and the header reach the previewed request.
credential=
start --server-url http://127.0.0.1:9/base --bearer-auth handed-over -H X-Team:core -o json --dry-run explore
wait_for "agent-connectors/"
tmux -L "$sock" send-keys -t "$session" j j j j Enter
wait_for "root > agents"
tmux -L "$sock" send-keys -t "$session" j j Enter
wait_for "Agent Id (required)"
tmux -L "$sock" send-keys -t "$session" "agent-1" Enter
wait_for "Fill in 1 optional field(s)?"
tmux -L "$sock" send-keys -t "$session" Enter
wait_for "EXIT=0"
screen=$(pane | tr -d '\n')
printf '%s' "$screen" | grep -F -q '"url":"http://127.0.0.1:9/base/api/v1/agents/agent-1"' ||
  fail "the hand-off lost --server-url"
printf '%s' "$screen" | grep -F -q '"Authorization":["[REDACTED]"]' || fail "the hand-off lost --bearer-auth"
printf '%s' "$screen" | grep -F -q '"X-Team":["core"]' || fail "the hand-off lost -H"
credential=VORN_BEARER_AUTH=test-token

# 7. So does --timeout: a value that does not parse fails the chosen command instead of being dropped, before the
#    command asks for anything.
start --timeout bogus --dry-run explore
wait_for "agent-connectors/"
tmux -L "$sock" send-keys -t "$session" j j j j Enter
wait_for "root > agents"
tmux -L "$sock" send-keys -t "$session" j j Enter
wait_for "EXIT=2"
pane | grep -F -q 'invalid --timeout value "bogus"' || fail "the hand-off lost --timeout"
pane | grep -F -q "Agent Id (required)" && fail "the hand-off asked for an input before refusing --timeout"

# 8. The prompt header goes to standard error; written to a file it carries no colour codes, even though the
#    form itself is drawn in colour on the terminal.
start agents get --dry-run "2>$home/stderr.txt"
wait_for "Agent Id (required)"
tmux -L "$sock" send-keys -t "$session" "agent-3" Enter
wait_for "Fill in 1 optional field(s)?"
tmux -L "$sock" send-keys -t "$session" Enter
wait_for "EXIT=0"
grep -F -q "vorn agents get" "$home/stderr.txt" || fail "no header in the file: $(cat "$home/stderr.txt")"
if grep -q "$(printf '\033')" "$home/stderr.txt"; then fail "colour codes in the file: $(cat -v "$home/stderr.txt")"; fi

echo "ok"
exit 0
