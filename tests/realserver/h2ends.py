#!/usr/bin/env python3
"""A small HTTP/2 server over TLS whose connections each serve a few streams, then end, as a server does that ends a
client's connection after a number of requests.

Each connection answers its first SERVED requests with 200 and the JSON given, each HOLD_MS after it came whole, and
refuses every later one unprocessed (RST_STREAM with REFUSED_STREAM); once its answers are out it sends a GOAWAY
whose last stream is the last it served and ends when the client closes it (or 2 s after). With "late" the refusals
of the streams that come while its answers are still due wait for the last answer, and go out with the GOAWAY, in
one write after it: a client then learns of them on a connection that has nothing else open. SERVED 0 refuses every
stream of every connection, which ends when the client closes it. Connections are served side by side. Every request that arrives whole is written to the log as a line "served BODY" or "refused
BODY", its body on one line, so that a request answered twice or sent too often shows. The server listens on
127.0.0.1 on a free port, writes the port to a file, and ends after a minute without a new connection.

Usage: h2ends.py CERT KEY PORT_FILE LOG SERVED ANSWER_JSON HOLD_MS [late]
"""

import select
import socket
import ssl
import struct
import sys
import threading
import time

from h2refuse import CONTINUATION, DATA, END_HEADERS, END_STREAM, GOAWAY, HEADERS, PREFACE, REFUSED_STREAM, RST_STREAM
from h2refuse import SETTINGS, frame, literal, read_exact, read_frame
from listening import listen

log_lock = threading.Lock()


def note(log, what, body):
    with log_lock:
        with open(log, "ab") as f:
            f.write(what + b" " + body.replace(b"\n", b" ") + b"\n")


def serve(conn, served, answer, hold, log, late):
    if read_exact(conn, len(PREFACE)) != PREFACE:
        return
    conn.sendall(frame(SETTINGS, 0, 0))
    bodies = {}
    taken = 0
    gone = False  # the GOAWAY is out
    last = 0  # the last stream served
    lingering = None  # until when the connection waits for the client to close it
    due = []  # (time, stream) of the answers still to send
    held = b""  # the refusals that wait for the GOAWAY (late)
    while True:
        now = time.monotonic()
        while due and due[0][0] <= now:
            _, stream = due.pop(0)
            fields = b"\x88" + literal(31, "application/json") + literal(28, str(len(answer)))
            conn.sendall(frame(HEADERS, END_HEADERS, stream, fields) + frame(DATA, END_STREAM, stream, answer))
        # Once the last of its answers is out the connection says so (a GOAWAY) and lingers until the client closes
        # it: a close with requests unread would reset it, and the client could lose answers it had not read yet.
        if taken == served and not due and not gone and last:
            gone = True
            conn.sendall(held + frame(GOAWAY, 0, 0, struct.pack(">II", last, 0)))
            held = b""
            lingering = now + 2
        if not conn.pending():
            wait = max(0.0, due[0][0] - now) if due else 30
            if lingering is not None:
                wait = max(0.0, lingering - now)
            if not select.select([conn], [], [], wait)[0]:
                if lingering is not None:
                    return
                continue
        kind, flags, stream, payload = read_frame(conn)
        if kind == GOAWAY:
            return
        elif kind in (HEADERS, CONTINUATION, DATA):
            if kind == DATA:
                bodies[stream] = bodies.get(stream, b"") + payload
            if kind != CONTINUATION and flags & END_STREAM:
                if taken < served:
                    taken += 1
                    last = stream
                    note(log, b"served", bodies.get(stream, b""))
                    due.append((time.monotonic() + hold, stream))
                else:
                    note(log, b"refused", bodies.get(stream, b""))
                    refusal = frame(RST_STREAM, 0, stream, struct.pack(">I", REFUSED_STREAM))
                    if late and not gone and last:
                        held += refusal
                    else:
                        conn.sendall(refusal)


def connection(context, raw, served, answer, hold, log, late):
    raw.settimeout(30)
    try:
        with context.wrap_socket(raw, server_side=True) as conn:
            serve(conn, served, answer, hold, log, late)
    except (EOFError, OSError, ssl.SSLError):
        pass


def main():
    cert, key, port_file, log, served, answer, hold = sys.argv[1:8]
    late = sys.argv[8:9] == ["late"]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["h2"])
    listener = listen(port_file, 128)
    while True:
        try:
            raw, _ = listener.accept()
        except socket.timeout:
            return
        args = (context, raw, int(served), answer.encode(), int(hold) / 1000, log, late)
        threading.Thread(target=connection, args=args, daemon=True).start()


if __name__ == "__main__":
    main()
