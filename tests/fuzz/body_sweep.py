#!/usr/bin/env python3
# Random sweep of body-flag values over the commands whose bodies hold unions, run by hand against a
# sanitizer build: reports every run that crashed or that a sanitizer complained about, with its arguments.
#
#   tests/fuzz/body_sweep.py --vorn build-asan/vorn --runs 3000 --jobs 4 [--seed N] [--out findings.json]
#
# Request bodies go through --dry-run (nothing is sent); answers are served by a small gateway stand-in on
# 127.0.0.1 and rendered in every output form.
import argparse
import concurrent.futures
import http.server
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading

KEYS = [
    "access", "account", "allowed_domains", "allowed_tools", "always", "authorization", "city", "container_id",
    "country", "credentials", "defer_loading", "description", "effort", "environment", "filters", "format",
    "headers", "instructions", "key", "label", "max_num_results", "mcp_credential_id", "mcp_server_id",
    "memory_stores", "metadata", "model", "name", "network_policy", "never", "parameters", "provider", "ranker",
    "ranking_options", "read_only", "region", "require_approval", "score_threshold", "search_context_size",
    "server_description", "server_label", "server_url", "skills", "store_id", "strict", "text", "timezone",
    "tool_names", "tools", "type", "user_location", "value", "vector_store_ids", "verbosity", "bot_token",
    "chat_ids", "user_ids", "mode", "phone_number_id", "access_token", "app_secret", "app_id",
    "whatsapp_business_account_id", "drop_pending_updates", "filters", "id", "object", "version",
]
WORDS = [
    "always", "and", "approximate", "code_interpreter", "computer_use_preview", "container_auto",
    "container_reference", "eq", "file_search", "function", "gt", "gte", "high", "image_generation", "json_object",
    "low", "lt", "lte", "mcp", "medium", "ne", "never", "or", "read_only", "read_write", "shell", "sleep", "text",
    "web_search", "web_search_2025_08_26", "web_search_preview", "web_search_preview_2025_03_11", "allowlist",
    "telegram", "whatsapp", "auto", "none", "", "x", "2026-01-02T03:04:05Z",
]


def scalar(rng):
    r = rng.random()
    if r < 0.35:
        return rng.choice(WORDS)
    if r < 0.5:
        return rng.choice([0, 1, -1, 5, 2**53 + 1, 2**63, 1.5, 1e300, -0.0])
    if r < 0.65:
        return rng.choice([True, False])
    if r < 0.75:
        return None
    return "".join(rng.choice("ab\u00e9\u2028\x7f ") for _ in range(rng.randint(0, 4)))


def value(rng, depth):
    r = rng.random()
    if depth <= 0 or r < 0.4:
        return scalar(rng)
    if r < 0.6:
        return [value(rng, depth - 1) for _ in range(rng.randint(0, 3))]
    return record(rng, depth - 1)


def record(rng, depth):
    obj = {}
    if rng.random() < 0.8:
        obj["type"] = rng.choice(WORDS) if rng.random() < 0.85 else scalar(rng)
    for _ in range(rng.randint(0, 4)):
        obj[rng.choice(KEYS)] = value(rng, depth)
    return obj


def tool(rng):
    r = rng.random()
    if r < 0.15:
        return scalar(rng)
    if r < 0.2:
        return [value(rng, 2)]
    return record(rng, 3)


def tools(rng):
    if rng.random() < 0.1:
        return value(rng, 2)
    return [tool(rng) for _ in range(rng.randint(1, 3))]


def connector(rng):
    obj = record(rng, 3)
    if rng.random() < 0.7:
        obj["provider"] = rng.choice(["telegram", "whatsapp", "x", 5, None])
    return obj


def agent(rng):
    return {"object": "agent", "id": "a1", "name": "n", "model": "m", "tools": tools(rng), "version": 1,
            "created_at": "2026-01-02T03:04:05Z", "updated_at": "2026-01-02T03:04:05Z"}


