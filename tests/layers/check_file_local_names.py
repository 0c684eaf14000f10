#!/usr/bin/env python3
"""Holds the unity build's rule: the sources of one library (src/<lib>/, as src/CMakeLists.txt groups them) or of
one test directory are compiled several to a unit, so a name a file keeps to itself (in an anonymous namespace, or
`static` at namespace scope) must differ from every other such name of its library or directory. Two files that
break it compile apart today and clash the day a unit's boundary moves.

Usage: check_file_local_names.py REPO_DIR
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import read_libraries  # noqa: E402

# "unit: namespace::name" entries that may repeat; every entry needs a reason. Empty: the tree keeps the rule.
ALLOWED = set()

TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|>>|<<|\.\.\.|\d[\w.']*|\S")
CLASS_KEYS = {"struct", "class", "union", "enum"}
# Words of a declaration's head that are never the declared name.
NOT_NAMES = {
    "const", "constexpr", "constinit", "consteval", "static", "inline", "thread_local", "volatile", "mutable",
    "extern", "unsigned", "signed", "long", "short", "int", "char", "bool", "double", "float", "void", "auto",
    "typename", "noexcept", "override", "final", "operator", "decltype", "sizeof", "alignas", "explicit",
}


def strip_code(text):
    """The text without comments, string and character literals (each left as a token of its own) and
    preprocessor lines, so that only the declarations remain."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            i = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(' "" ')
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append(' "" ')
            continue
        out.append(c)
        i += 1
    return "".join(out)


