#!/bin/sh
# vorn against a server of our own (h1reset.py) that keeps its HTTP/1.1 connections and resets one once it has read a
# chosen request whole, counting every request that reached it. A POST whose kept connection is reset after the
# server read it is never sent again, by the transport or by a bulk run: each bulk line arrives once and its record
# says one attempt, unknown, not to be sent again; the single call and a walk of POST pages alike send it once. A
# GET line reset every time reaches the server six times at most, its record's attempts the requests that arrived.
# Usage: kept_resets.sh VORN_BINARY; exits 77 without python3.
set -u
vorn=${1:?usage: kept_resets.sh VORN_BINARY}
case $vorn in /*) ;; *) vorn="$PWD/$vorn" ;; esac
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null 2>&1 || { echo "skipped: python3 is not installed"; exit 77; }

dir=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
cd "$dir" || exit 1

fails=0
fail() {
  echo "FAIL ($case): $*"
  echo "---- stderr ----"
  cat "$dir/err"
  echo "---- what the server received ----"
  cat "$dir/received"
  fails=$((fails + 1))
}

# Starts h1reset.py resetting the requests that hold RESET and answering the others ANSWER; sets $url.
serve() { # reset answer
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -f port
  : >received
  python3 "$here/h1reset.py" "$dir/port" "$dir/received" "$1" "$2" &
  server_pid=$!
  tries=0
  until [ -s port ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 300 ] && { echo "FAIL: the server did not start"; exit 1; }
    sleep 0.1
  done
  url="http://127.0.0.1:$(cat port)"
}
# Runs vorn ARGS --server-url $url; sets $code and $out, and $err in the file err.
run() {
  out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken timeout 60 "$vorn" "$@" --server-url "$url" \
    </dev/null 2>"$dir/err")
  code=$?
}
# How many requests that reached the server hold TEXT.
arrived() { grep -c -F -- "$1" received; }

# ---- POST lines reset after they were read ----------------------------------------------------------------------
case="POST lines 2 and 4 reset after they were read, one at a time"
embedding='{"object":"list","data":[{"object":"embedding","index":0,"embedding":[0.5]}],"model":"m","usage":{"prompt_tokens":1,"total_tokens":1}}'
for n in 1 2 3 4 5; do
  if [ "$n" = 2 ] || [ "$n" = 4 ]; then
    printf '{"input":"line %d, reset me"}\n' "$n"
  else
    printf '{"input":"line %d"}\n' "$n"
  fi
done >posts.jsonl
serve "reset me" "$embedding"
run llm embeddings embed --model m --bulk "$dir/posts.jsonl" --bulk-in-flight 1
[ "$code" -eq 1 ] || fail "exit $code, not 1"
for n in 1 2 3 4 5; do
  got=$(arrived "\"line $n")
  [ "$got" -eq 1 ] || fail "line $n reached the server $got times, not once"
done
printf '%s\n' "$out" | python3 -c '
import json, sys
want = {1: ("ok", 1, None), 2: ("unknown", 1, False), 3: ("ok", 1, None), 4: ("unknown", 1, False), 5: ("ok", 1, None)}
final = {}
for text in sys.stdin:
    r = json.loads(text)
    if r["status"] != "sent":
        final.setdefault(r["line"], []).append((r["status"], r.get("attempts"), r.get("retry")))
bad = ["line %d: %s, not %s" % (n, final.get(n), [w]) for n, w in want.items() if final.get(n) != [w]]
if bad:
    print("; ".join(bad))
    sys.exit(1)
' >check 2>&1 || fail "records: $(cat check)"
grep -q "^bulk: 5 lines in .*: 3 ok, 2 unknown (lines 2, 4)$" err || fail "not the summary"

# ---- A GET line reset every time ---------------------------------------------------------------------------------
# Seven lines answered beside it leave kept connections for each of its sends to go on: libcurl sends it again by
# itself on each of them, and the bulk run's own sends come on top.
case="a GET line reset every time, beside seven answered"
: >gets.jsonl
for n in 1 2 3 4 5 6 7; do echo '{"agent-id":"a1"}' >>gets.jsonl; done
echo '{"agent-id":"reset-me"}' >>gets.jsonl
serve "reset-me" '{"id":"a1","name":"answered"}'
run agents get --bulk "$dir/gets.jsonl" --bulk-in-flight 8
[ "$code" -eq 1 ] || fail "exit $code, not 1"
got=$(arrived "/reset-me")
[ "$got" -le 6 ] || fail "the line reached the server $got times, more than six"
attempts=$(printf '%s\n' "$out" | sed -n 's/^{"line":8,.*"status":"unknown",.*"attempts":\([0-9]*\),.*"retry":true,.*/\1/p')
[ "$attempts" = "$got" ] || fail "the record says ${attempts:-no} attempts where $got requests arrived"

# ---- The single call and a walk ---------------------------------------------------------------------------------
case="a single POST reset after it was read"
serve "reset me" '{"id":"a9","name":"created"}'
run agents create --name "reset me" --model m --debug
[ "$code" -eq 1 ] || fail "exit $code, not 1"
[ "$(arrived '"reset me"')" -eq 1 ] || fail "the POST reached the server $(arrived '"reset me"') times"
grep -q "^Error: error sending request: Post \"$url/api/v1/agents\": read tcp 127.0.0.1:[0-9]*: read: connection reset by peer$" err ||
  fail "not the reset"
grep -q "sent again" err && fail "said to be sent again"

# Page 2 of a list read by POST goes over the connection page 1 left open: it is sent once, and the walk ends with
# page 1 and the flag that resumes it.
case="a walk whose second page, a POST, is reset after it was read"
serve '"page_token":"t2"' '{"runs":[{"info":{"run_id":"r1"}}],"next_page_token":"t2"}'
run tracking runs search --experiment-ids e1 --all-pages -o json --debug
[ "$code" -eq 1 ] || fail "exit $code, not 1"
[ "$(arrived '"page_token":"t2"')" -eq 1 ] || fail "page 2 reached the server $(arrived '"page_token":"t2"') times"
[ "$(arrived '/runs/search')" -eq 2 ] || fail "$(arrived '/runs/search') requests, not 2"
case $out in '{"runs":[{"info":{"run_id":"r1"}}],"next_page_token":"t2"}'*) ;; *) fail "not page 1: $out" ;; esac
grep -q '"resume the walk with --page-token t2"' err || fail "no resume hint"
grep -q "^\[DEBUG\] not sent again: the connection ended with no answer after the request was written, and the server may have acted on it: read tcp 127.0.0.1:[0-9]*: read: connection reset by peer$" err ||
  fail "the debug log does not say why it was not sent again"

if [ "$fails" -ne 0 ]; then
  echo "$fails failed"
  exit 1
fi
echo "ok"
