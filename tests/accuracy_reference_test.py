#!/usr/bin/python3
"""docs/reference.md against the catalogue: every built-in and direct export has an entry,
and the entry's one-line synopsis is the catalogue's (the text tov's :help NAME prints).

  /usr/bin/python3 tests/accuracy_reference_test.py            check
  /usr/bin/python3 tests/accuracy_reference_test.py --list     print the catalogue rows that differ
"""

import glob
import os
import re
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Every name of Tov::Core and Tov::CoreExports.
NAMES = """abs acos acosh acot acoth acsc acsch add angle arg asec asech asin asinh atan atan2 atanh
ceil Ceil ceilFuzzy CeilFuzzy cnorm conjugate cos cosh cot coth csc csch csign delta erf erfc exp
fact floor Floor floorFuzzy FloorFuzzy heaviside im log0 log logb mod neg nthroot re round Round
sec sech sign signum sin sinc sinh sqrt sub tan tanh trunc Trunc truncFuzzy TruncFuzzy sleep gthan
lthan str2num str2vec vec2str isnan parse_number as_range
zuabs zudiv zumult zupwr zulog zuto_unicode""".split()


def reference_synopses():
    text = open(os.path.join(ROOT, "docs", "reference.md"), encoding="utf-8").read()
    return dict(re.findall(r"^### `([A-Za-z_0-9]+)`\n`([^`\n]+)`$", text, flags=re.M))


def catalogue_synopses():
    """The (name, synopsis) rows of the family tables, string literals joined."""
    rows = {}
    for path in glob.glob(os.path.join(ROOT, "core", "src", "*.cpp")):
        src = open(path, encoding="utf-8").read()
        for m in re.finditer(r'\w+_entry\(\s*"([^"]+)"\s*,\s*[^,]+,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)', src):
            rows[m.group(1)] = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2)))
        # rows built field by field: CatalogueEntry e{"name", ...}; ... e.synopsis = "...";
        for m in re.finditer(r'CatalogueEntry e\{"([^"]+)"[^}]*\};(?:(?!CatalogueEntry e\{).)*?'
                             r'e\.synopsis = ((?:"(?:[^"\\]|\\.)*"\s*)+);', src, flags=re.S):
            rows[m.group(1)] = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2)))
    return rows


class Reference(unittest.TestCase):
    def test_every_name_has_an_entry(self):
        self.assertEqual(len(NAMES), 80)
        missing = [n for n in NAMES if n not in reference_synopses()]
        self.assertEqual(missing, [])

    def test_synopses_match_the_catalogue(self):
        ref = reference_synopses()
        for name, synopsis in sorted(catalogue_synopses().items()):
            with self.subTest(name=name):
                self.assertEqual(synopsis, ref.get(name))

    def test_synopsis_starts_with_the_call(self):
        for name, synopsis in reference_synopses().items():
            with self.subTest(name=name):
                self.assertTrue(synopsis.startswith(name + "("), synopsis)


if __name__ == "__main__":
    if "--list" in sys.argv:
        ref = reference_synopses()
        for name, synopsis in sorted(catalogue_synopses().items()):
            if ref.get(name) != synopsis:
                print(f"{name}: {synopsis!r} -> {ref.get(name)!r}")
        sys.exit(0)
    unittest.main()