def skip_balanced(tokens, i, open_, close):
    """The index after the token that closes tokens[i] (an open_)."""
    depth = 0
    while i < len(tokens):
        if tokens[i] == open_:
            depth += 1
        elif tokens[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def without_attributes(stmt):
    """The statement without the attributes it starts with ([[nodiscard]] static ...)."""
    while len(stmt) > 1 and stmt[0] == "[" and stmt[1] == "[":
        stmt = stmt[skip_balanced(stmt, 0, "[", "]"):]
    return stmt


def head_end(stmt):
    """Where the declaration's head ends: the first "=" or "(" outside template arguments; len(stmt) if none."""
    angle = 0
    k = 0
    while k < len(stmt):
        t = stmt[k]
        if t == "operator":
            return k
        if t == "<" and k > 0 and re.match(r"\w", stmt[k - 1]):
            angle += 1
        elif t == ">" and angle > 0:
            angle -= 1
        elif t == ">>" and angle > 0:
            angle = max(0, angle - 2)
        elif t == "(" and angle > 0:
            k = skip_balanced(stmt, k, "(", ")")
            continue
        elif angle == 0 and t in ("=", "(", "[", "{...}", ":", ","):
            return k
        k += 1
    return k


def last_name(stmt, end):
    """The unqualified name just before stmt[end], or None (qualified, an operator, a macro or a keyword)."""
    k = end - 1
    while k >= 0 and stmt[k] in ("&", "*", "&&", "const"):
        k -= 1
    if k < 0 or not re.match(r"[A-Za-z_]\w*$", stmt[k]) or stmt[k] in NOT_NAMES:
        return None
    if k > 0 and stmt[k - 1] in ("::", "~", ".", "->"):
        return None
    return stmt[k]


def declared_names(stmt, bodies):
    """The names a statement at namespace scope defines; bodies holds the text of each "{...}" it holds."""
    while stmt and stmt[0] == "template":
        stmt = stmt[skip_balanced(stmt, 1, "<", ">"):] if len(stmt) > 1 and stmt[1] == "<" else stmt[1:]
    if not stmt or stmt[0] in ("static_assert", "friend", "extern"):
        return []
    if stmt[0] == "using":
        return [stmt[1]] if len(stmt) > 2 and stmt[2] == "=" and stmt[1] != "namespace" else []
    if stmt[0] == "typedef":
        name = last_name(stmt, head_end(stmt))
        return [name] if name else []
    end = head_end(stmt)
    for k in range(end):
        if stmt[k] in CLASS_KEYS:
            j = k + 1
            if j < len(stmt) and stmt[j] in ("class", "struct"):
                j += 1
            while j < len(stmt) and stmt[j] in ("alignas",):
                j += 1
            name = stmt[j] if j < len(stmt) and re.match(r"[A-Za-z_]\w*$", stmt[j]) else None
            rest = stmt[j + 1:]
            defined = "{...}" in rest and (not rest or rest[0] in ("{...}", ":", "final"))
            names = [name] if name and defined else []
            scoped = stmt[k + 1] in ("class", "struct") if k + 1 < len(stmt) else False
            if stmt[k] == "enum" and not scoped and defined:
                body = bodies[0] if bodies else ""
                names += [m.group(1) for m in re.finditer(r"(?:^|,)\s*([A-Za-z_]\w*)", body)]
            return names
    if end < len(stmt) and stmt[end] == "(":
        name = last_name(stmt, end)
        return [name] if name and not re.match(r"[A-Z][A-Z0-9_]+$", name) else []
    names = []
    start = 0
    while start < len(stmt):
        end = start + head_end(stmt[start:])
        name = last_name(stmt, end)
        if name:
            names.append(name)
        # The next declarator of the statement, after the initializer of this one.
        k, depth = end, 0
        while k < len(stmt):
            if stmt[k] in ("(", "["):
                depth += 1
            elif stmt[k] in (")", "]"):
                depth -= 1
            elif stmt[k] == "," and depth == 0:
                break
            k += 1
        start = k + 1
    return names


def file_local_names(text):
    """(namespace path, name, what an alias names or None) for each name defined at file scope in an anonymous namespace or as static."""
    tokens = TOKEN.findall(strip_code(text))
    found = []

    def scope(i, path, anonymous):
        stmt, bodies = [], []
        while i < len(tokens):
            t = tokens[i]
            if t == "}":
                return i + 1
            if t == "namespace" and not stmt:
                j = i + 1
                name = []
                while j < len(tokens) and tokens[j] not in ("{", "=", ";"):
                    if tokens[j] != "inline":
                        name.append(tokens[j])
                    j += 1
                if j < len(tokens) and tokens[j] == "{":
                    inner = path + ["".join(name) if name else "(anonymous)"]
                    i = scope(j + 1, inner, anonymous or not name)
                    continue
                end = j
                while end < len(tokens) and tokens[end] != ";":
                    end += 1
                if tokens[j] == "=" and name and anonymous:
                    found.append((scope_name(path), name[0], "".join(tokens[j + 1:end])))
                i = end + 1
                continue
            if t == "extern" and not stmt and i + 2 < len(tokens) and tokens[i + 1] == '""' and tokens[i + 2] == "{":
                i = scope(i + 3, path, anonymous)
                continue
            if t == "{":
                j = skip_balanced(tokens, i, "{", "}")
                bare = without_attributes(stmt)
                head = head_end(bare)
                is_function = head < len(bare) and bare[head] == "(" and not any(k in CLASS_KEYS for k in bare[:head])
                bodies.append(" ".join(tokens[i + 1:j - 1]))
                stmt.append("{...}")
                i = j
                if is_function or not stmt[:-1]:
                    record(stmt, bodies, path, anonymous)
                    stmt, bodies = [], []
                continue
            if t == ";":
                record(stmt, bodies, path, anonymous)
                stmt, bodies = [], []
                i += 1
                continue
            stmt.append(t)
            i += 1
        return i

    def record(stmt, bodies, path, anonymous):
        stmt = without_attributes(stmt)
        if not stmt or stmt == ["{...}"]:
            return
        local = anonymous or stmt[0] == "static" or (stmt[0] == "template" and "static" in stmt[:stmt.index(">") + 2]
                                                     if ">" in stmt else False)
        if not local:
            return
        for name in declared_names(stmt, bodies):
            # An alias may be declared again as what it already names: only a different meaning clashes.
            alias = "".join(stmt[stmt.index("=") + 1:]) if stmt[0] == "using" else None
            found.append((scope_name(path), name, alias))

    def scope_name(path):
        return "::".join(p for p in path if p != "(anonymous)")

    scope(0, [], False)
    return found


def units(repo):
    """(unit name, [source paths]) for every library of src/ that is built several sources to a unit and every test
    directory."""
    src = os.path.join(repo, "src")
    cmake = open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8").read()
    one_by_one = set(re.findall(r"set_target_properties\(\s*vorn_(\w+)\s+PROPERTIES\s+UNITY_BUILD\s+OFF", cmake))
    found = []
    for name, lib in sorted(read_libraries(os.path.join(src, "CMakeLists.txt")).items()):
        if name in one_by_one or not lib["dirs"]:
            continue
        files = []
        for d in lib["dirs"]:
            for root, _, names in os.walk(os.path.join(src, d)):
                files += [os.path.join(root, f) for f in names if f.endswith(".cpp")]
        found.append((f"src/{name}", sorted(files)))
    tests = os.path.join(repo, "tests")
    for parent in ("unit",):
        for d in sorted(os.listdir(os.path.join(tests, parent))):
            files = []
            for root, _, names in os.walk(os.path.join(tests, parent, d)):
                files += [os.path.join(root, f) for f in names if f.endswith("_test.cpp")]
            if files:
                found.append((f"tests/{parent}/{d}", sorted(files)))
    for d in ("e2e/runner", "support"):
        path = os.path.join(tests, d)
        if os.path.isdir(path):
            files = [os.path.join(path, f) for f in os.listdir(path) if f.endswith(".cpp")]
            if files:
                found.append((f"tests/{d}", sorted(files)))
    return found


def main(repo):
    problems = []
    for unit, files in units(repo):
        where, meanings = {}, {}
        for path in files:
            for namespace, name, alias in set(file_local_names(open(path, encoding="utf-8").read())):
                where.setdefault((namespace, name), set()).add(os.path.relpath(path, repo))
                meanings.setdefault((namespace, name), set()).add(alias)
        for (namespace, name), paths in sorted(where.items()):
            entry = f"{unit}: {namespace + '::' if namespace else ''}{name}"
            same_alias = len(meanings[(namespace, name)]) == 1 and None not in meanings[(namespace, name)]
            paths = sorted(paths)
            if len(paths) > 1 and not same_alias and entry not in ALLOWED:
                problems.append(f"{entry} is file-local in {len(paths)} sources: {', '.join(paths)}")
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} file-local names repeat within a unit-built library or test directory; rename one of "
              "each, so that every unit boundary compiles")
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
