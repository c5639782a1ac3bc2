#!/usr/bin/env python3
"""Prints the link groups of the module libraries and fails when one is larger than a bound.

Usage: scripts/check-link-groups.py [--root CHECKOUT] [--max-group N]

Every module is a static library made by zk_module(<target> ... DEPS <targets...>) in a
CMakeLists.txt of the checkout (the build folders excepted); its dependencies are its DEPS and
what target_link_libraries adds to it, with ${VAR} expanded from the set(VAR ...) lines of the
lists. Names that are no module (system libraries, imported targets) are left out. A link group
is a strongly connected part of that graph with more than one module: modules that reach each
other, so that no one of them can be linked, tested or read before the others. Each group is
printed with its size and members, largest first; the exit status is 1 when one holds more than
N modules (N: --max-group, by default no bound), 2 for bad arguments.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the shared module leaves no cache in the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_parts import strongly_connected_parts  # noqa: E402

CALL = re.compile(r"\b(zk_module|target_link_libraries|set)\s*\(([^()]*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "RECURSE", "DEPS", "PARENT_SCOPE", "CACHE"}


def read_lists(root):
    """The calls of every CMakeLists.txt below root, comments removed, in a stable order."""
    calls = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(("build", ".")))
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt")) as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for match in CALL.finditer(text):
            calls.append((match.group(1), match.group(2).split()))
    return calls


def expand(words, variables, depth=0):
    out = []
    for word in words:
        ref = re.fullmatch(r"\$\{(\w+)\}", word)
        if ref and depth < 8:
            out.extend(expand(variables.get(ref.group(1), []), variables, depth + 1))
        elif "$" not in word:
            out.append(word)
    return out


def module_graph(root):
    calls = read_lists(root)
    variables = {}
    for kind, words in calls:
        if kind == "set" and words:
            variables[words[0]] = words[1:]
    edges = {}
    for kind, words in calls:
        if kind == "zk_module" and words:
            deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            edges.setdefault(words[0], []).extend(expand(deps, variables))
    for kind, words in calls:
        if kind == "target_link_libraries" and words and words[0] in edges:
            edges[words[0]].extend(w for w in expand(words[1:], variables) if w not in KEYWORDS)
    return {name: sorted({d for d in deps if d in edges and d != name}) for name, deps in edges.items()}


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    bound = None
    args = argv[1:]
    try:
        while args:
            option = args.pop(0)
            if option == "--root":
                root = args.pop(0)
            elif option == "--max-group":
                bound = int(args.pop(0))
            else:
                raise ValueError(option)
    except (IndexError, ValueError):
        print(__doc__, file=sys.stderr)
        return 2
    graph = module_graph(root)
    groups = sorted((p for p in strongly_connected_parts(graph) if len(p) > 1), key=lambda p: (-len(p), p))
    print(f"{len(graph)} modules, {len(groups)} link group(s)")
    for group in groups:
        print(f"{len(group)} modules: {' '.join(group)}")
    too_large = [g for g in groups if bound is not None and len(g) > bound]
    if too_large:
        print(f"a link group holds {len(too_large[0])} modules, more than the {bound} allowed: a module "
              "now reaches a higher floor (see the group above); reach it through an interface the lower "
              "floor declares, or move what it needs down", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
