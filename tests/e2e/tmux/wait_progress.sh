#!/bin/sh
# A wait for a batch on a real terminal (tmux): standard error shows one line that names the batch, its state, its
# counts and the time waited, cut to a window narrower than it and gone when the wait ends, while the answer goes to
# standard output; a first read the gateway holds off shows its pause; Ctrl-C ends the wait by the signal with the
# command that waits again, and sends no cancel.
# Usage: wait_progress.sh VORN_BINARY; 77 without tmux or python3.
set -u
vorn=${1:?usage: wait_progress.sh VORN_BINARY}
name=wait-progress
command -v python3 >/dev/null 2>&1 || { echo "python3 not installed; skipped"; exit 77; }
. "$(dirname "$0")/session.sh"

gw=""
start_gateway() { # STATES
  [ -n "$gw" ] && kill "$gw" 2>/dev/null
  rm -f "$home/port" "$home/requests"
  python3 "$(dirname "$0")/job_gateway.py" "$home/port" "$home/requests" "$1" >/dev/null 2>&1 &
  gw=$!
  gateway_url "$home/port"
}
trap '[ -n "$gw" ] && kill $gw 2>/dev/null; cleanup' EXIT INT TERM

run() {
  echo "env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm batches get" \
    "--batch-id batch_1 --server-url $url -o json $*"
}

# Five reads in progress, 400 ms apart, then completed: the line is seen, fits 30 columns on one row with room for the
# "^C" echo, keeps the state, the counts without their words and the time waited (the job's name gives way), and is
# gone.
start_gateway in_progress,in_progress,in_progress,in_progress,in_progress,completed
session 30 10 "$(run --wait --wait-interval 400ms) >$home/out.json; echo EXIT=\$?; sleep 60"
wait_for "in_progress · "
[ "$(pane | head -n 1 | wc -m)" -le 28 ] || fail "the line leaves no room for ^C: $(pane | head -n 1)"
pane | head -n 1 | grep -E -q "^in_progress · [0-9]+/10 · [0-9]+(ms|s)$" ||
  fail "the state, the counts and the time waited are not in sight: $(pane | head -n 1)"
[ "$(pane | grep -c "in_progress")" = 1 ] || fail "the line wrapped or was left twice"
wait_for "EXIT=0"
pane | grep -q "in_progress" && fail "the progress line was left on the screen"
grep -q '"status": "completed"' "$home/out.json" || fail "the last answer is not the completed batch: $(cat "$home/out.json")"

# Ctrl-C at 30 columns: the terminal's "^C" echo fits beside the line, so the erase takes both away.
start_gateway in_progress
session 30 16 "trap 'echo' INT; $(run --wait --wait-interval 300ms) >$home/cut30.json; echo EXIT=\$?; sleep 60"
wait_for "in_progress · "
keys C-c
wait_for "EXIT=130"
pane | grep -q "in_progress · " && fail "the progress line was left on the screen after Ctrl-C at 30 columns"

# A first read the gateway holds off (429, Retry-After: 30) shows the batch and the pause counted down at once, and
# Ctrl-C then says the batch was rate limited, not that it was not yet seen.
start_gateway 429
session 100 16 "trap 'echo' INT; $(run --wait) >$home/limited.json; echo EXIT=\$?; sleep 60"
wait_for "batch batch_1 · "
pane | grep -q "batch batch_1 · [0-9a-z]* · rate limited · next read in [0-9]*s" || fail "no pause shown: $(pane)"
keys C-c
wait_for "EXIT=130"
tm capture-pane -p -J -t screen | grep -F -q "batch batch_1 was rate limited after 1 poll" || fail "no word of the pause"
pane | grep -q "not yet seen" && fail "a batch the gateway held off is said to be not yet seen"

# A wide window shows the whole line: the counts and the time waited; it is tall enough for the error that follows.
start_gateway in_progress
session 100 16 "trap 'echo' INT; $(run --wait --wait-interval 300ms) >$home/cut.json; echo EXIT=\$?; sleep 60"
wait_for "batch batch_1 · in_progress · 2 of 10 done · "
keys C-c
wait_for "EXIT=130"
pane | grep -q "done ·" && fail "the progress line was left on the screen after Ctrl-C"
pane | grep -F -q "the wait was interrupted by SIGINT" || fail "no word of the interruption"
pane | grep -F -q -- "wait again with vorn llm batches get --batch-id batch_1 --wait" || fail "no way to wait again"
grep -q '"status": "in_progress"' "$home/cut.json" || fail "the last answer was not written: $(cat "$home/cut.json")"
grep -q POST "$home/requests" && fail "a request other than the reads was sent: $(cat "$home/requests")"
echo "ok"
