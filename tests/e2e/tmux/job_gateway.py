#!/usr/bin/env python3
# A gateway whose batches move through scripted states: each request for a batch answers that batch's next state of
# the list (the last one for ever after), each batch (the last part of the path) counted on its own; the state 429
# answers 429 with Retry-After: 30 instead. Every request line is logged. Usage: job_gateway.py PORT_FILE LOG_FILE
# STATE[,STATE...]
import http.server
import json
import sys

from serve import serve

port_file, log_file, states = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
served = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def answer(self):
        global served
        with open(log_file, "a") as log:
            log.write("%s %s\n" % (self.command, self.path))
        batch = self.path.split("?")[0].rstrip("/").rsplit("/", 1)[-1]
        count = served.get(batch, 0)
        state = states[min(count, len(states) - 1)]
        served[batch] = count = count + 1
        if state == "429":
            body = b'{"error":{"message":"slow down"}}'
            self.send_response(429)
            self.send_header("Retry-After", "30")
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        body = json.dumps({"id": batch, "object": "batch", "endpoint": "/v1/responses", "input_file_id": "f",
                           "completion_window": "24h", "status": state, "created_at": 1,
                           "request_counts": {"total": 10, "completed": min(count, 10), "failed": 0}}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_GET = answer
    do_POST = answer

    def log_message(self, *args):
        pass


serve(Handler, port_file)
