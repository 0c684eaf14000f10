#!/bin/sh
# A bulk run on a real terminal (tmux): standard error shows one line that is rewritten as lines end ("bulk 40/160 ·
# 40 ok · 0 failed · 4 in flight · …") and is gone when the run ends, leaving the summary; standard output holds the
# records only. In a window of 30 columns the line keeps its count and its failures; Ctrl-C starts no new line, lets
# the calls under way end, and the summary says so; standard error on a file gets the summary and no line. Usage:
# bulk_progress.sh VORN_BINARY GATEWAY_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: bulk_progress.sh VORN_BINARY GATEWAY_BINARY}
gateway=${2:?usage: bulk_progress.sh VORN_BINARY GATEWAY_BINARY}
name=bulk-progress
. "$(dirname "$0")/session.sh"

# Each call held 100 ms, 4 at once: 160 lines take about four seconds, long enough for the line to be seen; 400 lines
# outlast a Ctrl-C.
"$gateway" bulk "$home/port" 100 >/dev/null 2>&1 &
gw=$!
trap 'kill $gw 2>/dev/null; cleanup' EXIT INT TERM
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

# Standard error on a file: the summary, no line.
session 100 10 "$run --bulk $home/lines.jsonl >$home/out2.jsonl 2>$home/err; echo EXIT=\$?; sleep 60"
wait_for "EXIT=0"
grep -q "in flight" "$home/err" && fail "standard error on a file got the progress line"
grep -q "^bulk: 160 lines in " "$home/err" || fail "standard error on a file has no summary"
echo "ok"
