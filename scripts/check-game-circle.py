#!/usr/bin/env python3
"""Prints the largest include circle of the game's modules and fails when it grows beyond a bound.

Usage: scripts/check-game-circle.py [--root CHECKOUT] [--max-modules N] [--max-knot N]

Reads the #include "..." lines of every .h and .cpp file under Title/Source/Game (includes of
headers outside Game are left out) and draws two graphs from them:
- modules: every folder of Game with a CMakeLists.txt is a module, and a folder without one belongs
  to the nearest module above it; module A reaches module B when a file of A includes a header of B.
- components: a header and its source (the same path without the extension) are one component;
  component A reaches component B when A's header or source includes B's header.
A circle is a strongly connected part of a graph: members that all reach each other, so that none
of them can be read, built or tested before the others. The largest circle of each graph is
printed: the modules it holds, and the components it holds with their files counted per module.
The exit status is 1 when the module circle holds more than --max-modules modules or the knot of
components holds more than --max-knot components (no bound without the option), 2 for bad
arguments.

The module circle shows which modules are tied together; the components' knot shows how tightly:
one include between two modules already joins them in a circle of modules, while the knot grows
only by the components that each reach every other one, and shrinks as a module's files reach
their neighbours through narrow interfaces instead of through the neighbours' concrete classes.
"""
import collections
import os
import re
import sys

sys.dont_write_bytecode = True  # the shared module leaves no cache in the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_parts import strongly_connected_parts  # noqa: E402

GAME = "Title/Source/Game"
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def read_tree(root):
    """The module folders below Game and, for every source or header, the Game headers it includes."""
    modules = set()
    includes = {}
    for folder, subfolders, files in os.walk(os.path.join(root, GAME)):
        subfolders[:] = sorted(subfolders)
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        if "CMakeLists.txt" in files:
            modules.add(relative)
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = f"{relative}/{name}"
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            includes[path] = [inc for inc in INCLUDE.findall(text) if inc.startswith(GAME + "/")]
    return modules, includes


def module_of(path, modules):
    folder = os.path.dirname(path)
    while folder and folder not in modules:
        folder = os.path.dirname(folder)
    return folder or os.path.dirname(path)


def graphs(modules, includes):
    """The module graph and the component graph, each node mapped to the nodes it reaches."""
    module_edges = collections.defaultdict(set)
    component_edges = collections.defaultdict(set)
    for path, included in includes.items():
        module = module_of(path, modules)
        component = os.path.splitext(path)[0]
        module_edges[module]
        component_edges[component]
        for header in included:
            target = module_of(header, modules)
            if target != module:
                module_edges[module].add(target)
            other = os.path.splitext(header)[0]
            if other != component:
                component_edges[component].add(other)
    return module_edges, component_edges


def largest_circle(edges):
    """The largest strongly connected part with more than one node, as a sorted list (of two as
    large, the first in order); empty without one. Nodes only reached, never listed, are left out."""
    circles = [part for part in strongly_connected_parts(edges) if len(part) > 1]
    return min(circles, key=lambda part: (-len(part), part)) if circles else []


def short(module):
    return module[len(GAME) + 1:] if module.startswith(GAME + "/") else module


def report(root):
    """The printed lines and the two sizes (modules in the circle, components in the knot)."""
    modules, includes = read_tree(root)
    module_edges, component_edges = graphs(modules, includes)
    circle = largest_circle(module_edges)
    knot = largest_circle(component_edges)
    files_of = collections.defaultdict(list)
    for path in includes:
        files_of[os.path.splitext(path)[0]].append(path)
    per_module = collections.Counter()
    for component in knot:
        per_module[short(module_of(component + ".h", modules))] += len(files_of[component])
    lines = [
        f"{len(module_edges)} modules of Game, largest include circle {len(circle)} modules: "
        + " ".join(short(m) for m in circle),
        f"{len(component_edges)} components of Game, largest include knot {len(knot)} components, "
        f"{sum(per_module.values())} files: "
        + ", ".join(f"{m} {n}" for m, n in sorted(per_module.items(), key=lambda item: (-item[1], item[0]))),
    ]
    return lines, len(circle), len(knot)


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    max_modules = max_knot = None
    args = argv[1:]
    try:
        while args:
            option = args.pop(0)
            if option == "--root":
                root = args.pop(0)
            elif option == "--max-modules":
                max_modules = int(args.pop(0))
            elif option == "--max-knot":
                max_knot = int(args.pop(0))
            else:
                raise ValueError(option)
    except (IndexError, ValueError):
        print(__doc__, file=sys.stderr)
        return 2
    lines, circle, knot = report(root)
    for line in lines:
        print(line)
    status = 0
    if max_modules is not None and circle > max_modules:
        print(f"the include circle holds {circle} modules, more than the {max_modules} allowed: a module now "
              "includes a header of one that reaches it back; reach it through an interface the lower "
              "module declares, or move what both need down", file=sys.stderr)
        status = 1
    if max_knot is not None and knot > max_knot:
        print(f"the include knot holds {knot} components, more than the {max_knot} allowed: a new include "
              "closes a loop between components; include a narrow service or a small header of shared "
              "types instead of the other module's concrete class", file=sys.stderr)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
