#!/usr/bin/env python3
"""Keeps the stand-in banners and README's table of what the running game lacks one list.

Usage: scripts/check-standins.py [--root CHECKOUT]

Every stand-in's banner reads `// Stand-in for: <provider> — <what>` (`#` in CMake and Python
files), where <provider> is, word for word, the first column of one row of the table under
README's "What it does not do yet", so that grep finds every stand-in by the subsystem whose
landing deletes it. The marker `Stand-in for:` is kept for banners: prose that needs the words says
"stand-in banner". This reads the table's providers and every banner in the checkout's sources
(build folders and hidden folders left out) and reports, with the place of each:
  - a banner not in that form, or with an empty <what>;
  - a banner whose provider is no row of the table;
  - a row that no banner names, and a provider that two rows name.
The exit status is 1 when it finds any, or when it finds no table or no banner at all.
"""
import argparse
import os
import re
import sys

MARKER = "Stand-in for:"
BANNER = re.compile(r"^\s*(?://|#)\s*Stand-in for: (?P<provider>\S(?:.*?\S)?) \u2014 (?P<what>\S.*)$")
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp", ".inl", ".proto", ".py", ".sh", ".cmake"}
SOURCE_NAMES = {"CMakeLists.txt"}
TABLE_HEADING = "## What it does not do yet"


def read_table(readme_path):
    """The providers of the table under the heading: [(provider, line number)], or None when the
    heading or its table is missing."""
    with open(readme_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        i = lines.index(TABLE_HEADING)
    except ValueError:
        return None
    i += 1
    while i < len(lines) and not lines[i].startswith("|"):
        if lines[i].startswith("## "):
            return None
        i += 1
    # The header row and the separator row come first.
    if i + 1 >= len(lines) or not re.match(r"^\|\s*-+\s*\|", lines[i + 1]):
        return None
    rows = []
    i += 2
    while i < len(lines) and lines[i].startswith("|"):
        cells = lines[i].strip().strip("|").split(" | ")
        rows.append((cells[0].strip(), i + 1))
        i += 1
    return rows


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(files):
            if name in SOURCE_NAMES or os.path.splitext(name)[1] in SOURCE_SUFFIXES:
                yield os.path.join(folder, name)


def read_banners(root, skip):
    """[(relative path, line number, provider or None, line)] of every line holding the marker."""
    found = []
    for path in source_files(root):
        if skip and os.path.abspath(path) == skip:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if MARKER not in line:
                    continue
                m = BANNER.match(line.rstrip("\n"))
                found.append((os.path.relpath(path, root), number, m.group("provider") if m else None,
                              line.strip()))
    return found


def check(root, skip=None):
    """The problems found in the checkout, and a one-line summary."""
    readme = os.path.join(root, "README.md")
    rows = read_table(readme) if os.path.isfile(readme) else None
    if not rows:
        return [f"README.md: no table of providers under \"{TABLE_HEADING}\""], ""
    problems = []
    providers = {}
    for provider, number in rows:
        if provider in providers:
            problems.append(f"README.md:{number}: provider \"{provider}\" is also the row of line "
                            f"{providers[provider]}: merge the two rows")
        else:
            providers[provider] = number
    banners = read_banners(root, skip)
    if not banners:
        problems.append(f"no \"{MARKER}\" banner found under {root}")
    named = set()
    for path, number, provider, line in banners:
        if provider is None:
            problems.append(f"{path}:{number}: not a banner of the form \"// {MARKER} <provider> "
                            f"\u2014 <what>\" (the marker is kept for banners): {line}")
        elif provider not in providers:
            problems.append(f"{path}:{number}: provider \"{provider}\" is no row of README's table "
                            f"(rows: {', '.join(providers)})")
        else:
            named.add(provider)
    for provider, number in providers.items():
        if provider not in named:
            problems.append(f"README.md:{number}: no banner names the provider \"{provider}\"")
    summary = f"{len(banners)} banners, {len(named)} providers, {len(providers)} table rows"
    return problems, summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems, summary = check(os.path.abspath(args.root), skip=os.path.abspath(__file__))
    for problem in problems:
        print(problem)
    if summary:
        print(summary)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
