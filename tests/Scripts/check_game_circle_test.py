#!/usr/bin/env python3
"""The game circle check on small checkouts: the circle and knot it finds and the bounds it holds."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location(
    "check_game_circle", os.path.join(HERE, "..", "..", "scripts", "check-game-circle.py"))
checker = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(checker)

G = checker.GAME


def inc(path):
    return f'#include "{G}/{path}"\n'


# Char and Map reach each other (Map/Door.cpp includes Char/Chr.h, whose source includes
# Map/Door.h), Map/Sub has no CMake list and belongs to Map, World is only reached, and Ui reaches
# Map without being reached back. Map/Lone.h is included by the knot but reaches nothing.
TREE = {
    "Char/CMakeLists.txt": "",
    "Char/Chr.h": "#pragma once\n",
    "Char/Chr.cpp": inc("Char/Chr.h") + inc("Map/Door.h") + inc("World/Id.h"),
    "Map/CMakeLists.txt": "",
    "Map/Door.h": "#pragma once\n" + inc("Map/Sub/Hinge.h"),
    "Map/Door.cpp": inc("Map/Door.h") + inc("Char/Chr.h") + inc("Map/Lone.h"),
    "Map/Lone.h": "#pragma once\n",
    "Map/Sub/Hinge.h": "#pragma once\n" + inc("Char/Chr.h"),
    "World/CMakeLists.txt": "",
    "World/Id.h": "#pragma once\n",
    "Ui/CMakeLists.txt": "",
    "Ui/Menu.cpp": inc("Map/Door.h") + '#include "Outside/Game/Thing.h"\n',
}


class GameCircleTest(unittest.TestCase):
    def run_check(self, files, *options):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, G, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                status = checker.main(["check", "--root", root, *options])
            return status, out.getvalue(), err.getvalue()

    def test_prints_the_module_circle_and_the_knot_with_its_files_per_module(self):
        status, out, _ = self.run_check(TREE)
        self.assertEqual(status, 0)
        lines = out.splitlines()
        self.assertEqual(lines[0], "4 modules of Game, largest include circle 2 modules: Char Map")
        self.assertEqual(lines[1], "6 components of Game, largest include knot 3 components, "
                                   "5 files: Map 3, Char 2")

    def test_no_circle_without_a_loop(self):
        files = dict(TREE)
        files["Char/Chr.cpp"] = inc("Char/Chr.h")
        _, out, _ = self.run_check(files)
        self.assertIn("largest include circle 0 modules:", out)
        self.assertIn("largest include knot 0 components, 0 files:", out)

    def test_fails_only_when_a_bound_is_passed(self):
        cases = [
            (["--max-modules", "2", "--max-knot", "3"], 0, ""),
            (["--max-modules", "1"], 1, "2 modules, more than the 1 allowed"),
            (["--max-knot", "2"], 1, "3 components, more than the 2 allowed"),
            (["--max-knot"], 2, ""),
            (["--max-knot", "many"], 2, ""),
            (["--other"], 2, ""),
        ]
        for options, expected, message in cases:
            with self.subTest(options=options):
                status, _, err = self.run_check(TREE, *options)
                self.assertEqual(status, expected)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
