#!/usr/bin/env python3
"""Holds what the program loads before it runs a command: the C library, its maths library and the loader alone.
Everything else (the transport, TLS, jq, the keychain, the tool server's HTTP and JOSE libraries) is loaded with
dlopen when a command first needs it, so that a run that does not use a library does not pay for mapping and
relocating it and everything below it. (A sanitizer build, which links its runtime and more shared, is not held.)

Usage: check_start_libraries.py VORN_BINARY
"""

import re
import subprocess
import sys

ALLOWED = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1"}


def main():
    binary = sys.argv[1]
    dynamic = subprocess.run(["readelf", "-d", binary], check=True, capture_output=True, text=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    extra = [n for n in needed if n not in ALLOWED]
    if extra:
        print(f"{binary} loads at start what a command should load on first use: {', '.join(extra)}")
        return 1
    print(f"{binary} loads at start: {', '.join(needed)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
