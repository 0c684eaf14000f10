#!/usr/bin/env python3
"""Holds the tool server's rule for the JSON it writes: every message, result, progress notification and schema is
written by the ordered writer of src/json, so no string literal of src/mcp (its .cpp and .h files) opens a JSON
object: none holds `{"` (an object and its first key), none is `{}`, and none ends with `{` (an object opened and
written on outside the literal). Adjacent literals are read as the one literal they make.

Usage: check_protocol_json.py REPO_DIR
"""

import os
import re
import sys

# The three meta-tools' definitions, fixed texts that tools/list holds as they stand.
FIXED = (
    '{"name":"search_operations",',
    '{"name":"describe_operation",',
    '{"name":"call_operation",',
)
FIXED_FILE = "catalogue.cpp"

# (file, literal) pairs that are no JSON; every entry needs a reason.
ALLOWED = {
    # A path template's parameter, "{name}", and a path's shape with its parameters written "{}".
    ("confirm.cpp", "{"),
    ("resources.cpp", "{"),
    ("resources.cpp", "{}"),
    # Prose: how a map written as a list reads, in its schema's description.
    ("portable_schema.cpp", 'A map, as a list of its members: each {"key": its name, "value": its value}.'),
}

OPENS = re.compile(r'\{\s*"|^\{\s*\}$|\{\s*$')
ESCAPE = re.compile(r"\\(?:[\"'?\\abfnrtv]|[0-7]{1,3}|x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8})")


def unescape(body):
    def one(m):
        e = m.group(0)[1:]
        return {"n": "\n", "t": "\t", "r": "\r"}.get(e, e if len(e) == 1 else "?")

    return ESCAPE.sub(one, body)


def literals(text):
    """The string literals of a C++ text as (line, decoded text), adjacent ones joined; comments and character
    literals passed over."""
    out = []
    i, n, line = 0, len(text), 1
    joined, joined_line, last_end = None, 0, -1

    def flush():
        nonlocal joined
        if joined is not None:
            out.append((joined_line, joined))
        joined = None

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        if c == "'" and not (i > 0 and (text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:])
        plain = re.match(r'(?:u8|u|U|L)?"', text[i:])
        if raw or plain:
            start_line = line
            if raw:
                delim = ")" + raw.group(1) + '"'
                body_start = i + raw.end()
                j = text.find(delim, body_start)
                body = text[body_start:j]
                end = j + len(delim)
            else:
                j = i + plain.end()
                while j < n and text[j] != '"':
                    j += 2 if text[j] == "\\" else 1
                body = unescape(text[i + plain.end() : j])
                end = j + 1
            line += text.count("\n", i, end)
            if joined is not None and text[last_end:i].strip() == "":
                joined += body
            else:
                flush()
                joined, joined_line = body, start_line
            last_end = end
            i = end
            continue
        flush()
        m = re.match(r"\w+", text[i:])
        i += m.end() if m else 1
    flush()
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.join(sys.argv[1], "src", "mcp")
    faults = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        for line, literal in literals(text):
            if not OPENS.search(literal) or (name, literal) in ALLOWED:
                continue
            if name == FIXED_FILE and literal.startswith(FIXED):
                continue
            faults.append(f"src/mcp/{name}:{line}: a string literal opens a JSON object: {literal[:60]!r}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} literal(s): write the JSON with the ordered writer (json/ordered.h)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
