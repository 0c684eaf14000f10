#!/bin/sh
# The loops' progress lines in windows of 100, 30, 20 and 12 columns (tmux): each fits its window on one row with
# room for the "^C" echo, keeps what matters most (the counts, then a pause and its reason, then the rate), cuts
# words and never a number nor a count's unit down to 20 columns, and below 20 columns shows the counts alone. A bulk run the gateway holds off, a wait
# for a batch and, with the benchmark's gateway, a page walk. Usage: narrow_progress.sh VORN_BINARY [GATEWAY_BINARY];
# 77 without tmux or python3.
set -u
vorn=${1:?usage: narrow_progress.sh VORN_BINARY [GATEWAY_BINARY]}
gateway=${2:-}
name=narrow-progress
command -v python3 >/dev/null 2>&1 || { echo "python3 not installed; skipped"; exit 77; }
. "$(dirname "$0")/session.sh"

# Every read of a batch answered 429 with Retry-After: 30, and a batch in progress for ever.
python3 "$(dirname "$0")/job_gateway.py" "$home/limited.port" "$home/limited.log" 429 >/dev/null 2>&1 &
limited=$!
python3 "$(dirname "$0")/job_gateway.py" "$home/jobs.port" "$home/jobs.log" in_progress >/dev/null 2>&1 &
jobs=$!
pages=""
if [ -n "$gateway" ]; then
  "$gateway" pages 5 1000 "$home/pages.port" 600 >/dev/null 2>&1 &
  pages=$!
fi
trap 'kill $limited $jobs $pages 2>/dev/null; cleanup' EXIT INT TERM
gateway_url "$home/limited.port"
limited_url=$url
gateway_url "$home/jobs.port"
jobs_url=$url
seq 1 30 | awk '{ printf "{\"batch-id\":\"b%d\"}\n", $1 }' >"$home/batches.jsonl"
env="env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k"

# Runs $3 in a window $1 columns wide until the screen shows $2, then holds its first row against the extended
# regular expression $4: one row, within the window less the three free columns; Ctrl-C then ends the run, and the
# line is gone.
line_at() { # COLUMNS SHOWN COMMAND PATTERN
  session "$1" 10 "trap 'echo' INT; $3 >/dev/null; echo EXIT=\$?; sleep 60"
  wait_for "$2"
  row=$(pane | head -n 1)
  printf '%s\n' "$row" | grep -E -q -- "$4" || fail "at $1 columns the line is not /$4/: $row"
  [ "$(printf '%s' "$row" | wc -m)" -le $(($1 - 3)) ] || fail "at $1 columns the line leaves no room for ^C: $row"
  printf '%s\n' "$row" | grep -E -q "[0-9]…" && fail "at $1 columns a number was cut: $row"
  [ "$(pane | grep -c -F -- "$2")" = 1 ] || fail "at $1 columns the line wrapped or was left twice"
  keys C-c
  wait_for "EXIT="
  pane | grep -q -F -- "$2" && fail "at $1 columns the line was left on the screen"
}

bulk="$env $vorn llm batches get --server-url $limited_url --bulk $home/batches.jsonl"
line_at 100 "(rate limited)" "$bulk" \
  '^bulk 0/30 · 0 ok · 0 failed( · [0-9]+ in flight)? · [0-9]+ waiting · 0/s · paused [0-9]+s \(rate limited\)$'
line_at 30 "rate limited" "$bulk" '^(bulk )?0/30 · rate limited [0-9]+s$'
line_at 20 "paused" "$bulk" '^0/30 · paused [0-9]+s$'
line_at 12 "0/30" "$bulk" '^(bulk )?0/30$'

wait="$env $vorn llm batches get --batch-id batch_1 --server-url $jobs_url -o json --wait --wait-interval 300ms"
line_at 100 "done · " "$wait" '^batch batch_1 · in_progress · [0-9]+ of 10 done · [0-9]+(ms|s)$'
line_at 30 "/10 · " "$wait" '^in_progress · [0-9]+/10 · [0-9]+(ms|s)$'
line_at 20 "/10 · " "$wait" '^[0-9]+/10 · [0-9]+(ms|s)$'
line_at 12 "/10 · " "$wait" '^[0-9]+/10 · ([0-9]+(ms|s)|…)$'

if [ -n "$gateway" ]; then
  gateway_url "$home/pages.port"
  walk="$env $vorn llm batches list --all-pages -o yaml --server-url $url"
  line_at 100 "items" "$walk" '^page [0-9] · [0-9,]+ items$'
  line_at 30 "items" "$walk" '^page [0-9] · [0-9,]+ items$'
  line_at 20 " items" "$walk" '^(page [0-9] · )?[0-9,]+ items$'
  line_at 12 " it…" "$walk" '^[0-9,]+ it…$'
fi
echo "ok"
