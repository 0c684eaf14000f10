#!/bin/sh
# A page walk on a real terminal (tmux): standard error shows one line that is rewritten after each page ("page 2 ·
# 200 items") and is gone when the walk ends, while the document goes to standard output whole; Ctrl-C keeps the
# pages that arrived as a document, also at 20 columns, where the terminal's "^C" echo fits beside the line; a window
# narrowed under the line leaves no row of it behind; standard error on a file and agent mode get no such line. Usage: page_progress.sh VORN_BINARY GATEWAY_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: page_progress.sh VORN_BINARY GATEWAY_BINARY}
gateway=${2:?usage: page_progress.sh VORN_BINARY GATEWAY_BINARY}
name=page-progress
. "$(dirname "$0")/session.sh"

# Five pages of 100 batches, one every 600 ms, so that each page's line stays on the screen long enough to be seen.
"$gateway" pages 5 100 "$home/port" 600 >/dev/null 2>&1 &
gw=$!
trap 'kill $gw 2>/dev/null; cleanup' EXIT INT TERM
gateway_url "$home/port"
run="env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn llm batches list --all-pages"
run="$run -o json --server-url $url"

session 100 10 "$run >$home/out.json; echo EXIT=\$?; sleep 60"
wait_for "page 2 · 200 items"
wait_for "EXIT=0"
pane | grep -q "items" && fail "the progress line was left on the screen"
grep -q '"last_id":"batch_00000499","has_more":false' "$home/out.json" || fail "the document is not whole"
[ "$(grep -o '"object":"batch"' "$home/out.json" | wc -l)" = 500 ] || fail "the document does not hold 500 batches"

# Ctrl-C during the third page: the two pages that arrived are a whole document, the line is cleared, the message
# names the flag that goes on, and the signal then ends the run as it would have.
# The shell traps SIGINT so that it outlives the run (a command it starts gets the default action back).
session 100 10 "trap 'echo' INT; $run >$home/cut.json; echo EXIT=\$?; sleep 60"
wait_for "page 2 · 200 items"
keys C-c
wait_for "EXIT=130"
pane | grep -q "items" && fail "the progress line was left on the screen after Ctrl-C"
pane | grep -F -q "interrupted on page 3 by SIGINT" || fail "no word of the interruption"
pane | grep -F -q -- "--after batch_00000199" || fail "no resume point after Ctrl-C"
grep -q '"last_id":"batch_00000199","has_more":true' "$home/cut.json" || fail "the cut document does not end at page 2"
[ "$(grep -o '"object":"batch"' "$home/cut.json" | wc -l)" = 200 ] || fail "the cut document does not hold 200 batches"

# Ctrl-C in a window of 20 columns, under a line fitted to the window ("page 2 · 2,000 items" is 20 wide, so it says
# "2,000 items"): the terminal's "^C" echo fits beside the line, so the erase takes both away.
"$gateway" pages 5 1000 "$home/port-wide" 600 >/dev/null 2>&1 &
gw2=$!
trap 'kill $gw $gw2 2>/dev/null; cleanup' EXIT INT TERM
gateway_url "$home/port-wide"
wide="env -i PATH=/usr/bin:/bin HOME=$home TERM=xterm-256color VORN_BEARER_AUTH=k $vorn llm batches list --all-pages"
wide="$wide -o yaml --server-url $url"
session 20 20 "trap 'echo' INT; $wide >$home/cut20.yaml; echo EXIT=\$?; sleep 60"
wait_for "2,000 items"
keys C-c
wait_for "EXIT=130"
pane | grep -q -e "page " -e "items" -e "2,0" && fail "the progress line was left on the screen after Ctrl-C at 20 columns"

# A window narrowed under the shown line (tmux wraps it onto two rows below the text before it): the next page's
# line and the end take it off every row.
session 80 10 "printf 'one\\ntwo\\n'; $run >$home/narrow.json; echo EXIT=\$?; sleep 60"
wait_for "page 1 · 100 items"
tm resize-window -t screen -x 12
wait_for "300 items"
[ "$(pane | grep -c -e "page " -e "items")" = 1 ] || fail "the narrowed line left a row behind"
wait_for "EXIT=0"
pane | grep -q -e "page " -e "items" -e "·" && fail "the narrowed line was left on the screen"
pane | grep -q "^two$" || fail "the text before the line was cleared"

# Standard error on a file: the document only, no line.
session 100 10 "$run >$home/out2.json 2>$home/err; echo EXIT=\$?; sleep 60"
wait_for "EXIT=0"
[ -s "$home/err" ] && fail "standard error on a file got: $(cat -v "$home/err")"

# Agent mode on a terminal: no line either.
session 100 10 "$run --agent-mode >$home/out3.json; echo EXIT=\$?; sleep 60"
i=0
while [ $i -lt 40 ]; do
  pane | grep -q "items" && fail "agent mode showed progress"
  pane | grep -q "EXIT=" && break
  sleep 0.1
  i=$((i + 1))
done
wait_for "EXIT=0"
echo "ok"
