"""A loopback listener for the test servers here, its port written to a file once it listens."""
import os
import socket


def listen(port_file, backlog):
    """A socket listening on 127.0.0.1 at a free port; port_file appears, whole, once it does."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(backlog)
    listener.settimeout(60)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    return listener
