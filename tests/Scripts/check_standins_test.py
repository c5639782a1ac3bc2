#!/usr/bin/env python3
"""The stand-in banner check on small checkouts: what it accepts and each fault it reports."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location(
    "check_standins", os.path.join(HERE, "..", "..", "scripts", "check-standins.py"))
checker = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(checker)

# Built from the checker's own marker, so this file holds no banner of its own.
MARK = checker.MARKER
DASH = "\u2014"
TABLE = ["## What it does not do yet", "", "Intro.", "",
         "| provider | what the running game lacks |", "|---|---|",
         "| map | no map |", "| front end | no menu |", "", "## Next", ""]


def make_tree(root, readme, files):
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(readme))
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


GOOD = {
    "Title/Map/MapStandIn.h": f"// {MARK} map {DASH} area data\n#pragma once\n",
    "Title/FrontEnd/FrontEnd.h": f"class A {{\n    // {MARK} front end {DASH} the menus\n}};\n",
    "Title/FrontEnd/CMakeLists.txt": f"# {MARK} front end {DASH} the module\n",
    # Build folders and files that are not sources are not read.
    "build/gen/Copy.h": f"// {MARK} nobody {DASH} a copy\n",
    "Title/Notes.md": f"{MARK} whatever\n",
}


class CheckStandInsTest(unittest.TestCase):
    def run_check(self, readme, files):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, readme, files)
            return checker.check(root)

    def test_accepts_banners_that_name_every_row(self):
        problems, summary = self.run_check(TABLE, GOOD)
        self.assertEqual(problems, [])
        self.assertEqual(summary, "3 banners, 2 providers, 2 table rows")

    def test_reports_each_fault_with_its_place(self):
        cases = [
            ("unknown provider", TABLE,
             {**GOOD, "Title/Map/Other.h": f"\n// {MARK} maps {DASH} typo\n"},
             ['Title/Map/Other.h:2: provider "maps" is no row']),
            ("row no banner names", TABLE,
             {k: v for k, v in GOOD.items() if "FrontEnd" not in k},
             ['README.md:8: no banner names the provider "front end"']),
            ("free-text banner", TABLE,
             {**GOOD, "Title/Map/Loose.cpp": f"// {MARK} map objects\n"},
             ["Title/Map/Loose.cpp:1: not a banner of the form"]),
            ("empty what", TABLE,
             {**GOOD, "Title/Map/Empty.cpp": f"// {MARK} map {DASH} \n"},
             ["Title/Map/Empty.cpp:1: not a banner of the form"]),
            ("marker in prose", TABLE,
             {**GOOD, "Title/Map/Prose.h": f"// blocks marked with their \"{MARK}\" line\n"},
             ["Title/Map/Prose.h:1: not a banner of the form"]),
            ("two rows, one provider", TABLE[:8] + ["| map | no area |"] + TABLE[8:], GOOD,
             ['README.md:9: provider "map" is also the row of line 7']),
            ("no table", ["## What it does not do yet", "", "Nothing.", "", "## Next"], GOOD,
             ["README.md: no table of providers"]),
            ("no banner at all", TABLE, {"Title/Map/Plain.h": "#pragma once\n"},
             ["no \"" + MARK + "\" banner found", 'no banner names the provider "map"']),
        ]
        for name, readme, files, expected in cases:
            with self.subTest(name):
                problems, _ = self.run_check(readme, files)
                for text in expected:
                    self.assertTrue(any(text in p for p in problems), f"{text!r} not in {problems}")


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
