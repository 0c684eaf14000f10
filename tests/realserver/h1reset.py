#!/usr/bin/env python3
"""A small HTTP/1.1 server that keeps its connections and resets one once it has read a chosen request whole.

Every request is read whole (its head, and its body by Content-Length or chunk by chunk) and logged, one line each,
as "CONNECTION METHOD TARGET BODY" (connections counted from 1, the body on one line), before anything else is done
with it. A request whose target or body holds the text RESET ("*": every request) is then answered by a reset of its
connection (SO_LINGER 0: no answer, no orderly close); any other is answered 200 with ANSWER_JSON on a connection that
stays open. The server listens on 127.0.0.1 on a free port, writes the port to PORT_FILE, and ends after a minute
without a new connection, after CONNECTIONS connections, or after five minutes in all.

Usage: h1reset.py PORT_FILE LOG_FILE RESET ANSWER_JSON [CONNECTIONS]
"""

import socket
import struct
import sys
import threading
import time

from listening import listen


def read_request(conn, pending):
    """The next request on conn as (head, body, rest), or None once the client has closed it."""
    while b"\r\n\r\n" not in pending:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        pending += chunk
    head, pending = pending.split(b"\r\n\r\n", 1)
    fields = {}
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        fields[name.strip().lower()] = value.strip()

    def fill(enough):
        nonlocal pending
        while not enough():
            chunk = conn.recv(65536)
            if not chunk:
                raise EOFError
            pending += chunk

    def take(n):
        nonlocal pending
        fill(lambda: len(pending) >= n)
        data, pending = pending[:n], pending[n:]
        return data

    def line():
        nonlocal pending
        fill(lambda: b"\r\n" in pending)
        text, pending = pending.split(b"\r\n", 1)
        return text

    if fields.get(b"transfer-encoding", b"").lower() == b"chunked":
        body = b""
        while True:
            size = int(line().split(b";")[0], 16)
            if size == 0:
                while line():
                    pass
                break
            body += take(size)
            take(2)
    else:
        body = take(int(fields.get(b"content-length", b"0")))
    return head, body, pending


class Log:
    def __init__(self, path):
        self.path, self.lock = path, threading.Lock()

    def write(self, text):
        with self.lock, open(self.path, "a") as f:
            f.write(text + "\n")


def serve(conn, number, reset, answer, log):
    pending = b""
    try:
        while True:
            got = read_request(conn, pending)
            if got is None:
                return
            head, body, pending = got
            request_line = head.split(b"\r\n", 1)[0].decode("latin-1")
            method, target = (request_line.split(" ") + ["", ""])[:2]
            text = body.decode("utf-8", "replace").replace("\n", " ")
            log.write("%d %s %s %s" % (number, method, target, text))
            if reset == "*" or reset in target or reset in text:
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                return
            conn.sendall(
                b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
                % (len(answer), answer)
            )
    except (EOFError, OSError, ValueError):
        pass
    finally:
        conn.close()


def main():
    port_file, log_file, reset, answer = sys.argv[1:5]
    connections = int(sys.argv[5]) if len(sys.argv) > 5 else 100
    log = Log(log_file)
    listener = listen(port_file, 16)
    ends = time.monotonic() + 300
    threads = []
    for number in range(1, connections + 1):
        listener.settimeout(max(0.1, min(60, ends - time.monotonic())))
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            break
        conn.settimeout(30)
        thread = threading.Thread(target=serve, args=(conn, number, reset, answer.encode(), log), daemon=True)
        thread.start()
        threads.append(thread)
        if time.monotonic() >= ends:
            break
    listener.close()
    for thread in threads:
        thread.join(max(0, ends - time.monotonic()))


if __name__ == "__main__":
    main()
