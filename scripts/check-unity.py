#!/usr/bin/env python3
"""Finds names that would clash if two sources of one target shared a unity batch.

Usage: scripts/check-unity.py <build folder>/unity-groups [--root CHECKOUT]

CMake writes one list per target (its sources, relative to the checkout) into the build folder's
unity-groups/. For every source this reads the names it defines at namespace scope that stay local
to its translation unit, and that a unity batch would therefore merge with another source's:
anything in an anonymous namespace, static functions and variables, const and constexpr variables,
types, enums, aliases and namespace aliases, and macros still defined at the end of the file.
Anonymous namespaces merge in a batch, so they are ignored when names are compared. A name defined by two sources of
one target is reported with both places, wherever the batch boundaries happen to fall today; the
exit status is 1 when any is found.
"""
import os
import re
import sys

TOKEN = re.compile(r"""
    (?P<ws>\s+)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<op>::|->|<<=|>>=|[{}()\[\];,<>=:*&~!+\-/%^|?.#])
""", re.X)

CLASS_KEYS = {"class", "struct", "union", "enum"}
SKIP_WORDS = {"operator", "return", "if", "for", "while", "switch", "sizeof", "decltype", "alignas",
              "static_assert", "template", "typename", "const", "constexpr", "static", "inline",
              "extern", "unsigned", "signed", "volatile", "friend", "virtual", "explicit", "noexcept"}


def strip_comments_and_literals(text):
    """Blanks comments, string and character literals (keeping line breaks) and gathers the
    file's preprocessor lines separately."""
    out = []
    macros = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            j = i
            line = []
            while j < n:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                piece = text[j:k]
                line.append(piece)
                if piece.endswith("\\"):
                    j = k + 1
                    continue
                j = k
                break
            directive = " ".join(p.rstrip("\\") for p in line)
            directive = re.sub(r"/\*.*?\*/|//.*", "", directive)
            macros.append((text.count("\n", 0, i) + 1, directive))
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append('""' if c == '"' else "0")
            i = j + 1
            continue
        out.append(c)
        at_line_start = c == "\n" or (at_line_start and c in " \t")
        i += 1
    return "".join(out), macros


def tokens(text):
    line = 1
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        value = m.group()
        if kind == "ws":
            line += value.count("\n")
            continue
        yield kind, value, line


def skip_groups(stmt, start, open_tok, close_tok):
    depth = 0
    i = start
    while i < len(stmt):
        if stmt[i][1] == open_tok:
            depth += 1
        elif stmt[i][1] == close_tok:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return i


def declared_name(stmt, ends_with_brace):
    """(kind, name, line, local) for a namespace-scope statement, or None."""
    words = [t[1] for t in stmt]
    if not words:
        return None
    if words[0] == "template":
        # Drop the template head.
        depth, i = 0, 0
        for i, w in enumerate(words):
            if w == "<":
                depth += 1
            elif w == ">":
                depth -= 1
                if depth == 0:
                    break
        stmt = stmt[i + 1:]
        words = words[i + 1:]
        if not words:
            return None
    static = "static" in words[:3]
    const = "const" in words[:3] or "constexpr" in words[:3]
    if words[0] in ("using",):
        if len(words) > 2 and words[1] != "namespace" and words[2] == "=":
            return ("alias " + " ".join(words[2:]), words[1], stmt[1][2], True)
        return None
    if words[0] == "typedef":
        ids = [t for t in stmt if t[0] == "id"]
        return ("alias " + " ".join(words[1:-2]), ids[-1][1], ids[-1][2], True) if ids else None
    if words[0] == "namespace" and len(words) > 3 and words[2] == "=":
        # A namespace alias: two files may alias one name only to the same namespace.
        return ("alias namespace " + " ".join(words[3:]), words[1], stmt[1][2], True)
    if words[0] in ("extern", "friend", "static_assert", "namespace"):
        return None
    if words[0] in CLASS_KEYS or (words[0] == "enum"):
        # class-key [class|struct] [attributes] NAME [final] [: bases] {
        i = 1
        if i < len(words) and words[i] in ("class", "struct"):
            i += 1
        name = None
        while i < len(stmt):
            kind, w, line = stmt[i]
            if w in ("alignas", "__attribute__") and i + 1 < len(stmt) and stmt[i + 1][1] == "(":
                i = skip_groups(stmt, i + 1, "(", ")") + 1
                continue
            if w == "[":
                i = skip_groups(stmt, i, "[", "]") + 1
                continue
            if kind == "id" and w != "final":
                name = (w, line)
                i += 1
                continue
            break
        if name is None:
            return None
        rest = words[i:] if i < len(words) else []
        is_definition = ends_with_brace or (rest[:1] == [":"])
        if not is_definition:
            return None
        if "(" in words[:i]:
            return None
        return ("type", name[0], name[1], True)
    # Variables and functions: the first top-level '(' or '=' decides.
    depth_angle = 0
    for i, (kind, w, line) in enumerate(stmt):
        if w == "<":
            depth_angle += 1
        elif w == ">" and depth_angle > 0:
            depth_angle -= 1
        if depth_angle:
            continue
        if w in ("(", "=", "[", "{") or (w == ";"):
            if i == 0:
                return None
            prev = stmt[i - 1]
            if prev[0] != "id" or prev[1] in SKIP_WORDS:
                return None
            if i >= 2 and stmt[i - 2][1] in ("::", "operator", "~"):
                return None
            if w == "(":
                if re.fullmatch(r"[A-Z][A-Z0-9_]*", prev[1]):
                    return None  # a macro that defines something (TEST, TEST_F...)
                if not ends_with_brace:
                    return None  # a declaration, or a variable built from arguments: not tracked
                return ("function", prev[1], prev[2], static)
            return ("variable", prev[1], prev[2], static or const)
    if not ends_with_brace and len(stmt) >= 2 and stmt[-1][0] == "id" and stmt[-1][1] not in SKIP_WORDS:
        if len(stmt) >= 2 and stmt[-2][1] == "::":
            return None
        return ("variable", stmt[-1][1], stmt[-1][2], static or const)
    return None


