#!/bin/sh
# A bulk run killed mid-run (SIGKILL: no handler runs, the results file is left as the kill found it), then run
# again with the same results file, against a loopback gateway that logs each call's line: every line ends ok
# exactly once over the two runs, no line recorded ok in the first run reaches the gateway again, a line the first
# run left at "sent" is recorded unknown and not sent again, and a last record cut by the kill is taken off. Then
# an edited line refuses a third run, naming the line, before anything is sent; and a run whose results file is
# removed under it stops, says its records are lost, and exits 1, as does one whose results file is emptied in place
# (the same file, truncated).
# Usage: bulk_kill.sh VORN_BINARY; 77 without python3.
set -u
vorn=${1:?usage: bulk_kill.sh VORN_BINARY}
command -v python3 >/dev/null 2>&1 || { echo "python3 not installed; skipped"; exit 77; }
dir=$(mktemp -d)
gw=""
cleanup() {
  [ -n "$gw" ] && kill "$gw" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM
fail() {
  echo "FAIL: $1"
  exit 1
}

# Each call held 20 ms; the log gets the line's input once the answer is written.
cat >"$dir/gateway.py" <<'PY'
import http.server, json, socketserver, sys, threading, time
lock = threading.Lock()
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    wbufsize = -1
    def log_message(self, *args):
        pass
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        time.sleep(0.02)
        out = b'{"object":"list","data":[]}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)
        self.wfile.flush()
        with lock, open(sys.argv[2], "a") as log:
            log.write(json.loads(body)["input"] + "\n")
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    request_queue_size = 64
    def handle_error(self, request, client_address):
        pass  # the killed run's connections end under the server
server = Server(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$dir/gateway.py" "$dir/port" "$dir/calls.log" &
gw=$!
i=0
while [ ! -s "$dir/port" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
[ -s "$dir/port" ] || fail "the gateway did not start"
url="http://127.0.0.1:$(cat "$dir/port")"
touch "$dir/calls.log"

lines=300
seq 1 "$lines" | awk '{ printf "{\"input\":\"line %d\"}\n", $1 }' >"$dir/lines.jsonl"
run() {
  env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=k "$vorn" llm embeddings embed --model m --bulk "$dir/lines.jsonl" \
    --bulk-results "$dir/results.jsonl" --bulk-in-flight 8 --server-url "$url" "$@" >"$dir/out" 2>"$dir/err"
}

# The first run, killed once about a third of the lines reached the gateway (env becomes vorn: the pid is its).
env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=k "$vorn" llm embeddings embed --model m --bulk "$dir/lines.jsonl" \
  --bulk-results "$dir/results.jsonl" --bulk-in-flight 8 --server-url "$url" >"$dir/out" 2>"$dir/err" &
first=$!
i=0
while [ $i -lt 400 ]; do
  [ -f "$dir/calls.log" ] && [ "$(wc -l <"$dir/calls.log")" -ge $((lines / 3)) ] && break
  sleep 0.02
  i=$((i + 1))
done
kill -KILL "$first" 2>/dev/null
wait "$first" 2>/dev/null
before=$(grep -c '"status":"ok"' "$dir/results.jsonl")
[ "$before" -gt 0 ] || fail "the first run recorded no line ok before it was killed"
[ "$before" -lt "$lines" ] || fail "the first run ended before it was killed"
# What the kill left: the lines recorded ok, those left at "sent" with no end.
python3 - "$dir/results.jsonl" >"$dir/first.txt" <<'PY'
import json, sys
last = {}
for text in open(sys.argv[1]):
    try:
        r = json.loads(text)
    except ValueError:
        continue
    if "line" in r:
        last[r["line"]] = r["status"]
print(" ".join(str(k) for k, v in last.items() if v == "ok"))
print(" ".join(str(k) for k, v in last.items() if v == "sent"))
PY
# Cut the last record as a crash in the middle of its write would: a part of a line, no newline.
printf '{"line":999,"ke' >>"$dir/results.jsonl"

run
code=$?
[ "$code" -eq 1 ] || [ "$code" -eq 0 ] || fail "the rerun exited $code: $(cat "$dir/err")"
grep -q "results.jsonl: removed a cut last record (15 bytes" "$dir/err" || fail "the cut record was not named: $(cat "$dir/err")"
[ -s "$dir/out" ] && fail "the rerun wrote to standard output: $(head -3 "$dir/out")"
python3 - "$dir/results.jsonl" "$dir/calls.log" "$dir/first.txt" "$lines" "$url" <<'PY' || exit 1
import collections, json, sys
records = [json.loads(t) for t in open(sys.argv[1])]
shared = {"run": {"command": "vorn llm embeddings embed", "inputs": {"model": "m", "server-url": sys.argv[5]}}}
if records[0] != shared or records.count(shared) != 1:
    print("FAIL: the results file does not begin with what the lines share, once: %s" % records[0])
    sys.exit(1)
records = [r for r in records if "line" in r]
calls = collections.Counter(t.strip() for t in open(sys.argv[2]))
ok_before, sent_before = (set(int(x) for x in l.split()) for l in open(sys.argv[3]).read().split("\n")[:2])
n = int(sys.argv[4])
ends = collections.defaultdict(list)
for r in records:
    if r["status"] != "sent":
        ends[r["line"]].append(r["status"])
problems = []
for line in range(1, n + 1):
    got = ends.get(line, [])
    took = calls.get("line %d" % line, 0)
    if line in sent_before:
        if got != ["unknown"]:
            problems.append("line %d left at sent ended %s, not unknown once" % (line, got))
        if took > 1:
            problems.append("line %d left at sent reached the gateway %d times" % (line, took))
    elif got.count("ok") != 1 or len(got) != 1:
        problems.append("line %d ended %s" % (line, got))
    elif took != 1:
        problems.append("line %d reached the gateway %d times" % (line, took))
unknown = [r for r in records if r["status"] == "unknown"]
if any(r.get("retry") is not False for r in unknown):
    problems.append("an unknown line may be sent again")
if problems:
    print("FAIL: " + "; ".join(problems[:5]))
    sys.exit(1)
PY
# The rerun's summary tells what it sent from what the first run did.
grep -q "^bulk: $lines lines: [0-9,]* sent in .*; [0-9,]* done before" "$dir/err" ||
  fail "the rerun's summary does not tell what it sent from what was done before: $(cat "$dir/err")"

# An edited line: the third run is refused before anything is sent.
calls=$(wc -l <"$dir/calls.log")
sed -i '5s/line 5/line five/' "$dir/lines.jsonl"
run
code=$?
[ "$code" -eq 2 ] || fail "an edited line gave exit $code, not 2: $(cat "$dir/err")"
grep -q "line 5" "$dir/err" || fail "the refusal does not name line 5: $(cat "$dir/err")"
[ "$(wc -l <"$dir/calls.log")" = "$calls" ] || fail "the refused run sent something"
sed -i '5s/line five/line 5/' "$dir/lines.jsonl"

# A results file removed while the run writes to it: the run stops and says what a rerun would send again.
: >"$dir/calls.log"
env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=k "$vorn" llm embeddings embed --model m --bulk "$dir/lines.jsonl" \
  --bulk-results "$dir/gone.jsonl" --bulk-in-flight 2 --server-url "$url" >"$dir/out" 2>"$dir/err" &
third=$!
i=0
while [ $i -lt 400 ] && [ "$(wc -l <"$dir/calls.log")" -lt 10 ]; do
  sleep 0.02
  i=$((i + 1))
done
rm -f "$dir/gone.jsonl"
wait "$third"
code=$?
[ "$code" -eq 1 ] || fail "a run whose results file was removed exited $code, not 1: $(cat "$dir/err")"
grep -q "the results file $dir/gone.jsonl was removed during the run, so its records are lost: a rerun with it would send all $lines lines" "$dir/err" ||
  fail "the run did not say its records are lost: $(cat "$dir/err")"
[ "$(wc -l <"$dir/calls.log")" -lt "$lines" ] || fail "the run went on to the end with its records lost"

# A results file emptied in place (the same file, truncated) while the run writes to it: the same.
: >"$dir/calls.log"
env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=k "$vorn" llm embeddings embed --model m --bulk "$dir/lines.jsonl" \
  --bulk-results "$dir/cut.jsonl" --bulk-in-flight 2 --server-url "$url" >"$dir/out" 2>"$dir/err" &
fourth=$!
i=0
while [ $i -lt 400 ] && [ "$(wc -l <"$dir/calls.log")" -lt 10 ]; do
  sleep 0.02
  i=$((i + 1))
done
: >"$dir/cut.jsonl"
wait "$fourth"
code=$?
[ "$code" -eq 1 ] || fail "a run whose results file was emptied exited $code, not 1: $(cat "$dir/err")"
grep -q "the results file $dir/cut.jsonl was cut short during the run (it holds [0-9,]* of the [0-9,]* bytes written to it), so this run's records are lost: a rerun with it would send again any of the [0-9,]* lines this run sent" "$dir/err" ||
  fail "the run did not say its records are lost: $(cat "$dir/err")"
[ "$(wc -l <"$dir/calls.log")" -lt "$lines" ] || fail "the run went on to the end with its records cut off"
echo "ok"
