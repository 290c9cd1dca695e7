#!/usr/bin/python3
"""The catalogue against what documents and measures it: every built-in and direct export
of the catalogue (as `tov --list --json` prints it) has an entry in docs/reference.md whose
one-line synopsis is the catalogue's (the text tov's :help NAME prints), and every numeric
one has an entry in the accuracy tool.

  /usr/bin/python3 tests/catalogue_documents_test.py PATH_TO_TOV
  /usr/bin/python3 tests/catalogue_documents_test.py PATH_TO_TOV --list   the rows that differ
"""

import json
import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "accuracy"))
TOV = os.path.join(ROOT, "build", "cli", "tov")


def catalogue():
    out = subprocess.run([TOV, "--list", "--json"], capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def reference_synopses():
    text = open(os.path.join(ROOT, "docs", "reference.md"), encoding="utf-8").read()
    return dict(re.findall(r"^### `([A-Za-z_0-9]+)`\n`([^`\n]+)`$", text, flags=re.M))


class Catalogue(unittest.TestCase):
    def test_catalogue_is_well_formed(self):
        rows = catalogue()
        names = [r["name"] for r in rows]
        self.assertEqual(len(names), len(set(names)), "a name appears twice")
        for r in rows:
            with self.subTest(name=r["name"]):
                self.assertTrue(r["synopsis"].startswith(r["name"] + "("), r["synopsis"])
                self.assertIn(r["arity"], (1, 2))
                self.assertTrue(r["family"])

    def test_every_entry_is_in_the_reference_with_the_catalogue_synopsis(self):
        ref = reference_synopses()
        for r in catalogue():
            with self.subTest(name=r["name"]):
                self.assertEqual(ref.get(r["name"]), r["synopsis"])

    def test_the_reference_documents_nothing_the_catalogue_lacks(self):
        names = {r["name"] for r in catalogue()}
        self.assertEqual(sorted(set(reference_synopses()) - names), [])

    def test_every_numeric_entry_is_measured_by_the_accuracy_tool(self):
        from functions import BY_NAME
        missing = [r["name"] for r in catalogue() if r["numeric"] and r["name"] not in BY_NAME]
        self.assertEqual(missing, [])
        unknown = sorted(set(BY_NAME) - {r["name"] for r in catalogue()})
        self.assertEqual(unknown, [], "the accuracy tool measures names the catalogue does not have")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        TOV = sys.argv.pop(1)
    if "--list" in sys.argv:
        ref = reference_synopses()
        for r in catalogue():
            if ref.get(r["name"]) != r["synopsis"]:
                print(f"{r['name']}: {r['synopsis']!r} -> {ref.get(r['name'])!r}")
        sys.exit(0)
    unittest.main()