def local_names(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text, directives = strip_comments_and_literals(f.read())
    names = []
    # Scope stack: ("ns", name), ("anon", None), ("extern", None), ("init", None) for the braces
    # of a namespace-scope initialiser, or ("other", None) for bodies of functions and types.
    scopes = []
    stmt = []
    recorded = False  # the current statement's name is already taken

    def record(found):
        path_ns = [s[1] for s in scopes if s[0] == "ns"]
        anon = any(s[0] == "anon" for s in scopes)
        kind_, name, nline, local = found
        if local or anon:
            names.append(("::".join(path_ns + [name]), kind_, nline))

    for kind, value, line in tokens(text):
        at_namespace = all(s[0] in ("ns", "anon", "extern") for s in scopes)
        if value == "{":
            if not at_namespace:
                scopes.append(("other", None))
                continue
            words = [t[1] for t in stmt]
            if words[:1] == ["namespace"]:
                ns = [t[1] for t in stmt[1:] if t[0] == "id" and t[1] != "inline"]
                scopes.append(("ns", "::".join(ns)) if ns else ("anon", None))
                stmt, recorded = [], False
                continue
            if words[:1] == ["extern"] and len(words) <= 2:
                scopes.append(("extern", None))
                stmt, recorded = [], False
                continue
            found = None if recorded else declared_name(stmt, True)
            if found:
                record(found)
            if "=" in words:
                # An initialiser: the statement goes on after its braces, up to its ';'.
                scopes.append(("init", None))
                recorded = True
            else:
                scopes.append(("other", None))
                stmt, recorded = [], False
            continue
        if value == "}":
            top = scopes.pop() if scopes else ("ns", None)
            if top[0] in ("ns", "anon", "extern", "other") and all(
                    s[0] in ("ns", "anon", "extern") for s in scopes):
                stmt, recorded = [], False
            continue
        if not at_namespace:
            continue
        if value == ";":
            if not recorded:
                found = declared_name(stmt + [("op", ";", line)], False)
                if found:
                    record(found)
            stmt, recorded = [], False
            continue
        stmt.append((kind, value, line))
    defined = {}
    for line, directive in directives:
        m = re.match(r"#\s*define\s+(\w+)", directive)
        if m:
            defined[m.group(1)] = (line, "macro " + " ".join(directive.split()[2:]))
        m = re.match(r"#\s*undef\s+(\w+)", directive)
        if m:
            defined.pop(m.group(1), None)
    for macro, (line, definition) in defined.items():
        if path.endswith(".cpp"):
            names.append(("#define " + macro, definition, line))
    return names


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    groups_dir = argv[1]
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    if "--root" in argv:
        root = argv[argv.index("--root") + 1]
    clashes = 0
    for group in sorted(os.listdir(groups_dir)):
        with open(os.path.join(groups_dir, group)) as f:
            sources = [l.strip() for l in f if l.strip()]
        seen = {}
        for rel in sources:
            for key, kind, line in local_names(os.path.join(root, rel)):
                seen.setdefault(key, []).append((rel, line, kind))
        for key, places in sorted(seen.items()):
            files = {p[0] for p in places}
            if len(files) < 2:
                continue
            # The same alias or macro, word for word, may be declared again.
            kinds = {p[2] for p in places}
            if len(kinds) == 1 and next(iter(kinds)).startswith(("alias ", "macro ")):
                continue
            clashes += 1
            where = ", ".join(f"{rel}:{line}" for rel, line, _ in places)
            kind = places[0][2].split()[0]
            print(f"{os.path.splitext(group)[0]}: '{key}' ({kind}) is defined by {where}")
    if clashes:
        print(f"{clashes} name(s) would clash in a unity batch: give each copy one home, or the "
              "rest names of their own (a namespace named after the file)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
