#!/usr/bin/env python3
"""A small HTTP/2 server over TLS that turns away the first requests of a run unprocessed, then answers.

The first REFUSALS requests (one unless given, "all" for every one; "K+N": N of them after K answered) are each read
whole (headers and body), then refused: with RST_STREAM(REFUSED_STREAM) (refuse), with a GOAWAY whose last stream is
below it (goaway), or by turns with a GOAWAY and RST_STREAM(REFUSED_STREAM), a GOAWAY first (alternate), or with
both a GOAWAY whose last stream is its own and RST_STREAM(REFUSED_STREAM), in that order (goaway-refuse) or the other
(refuse-goaway): the GOAWAY alone would leave open whether it was processed, the refusal says it was not; or with
that GOAWAY and RST_STREAM(INTERNAL_ERROR) (goaway-error), which leaves it open; or their
connection is reset (reset: SO_LINGER 0, no frame at all), which tells the client nothing of whether they were acted
on. Every other request is answered with STATUS (200 unless given) and the JSON given. Each request's header block and body are written to the log folder as CONN-STREAM.headers and CONN-STREAM.body
(connections counted from 1), so that a request sent again can be compared with the first. The server listens on
127.0.0.1 on a free port, writes the port to a file, and ends after the given number of connections or after a minute.

Usage: h2refuse.py CERT KEY PORT_FILE LOG_DIR MODE CONNECTIONS ANSWER_JSON [REFUSALS [STATUS]]
  MODE: refuse, goaway, alternate, goaway-refuse, refuse-goaway, goaway-error or reset
"""

import os
import socket
import ssl
import struct
import sys

from listening import listen

DATA, HEADERS, RST_STREAM, SETTINGS, PING, GOAWAY, WINDOW_UPDATE, CONTINUATION = 0, 1, 3, 4, 6, 7, 8, 9
END_STREAM, END_HEADERS, PADDED, PRIORITY, ACK = 0x1, 0x4, 0x8, 0x20, 0x1
INTERNAL_ERROR, REFUSED_STREAM = 0x2, 0x7
PREFACE = b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"


def frame(kind, flags, stream, payload=b""):
    return struct.pack(">I", len(payload))[1:] + bytes([kind, flags]) + struct.pack(">I", stream) + payload


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def read_frame(conn):
    """The next frame of a client's connection as (kind, flags, stream, payload), the padding and priority of a
    request's frames taken off; its SETTINGS and PINGs are acknowledged and the window its DATA used is given back."""
    head = read_exact(conn, 9)
    length = int.from_bytes(head[:3], "big")
    kind, flags = head[3], head[4]
    stream = int.from_bytes(head[5:9], "big") & 0x7FFFFFFF
    payload = read_exact(conn, length)
    if kind == SETTINGS and not flags & ACK:
        conn.sendall(frame(SETTINGS, ACK, 0))
    elif kind == PING and not flags & ACK:
        conn.sendall(frame(PING, ACK, 0, payload))
    elif kind in (HEADERS, CONTINUATION, DATA):
        if kind != CONTINUATION and flags & PADDED:
            payload = payload[1 : len(payload) - payload[0]]
        if kind == HEADERS and flags & PRIORITY:
            payload = payload[5:]
        if kind == DATA and payload:
            grant = struct.pack(">I", len(payload))
            conn.sendall(frame(WINDOW_UPDATE, 0, 0, grant) + frame(WINDOW_UPDATE, 0, stream, grant))
    return kind, flags, stream, payload


def literal(index, value):
    """A header field without indexing, its name from the static table (index below 15 + 16), its value plain."""
    value = value.encode()
    head = bytes([index]) if index < 15 else bytes([0x0F, index - 15])
    assert len(value) < 127
    return head + bytes([len(value)]) + value


class Refusals:
    """How many requests are still to be refused, and how."""

    def __init__(self, mode, count, answered=0):
        self.mode, self.left, self.made, self.answer = mode, count, 0, answered

    def next(self):
        """The frame kind that refuses the next request (None: answer it), or "reset"."""
        if self.answer > 0:
            self.answer -= 1
            return None
        if self.left is not None and self.left <= 0:
            return None
        if self.left is not None:
            self.left -= 1
        self.made += 1
        if self.mode == "alternate":
            return GOAWAY if self.made % 2 == 1 else RST_STREAM
        if self.mode in ("reset", "goaway-refuse", "refuse-goaway", "goaway-error"):
            return self.mode
        return RST_STREAM if self.mode == "refuse" else GOAWAY


def serve(conn, number, refusals, answer, log_dir, status):
    if read_exact(conn, len(PREFACE)) != PREFACE:
        return
    conn.sendall(frame(SETTINGS, 0, 0))
    blocks, bodies = {}, {}
    while True:
        kind, flags, stream, payload = read_frame(conn)
        if kind in (HEADERS, CONTINUATION, DATA):
            if kind == DATA:
                bodies[stream] = bodies.get(stream, b"") + payload
            else:
                blocks[stream] = blocks.get(stream, b"") + payload
            if flags & END_STREAM:
                name = os.path.join(log_dir, "%d-%d" % (number, stream))
                with open(name + ".headers", "wb") as f:
                    f.write(blocks.get(stream, b""))
                with open(name + ".body", "wb") as f:
                    f.write(bodies.get(stream, b""))
                refusal = refusals.next()
                if refusal == "reset":
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    return
                if refusal in ("goaway-refuse", "refuse-goaway", "goaway-error"):
                    goaway = frame(GOAWAY, 0, 0, struct.pack(">II", stream, 0))
                    code = INTERNAL_ERROR if refusal == "goaway-error" else REFUSED_STREAM
                    reset = frame(RST_STREAM, 0, stream, struct.pack(">I", code))
                    conn.sendall(reset + goaway if refusal == "refuse-goaway" else goaway + reset)
                elif refusal == RST_STREAM:
                    conn.sendall(frame(RST_STREAM, 0, stream, struct.pack(">I", REFUSED_STREAM)))
                elif refusal == GOAWAY:
                    conn.sendall(frame(GOAWAY, 0, 0, struct.pack(">II", stream - 2 if stream > 2 else 0, 0)))
                else:
                    fields = (b"\x88" if status == "200" else literal(8, status)) + literal(31, "application/json") + literal(28, str(len(answer)))
                    conn.sendall(frame(HEADERS, END_HEADERS, stream, fields) + frame(DATA, END_STREAM, stream, answer))
        elif kind == GOAWAY:
            return


def main():
    cert, key, port_file, log_dir, mode, connections, answer = sys.argv[1:8]
    answered, _, count = (sys.argv[8] if len(sys.argv) > 8 else "1").rpartition("+")
    status = sys.argv[9] if len(sys.argv) > 9 else "200"
    refusals = Refusals(mode, None if count == "all" else int(count), int(answered or 0))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["h2"])
    listener = listen(port_file, 8)
    for number in range(1, int(connections) + 1):
        try:
            raw, _ = listener.accept()
        except socket.timeout:
            return
        raw.settimeout(30)
        try:
            with context.wrap_socket(raw, server_side=True) as conn:
                serve(conn, number, refusals, answer.encode(), log_dir, status)
        except (EOFError, OSError, ssl.SSLError):
            pass


if __name__ == "__main__":
    main()
