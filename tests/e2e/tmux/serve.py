# Serves a test gateway's handler on a port of loopback the system picks, a thread a connection (a bulk run keeps
# several open at once), and writes the port to port_file once it listens (through a file renamed into place, so that
# a reader never sees half of it).
import http.server
import os


def serve(handler, port_file):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()