def body_args(rng, text, workdir):
    """The same body through --body, --body @file or standard input."""
    how = rng.choice(["flag", "file", "stdin"])
    if how == "flag":
        return ["--body", text], None
    if how == "file":
        path = os.path.join(workdir, "body.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return ["--body", "@" + path], None
    return [], text


def dumps(v):
    return json.dumps(v, ensure_ascii=rng_ascii[0])


rng_ascii = [False]


def make_run(rng, workdir, port):
    """One run: (arguments, standard input, canned answer or None)."""
    out = ["-o", rng.choice(["json", "pretty", "yaml", "toon", "table"])]
    kind = rng.randrange(7)
    if kind == 0:
        return ["agents", "create", "-n", "a", "--model", "m", "--tools", dumps(tools(rng)), "--dry-run"] + out, None, None
    if kind == 1:
        return ["agents", "update", "--agent-id", "a", "--tools", dumps(tools(rng)), "--dry-run"] + out, None, None
    if kind == 2:
        args, stdin = body_args(rng, dumps({"name": "a", "model": "m", "tools": tools(rng)}), workdir)
        cmd = rng.choice([["agents", "create"], ["agents", "update", "--agent-id", "a"]])
        return cmd + args + ["--dry-run"] + out, stdin, None
    if kind == 3:
        flag = rng.choice(["--body-param", "--body-param.telegram", "--body-param.whatsapp"])
        return ["agent-connectors", "create", "--id", "a", flag, dumps(connector(rng)), "--dry-run"] + out, None, None
    if kind == 4:
        args, stdin = body_args(rng, dumps(connector(rng)), workdir)
        return ["agent-connectors", "create", "--id", "a"] + args + ["--dry-run"] + out, stdin, None
    if kind == 5:
        # An answer whose unions hold anything at all, rendered.
        extra = rng.choice([[], ["--jq", ".tools"], ["--include-headers"], ["--agent-mode"]])
        return ["agents", "get", "-a", "a1", "--server-url", "http://127.0.0.1:%d" % port] + out + extra, None, agent(rng)
    answer = {"object": "list", "data": [agent(rng) for _ in range(rng.randint(0, 2))], "has_more": False}
    return ["agents", "list", "--server-url", "http://127.0.0.1:%d" % port] + out, None, answer


class Answers:
    """Canned answers by a per-run key carried in the request's X-On-Behalf-Of header."""

    def __init__(self):
        self.lock = threading.Lock()
        self.by_key = {}

    def put(self, key, body):
        with self.lock:
            self.by_key[key] = body

    def get(self, key):
        with self.lock:
            return self.by_key.get(key)


def serve(answers):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = answers.get(self.headers.get("X-On-Behalf-Of", ""))
            data = json.dumps(body).encode() if body is not None else b"{}"
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_one(vorn, seed, port, answers):
    rng = random.Random(seed)
    workdir = tempfile.mkdtemp(prefix="sweep-")
    try:
        args, stdin, answer = make_run(rng, workdir, port)
        if answer is not None:
            key = "run%d" % seed
            answers.put(key, answer)
            args += ["--x-on-behalf-of", key]
        env = {"PATH": os.environ.get("PATH", ""), "HOME": workdir, "VORN_BEARER_AUTH": "t0ken",
               "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0", "UBSAN_OPTIONS": "print_stacktrace=1"}
        p = subprocess.run([vorn] + args, input=(stdin or "").encode(), env=env, cwd=workdir,
                           capture_output=True, timeout=60)
        err = p.stderr.decode(errors="replace")
        bad = p.returncode < 0 or p.returncode >= 128 or "Sanitizer" in err or "runtime error:" in err
        if not bad:
            return None
        return {"seed": seed, "exit": p.returncode, "args": args, "stdin": stdin, "answer": answer,
                "stderr": err[-3000:]}
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vorn", required=True)
    ap.add_argument("--runs", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--out", default="")
    ap.add_argument("--ascii", action="store_true", help="write non-ASCII text as \\u escapes")
    opts = ap.parse_args()
    opts.vorn = os.path.abspath(opts.vorn)
    rng_ascii[0] = opts.ascii
    answers = Answers()
    server = serve(answers)
    port = server.server_address[1]
    findings = []
    with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
        futures = [pool.submit(run_one, opts.vorn, opts.seed + i, port, answers) for i in range(opts.runs)]
        for f in concurrent.futures.as_completed(futures):
            r = f.result()
            if r:
                findings.append(r)
                print("seed %d: exit %d: %s" % (r["seed"], r["exit"], " ".join(r["args"])[:300]), flush=True)
    server.shutdown()
    findings.sort(key=lambda r: r["seed"])
    if opts.out:
        with open(opts.out, "w", encoding="utf-8") as f:
            json.dump(findings, f, indent=1, ensure_ascii=False)
    print("%d runs, %d findings" % (opts.runs, len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
