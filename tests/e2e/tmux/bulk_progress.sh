#!/bin/sh
# A bulk run on a real terminal (tmux): standard error shows one line that is rewritten as lines end ("bulk 40/160 ·
# 40 ok · 0 failed · 4 in flight · …") and is gone when the run ends, leaving the summary; standard output holds the
# records only. In a window of 30 columns the line keeps its count and its failures; Ctrl-C starts no new line, lets
# the calls under way end, and the summary says so; while calls are under way the line says at once that they end
# first; a second Ctrl-C ends the line's row and says the run was stopped at once, on a terminal and on standard
# error sent to a file, and the calls it cut end with their records; lines that all wait out the gateway's pause show as waiting; uploads tell the bytes under way; standard input read from the terminal says
# how it ends; standard error on a file gets the summary and no line. Usage: bulk_progress.sh VORN_BINARY
# GATEWAY_BINARY; 77 without tmux or python3.
set -u
vorn=${1:?usage: bulk_progress.sh VORN_BINARY GATEWAY_BINARY}
gateway=${2:?usage: bulk_progress.sh VORN_BINARY GATEWAY_BINARY}
name=bulk-progress
command -v python3 >/dev/null 2>&1 || { echo "python3 not installed; skipped"; exit 77; }
. "$(dirname "$0")/session.sh"

# Each call held 100 ms, 4 at once: 160 lines take about four seconds, long enough for the line to be seen; 400 lines
# outlast a Ctrl-C. A second gateway holds each call 20 s, past a second Ctrl-C; a third answers every read 429 with
# Retry-After: 30.
"$gateway" bulk "$home/port" 100 >/dev/null 2>&1 &
gw=$!
"$gateway" bulk "$home/slow.port" 20000 >/dev/null 2>&1 &
slow=$!
python3 "$(dirname "$0")/job_gateway.py" "$home/jobs.port" "$home/jobs.log" 429 >/dev/null 2>&1 &
jobs=$!
trap 'kill $gw $slow $jobs 2>/dev/null; cleanup' EXIT INT TERM
gateway_url "$home/slow.port"
slow_url=$url
gateway_url "$home/jobs.port"
jobs_url=$url
gateway_url "$home/port"
seq 1 160 | awk '{ printf "{\"input\":\"line %d\"}\n", $1 }' >"$home/lines.jsonl"
seq 1 400 | awk '{ printf "{\"input\":\"line %d\"}\n", $1 }' >"$home/long.jsonl"
run="env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm embeddings embed --model m"
run="$run --bulk-in-flight 4 --server-url $url"

session 100 10 "$run --bulk $home/lines.jsonl >$home/out.jsonl; echo EXIT=\$?; sleep 60"
wait_for "in flight"
pane | grep -q "bulk [0-9,]*/160 · [0-9,]* ok · 0 failed · [0-4] in flight · " || fail "no progress line: $(pane)"
wait_for "EXIT=0"
pane | grep -q "in flight" && fail "the progress line was left on the screen"
pane | grep -q "^bulk: 160 lines in .*: 160 ok" || fail "no summary: $(pane)"
[ "$(grep -c '"status":"ok"' "$home/out.jsonl")" = 160 ] || fail "standard output does not hold 160 ok records"
grep -v '^{"line":' "$home/out.jsonl" && fail "standard output holds more than records"

# 30 columns and Ctrl-C: the line fits the window beside the terminal's "^C" echo, the calls under way end and are
# recorded, no new line starts, and the run ends by the signal.
session 30 20 "trap 'echo' INT; $run --bulk $home/long.jsonl >$home/cut.jsonl; echo EXIT=\$?; sleep 60"
wait_for "/400"
pane | grep "/400" | awk 'length($0) > 30 { exit 1 }' || fail "the line is wider than the window"
keys C-c
wait_for "EXIT=130"
pane | grep -q "in flight\|· 0 fa" && fail "the progress line was left on the screen after Ctrl-C"
pane | tr -d '\n' | grep -q "stopped by SIGINT" || fail "the summary does not name the signal: $(pane)"
ok=$(grep -c '"status":"ok"' "$home/cut.jsonl")
sent=$(grep -c '"status":"sent"' "$home/cut.jsonl")
[ "$ok" = "$sent" ] || fail "$sent lines were sent but $ok recorded ok: a call under way was cut"
[ "$ok" -lt 400 ] || fail "every line was sent after Ctrl-C"

