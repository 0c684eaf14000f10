#!/usr/bin/env python3
# A gateway of slow transfers: a file's content (GET .../content) is SIZE bytes sent 64 KiB at a time, PAUSE
# milliseconds apart; an upload (POST) is read 64 KiB at a time as slowly, then answered with a file object. Every
# request line is logged. Usage: transfer_gateway.py PORT_FILE LOG_FILE SIZE PAUSE_MS
import http.server
import json
import sys
import time

from serve import serve

port_file, log_file, size, pause = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]) / 1000.0
block = 64 * 1024


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log(self, note=""):
        with open(log_file, "a") as log:
            log.write("%s %s%s\n" % (self.command, self.path, note))

    def do_GET(self):
        self.log()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        sent = 0
        while sent < size:
            n = min(block, size - sent)
            self.wfile.write(b"x" * n)
            self.wfile.flush()
            sent += n
            time.sleep(pause)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        got = 0
        while got < length:
            chunk = self.rfile.read(min(block, length - got))
            if not chunk:
                break
            got += len(chunk)
            time.sleep(pause)
        self.log(" %d" % got)
        body = json.dumps({"id": "file_1", "object": "file", "bytes": got, "created_at": 1, "filename": "big.bin",
                           "purpose": "assistants"}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


serve(Handler, port_file)
