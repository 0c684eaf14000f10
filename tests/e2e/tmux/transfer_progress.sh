#!/bin/sh
# A single call's long transfer on a real terminal (tmux): a download to a file, an upload from a file and a request
# body of more than 4 MiB from standard input each show one line on standard error once the call has gone on for a
# second (the bytes so far of the total, the rate) and none after it ends, also when the call fails part-way or Ctrl-C
# stops it (which is said, and ends the run by the signal); standard
# error on a pipe, TERM=dumb, agent mode and -o json get no such line. No rate or time is held to a value. Usage:
# transfer_progress.sh VORN_BINARY; 77 without tmux or python3.
set -u
vorn=${1:?usage: transfer_progress.sh VORN_BINARY}
name=transfer-progress
command -v python3 >/dev/null 2>&1 || { echo "python3 not installed; skipped"; exit 77; }
. "$(dirname "$0")/session.sh"

# 4 MiB sent or read 64 KiB every 50 ms: about three seconds a transfer, however fast the machine.
python3 "$(dirname "$0")/transfer_gateway.py" "$home/port" "$home/requests" 4194304 50 >/dev/null 2>&1 &
gw=$!
trap 'kill $gw 2>/dev/null; cleanup' EXIT INT TERM
gateway_url "$home/port"
head -c 6291456 /dev/zero >"$home/big.bin"
python3 -c "import json; print(json.dumps({'model': 'm', 'input': 'x' * (5 << 20)}))" >"$home/big.json"
env="env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k"
download="$vorn llm files content --file-id f1 --server-url $url --output-file"
upload="$vorn llm files upload --file $home/big.bin --purpose assistants --server-url $url"

# No line ever shows while the run in the session goes on, nor once it ended.
never_shown() { # WHAT
  i=0
  while [ $i -lt 100 ]; do
    pane | grep -q -e "received " -e "sent " && fail "$1 showed a transfer's progress"
    pane | grep -q "EXIT=" && break
    sleep 0.1
    i=$((i + 1))
  done
  wait_for "EXIT="
}

# A download to a file: the line counts what arrived of the whole and is gone at the end; the file is whole.
session 100 10 "$env $download $home/out.bin; echo EXIT=\$?; sleep 60"
wait_for "of 4.0 MiB · "
pane | grep -E -q "^received [0-9.]+ (B|KiB|MiB) of 4\.0 MiB · [0-9.]+ (B|KiB|MiB)/s" || fail "no download line: $(pane)"
[ "$(pane | grep -c "received ")" = 1 ] || fail "the line wrapped or was left twice"
wait_for "EXIT=0"
pane | grep -q "received " && fail "the download's line was left on the screen"
[ "$(wc -c <"$home/out.bin")" = 4194304 ] || fail "the file is not whole"

# An upload from a file: the line counts what went and is gone when the answer is shown.
session 100 10 "$env $upload; echo EXIT=\$?; sleep 60"
wait_for "of 6.0 MiB"
pane | grep -E -q "^sent [0-9.]+ (B|KiB|MiB) of 6\.0 MiB" || fail "no upload line: $(pane)"
wait_for "EXIT=0"
pane | grep -q "sent " && fail "the upload's line was left on the screen"
pane | grep -q "file_1" || fail "the answer was not shown: $(pane)"

# A request body of more than 4 MiB, from standard input: the same.
session 100 10 "$env $vorn llm embeddings embed --body @- --server-url $url <$home/big.json; echo EXIT=\$?; sleep 60"
wait_for "of 5.0 MiB"
wait_for "EXIT="
pane | grep -q "sent " && fail "the large body's line was left on the screen"

# A call that fails part-way (its time limit): the line is gone and the failure is shown.
session 100 10 "$env $download $home/cut.bin --timeout 2s; echo EXIT=\$?; sleep 60"
wait_for "received "
wait_for "EXIT="
pane | grep -q "received " && fail "the line of a failed call was left on the screen"
pane | grep -q "^EXIT=0" && fail "a call its time limit cut succeeded"

# Ctrl-C during a download: the line is taken off its row, the stop is said on a row of its own and the signal ends
# the run (130); the file is left as it was and no temporary file stays. The same for an upload.
# The shell traps SIGINT so that it outlives the run (a command it starts gets the default action back).
printf 'old' >"$home/kept.bin"
session 100 10 "trap 'echo' INT; $env $download $home/kept.bin; echo EXIT=\$?; sleep 60"
wait_for "received "
keys C-c
wait_for "EXIT=130"
pane | grep -q "received " && fail "the download's line was left on the screen after Ctrl-C"
pane | grep -q "^Error: the transfer was stopped by SIGINT$" || fail "no word of the stop on a row of its own"
[ "$(cat "$home/kept.bin")" = old ] || fail "the file was changed by a stopped download"
ls -a "$home" | grep -q "tmp-" && fail "a temporary file was left: $(ls -a "$home")"
session 100 10 "trap 'echo' INT; $env $upload; echo EXIT=\$?; sleep 60"
wait_for "sent "
keys C-c
wait_for "EXIT=130"
pane | grep -q "sent " && fail "the upload's line was left on the screen after Ctrl-C"
pane | grep -q "^Error: the transfer was stopped by SIGINT$" || fail "no word of the upload's stop"

# Standard error on a pipe: nothing but what the download says without the line.
session 100 10 "$env $download $home/piped.bin 2>&1 | cat >$home/piped; echo EXIT=\$?; sleep 60"
wait_for "EXIT=0"
grep -q -e "received" -e "$(printf '\r')" "$home/piped" && fail "a pipe got the line: $(cat -v "$home/piped")"

# TERM=dumb, agent mode and -o json on a terminal: no line.
session 100 10 "env -i PATH=/usr/bin:/bin HOME=$home TERM=dumb VORN_BEARER_AUTH=k $download $home/dumb.bin; echo EXIT=\$?; sleep 60"
never_shown "TERM=dumb"
session 100 10 "$env $download $home/agent.bin --agent-mode; echo EXIT=\$?; sleep 60"
never_shown "agent mode"
session 100 10 "$env $upload -o json; echo EXIT=\$?; sleep 60"
never_shown "-o json"
echo "ok"