# A second Ctrl-C while the calls under way go on ends the process at once: the line's row is ended and says so, and
# the shell's next words start a row of their own. The shell's trap writes nothing.
session 30 20 "trap ':' INT; env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm embeddings embed --model m --bulk-in-flight 4 --server-url $slow_url --bulk $home/lines.jsonl >$home/slow.jsonl; echo EXIT=\$?; sleep 60"
wait_for "/160"
keys C-c
wait_for "stopping: 4 calls end first"
keys C-c
wait_for "EXIT=130"
pane | grep -q "^EXIT=130" || fail "the shell's words were put on the progress line's row"
tm capture-pane -p -J -t screen | grep -F -q "stopped at once by a second signal (SIGINT)" || fail "no word of the stop"
[ "$(grep -c '"status":"unknown"' "$home/slow.jsonl")" = 4 ] || fail "the calls cut have no records: $(cat "$home/slow.jsonl")"

# In a wider window the line says how to end at once.
session 100 10 "trap ':' INT; env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm embeddings embed --model m --bulk-in-flight 4 --server-url $slow_url --bulk $home/lines.jsonl >/dev/null; echo EXIT=\$?; sleep 60"
wait_for "4 in flight"
keys C-c
wait_for "stopping: 4 calls under way end first (Ctrl-C again ends at once)"
keys C-c
wait_for "EXIT=130"

# The same with standard error on a file: it hears of the second Ctrl-C, and the calls cut have their records.
session 100 10 "trap ':' INT; env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm embeddings embed --model m --bulk-in-flight 4 --server-url $slow_url --bulk $home/lines.jsonl >$home/slow2.jsonl 2>$home/slow2.err; echo EXIT=\$?; sleep 60"
wait_until "no line was sent" grep -q '"line":4,' "$home/slow2.jsonl"
keys C-c
sleep 0.5
keys C-c
wait_for "EXIT=130"
grep -F -q "stopped at once by a second signal (SIGINT)" "$home/slow2.err" ||
  fail "standard error on a file has no word of the stop: $(cat "$home/slow2.err")"
[ "$(grep -c '"status":"unknown"' "$home/slow2.jsonl")" = 4 ] ||
  fail "the calls cut have no records: $(cat "$home/slow2.jsonl")"

# Lines that all wait out the gateway's pause show as waiting, not as no call in flight; Ctrl-C ends each at once.
seq 1 8 | awk '{ printf "{\"batch-id\":\"b%d\"}\n", $1 }' >"$home/batches.jsonl"
session 100 10 "trap 'echo' INT; env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm batches get --server-url $jobs_url --bulk $home/batches.jsonl >$home/waiting.jsonl; echo EXIT=\$?; sleep 60"
wait_for "· 8 waiting"
pane | grep -q "in flight" && fail "lines that all wait are shown as none in flight"
keys C-c
wait_for "EXIT=130"
[ "$(grep -c '"status":"failed","http":429' "$home/waiting.jsonl")" = 8 ] || fail "not every waiting line ended once"

# Lines typed on the terminal: the run says how they end.
session 100 10 "$run --bulk - >$home/typed.jsonl; echo EXIT=\$?; sleep 60"
wait_for "reading lines from standard input until end of input (Ctrl-D)"
keys -l '{"input":"typed"}'
keys Enter C-d
wait_for "EXIT=0"
grep -q '"status":"ok"' "$home/typed.jsonl" || fail "the typed line was not sent: $(cat "$home/typed.jsonl")"

# Uploads say how far their bytes went while the calls are under way (the slow gateway holds each answer 20 s).
head -c 3000000 /dev/zero >"$home/big.bin"
printf '{"file":"%s"}\n{"file":"%s"}\n' "$home/big.bin" "$home/big.bin" >"$home/uploads.jsonl"
session 120 10 "trap ':' INT; env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm files upload --purpose batch --server-url $slow_url --bulk $home/uploads.jsonl >$home/uploads.out; echo EXIT=\$?; sleep 60"
wait_for "· sent "
pane | grep -q "bulk 0/2 · 0 ok · 0 failed · 2 in flight · sent [0-9.]* [KM]iB of [0-9.]* MiB · " ||
  fail "the uploads' line tells no bytes: $(pane) $(cat "$home/uploads.out")"
keys C-c
keys C-c
wait_for "EXIT=130"

# Standard error on a file: the summary, no line.
session 100 10 "$run --bulk $home/lines.jsonl >$home/out2.jsonl 2>$home/err; echo EXIT=\$?; sleep 60"
wait_for "EXIT=0"
grep -q "in flight" "$home/err" && fail "standard error on a file got the progress line"
grep -q "^bulk: 160 lines in " "$home/err" || fail "standard error on a file has no summary"
echo "ok"
