#!/usr/bin/env python3
"""Holds every include of src/ to the layering: a file includes only layers its library builds on (the DEPS of
src/CMakeLists.txt, followed through), each library builds only on layers before it in the pipeline (ORDER below),
the layers under the command tree read no command and no flag, and the files of a layer include each other in no
circle.

Usage: check_includes.py SRC_DIR
"""

import os
import re
import sys

# The pipeline, lowest first: a library may build only on libraries of an earlier line.
ORDER = [
    ["base"],
    ["json", "http", "settings", "clierrors", "cmdline", "tui"],
    ["sdk", "yaml"],
    ["config"],
    ["flagtable"],
    ["grouptable", "output", "client"],
    ["testclient", "flagutil"],
    ["usage", "explorer"],
    ["interactive", "api", "calls"],
    # The two front ends, the command line and the tool server, neither above the other.
    ["cli", "mcp"],
]

# Layers that must not include these, whatever their DEPS say: what lies below the command tree reads the run's
# settings record and plain values, never the command or its flags.
FORBIDDEN = {
    "output": ["cmdline", "flagutil"],
    "client": ["cmdline", "flagutil"],
    "config": ["cmdline", "flagutil"],
}

# Circles of files that are there already, each as the set of its files (path without extension): pairs of the API
# data whose tables name each other's records; the runtime has none. A circle not listed here fails; one that grows
# fails too.
KNOWN_FILE_CIRCLES = [
    {"api/auth/apikeys/errors", "api/auth/apikeys/model"},
    {"api/auth/orgs/errors", "api/auth/orgs/model"},
    {"api/session/errors", "api/session/model"},
    {"api/shared/compute", "api/shared/computefields"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+/[^"]+)"')
CALL = re.compile(r"\bvorn_(module|headers)\(\s*([a-z_]+)(.*?)\)", re.S)
KEYWORDS = {"DIRS", "DEPS", "HEADERS", "SOURCES"}


def read_libraries(src):
    """name -> {"dirs": [...], "headers": [...], "deps": [...]} from the vorn_module and vorn_headers calls of
    src/CMakeLists.txt and of the layers' folders that list their files themselves (src/<dir>/CMakeLists.txt). src: the
    folder, or its CMakeLists.txt."""
    if os.path.isfile(src):
        src = os.path.dirname(src)
    files = [os.path.join(src, "CMakeLists.txt")]
    files += sorted(os.path.join(src, d, "CMakeLists.txt") for d in os.listdir(src)
                    if os.path.isfile(os.path.join(src, d, "CMakeLists.txt")))
    text = "\n".join(re.sub(r"#[^\n]*", "", open(f, encoding="utf-8").read()) for f in files)
    libraries = {}
    for _, name, args in CALL.findall(text):
        lib = {"dirs": [], "headers": [], "deps": [], "sources": []}
        key = None
        for word in args.split():
            if word in KEYWORDS:
                key = word.lower()
            elif key is not None:
                lib[key].append(word)
        lib["deps"] = [d[len("vorn_"):] for d in lib["deps"] if d.startswith("vorn_")]
        libraries[name] = lib
    return libraries


def owner_finder(libraries):
    headers = {h: name for name, lib in libraries.items() for h in lib["headers"]}
    dirs = {d: name for name, lib in libraries.items() for d in lib["dirs"]}

    def owner(path):
        if path in headers:
            return headers[path]
        return dirs.get(path.split("/", 1)[0])

    return owner


def reach(libraries, start):
    seen, todo = set(), [start]
    while todo:
        for dep in libraries.get(todo.pop(), {}).get("deps", []):
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def circles(edges):
    """The strongly connected sets of more than one node (Tarjan), without recursion."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.add(member)
                    if member == node:
                        break
                if len(members) > 1:
                    found.append(members)
    return found


def main(src):
    libraries = read_libraries(src)
    owner = owner_finder(libraries)
    tier = {name: i for i, line in enumerate(ORDER) for name in line}
    problems = []

    for name, lib in sorted(libraries.items()):
        if name not in tier:
            problems.append(f"{name}: not in the pipeline order of {sys.argv[0]}")
            continue
        for dep in lib["deps"]:
            if dep not in libraries:
                problems.append(f"{name}: DEPS names vorn_{dep}, which is no library")
            elif dep in tier and tier[dep] >= tier[name]:
                problems.append(f"{name}: builds on {dep}, which does not come before it in the pipeline")
    for members in circles({name: set(lib["deps"]) for name, lib in libraries.items()}):
        problems.append("the libraries build on each other in a circle: " + ", ".join(sorted(members)))

    file_edges = {}
    for dirpath, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp", ".def")):
                continue
            path = os.path.relpath(os.path.join(dirpath, f), src)
            lib = owner(path)
            if lib is None:
                continue  # the executable's own file
            unit = os.path.splitext(path)[0]
            with open(os.path.join(src, path), encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    target = owner(included)
                    where = f"{path}:{number}: {included}"
                    if target is None:
                        problems.append(f"{where}: no library holds it")
                        continue
                    if target == lib:
                        target_unit = os.path.splitext(included)[0]
                        if target_unit != unit:
                            file_edges.setdefault(unit, set()).add(target_unit)
                        continue
                    if target in FORBIDDEN.get(lib, []):
                        problems.append(f"{where}: {lib} must not include {target}")
                    elif target not in reach(libraries, lib):
                        problems.append(f"{where}: {lib} does not build on {target} (add it to its DEPS, if it may)")
    for members in circles(file_edges):
        if not any(members <= known for known in KNOWN_FILE_CIRCLES):
            problems.append("files include each other in a circle: " + ", ".join(sorted(members)))

    for p in problems:
        print(p)
    if not problems:
        print(f"ok: {len(libraries)} libraries in pipeline order")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
