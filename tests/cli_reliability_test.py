#!/usr/bin/env python3
"""The tov program against hostile sizes and shapes: nested values that share their
elements or nest deeply, lines of hundreds of megabytes, too little memory, and
output or input that fails. Every run must end with an answer or an error for each
line, never a crash, an abort or a hang.

usage: cli_reliability_test.py PATH_TO_TOV [--sanitized] [--deep-release]

  --sanitized     the program is a sanitizer build: no address-space limit (the
                  sanitizers reserve more than any limit allows) and smaller sizes
  --deep-release  also release a value nested 200,000 deep (needs a host layer that
                  releases nested values without recursion)"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time
import unittest

TOV = None
SANITIZED = False
DEEP_RELEASE = False
GB = 1 << 30
MB = 1 << 20

# The limits the printers promise (docs/cli.md, "Nested values, long lines and failures").
HUMAN_DEPTH = 4            # nested matrices opened in readable output
HUMAN_ROOM = 2000          # characters of the contents inside a nested matrix
JSON_DEPTH = 8             # levels of `elems`
JSON_ROOM = 4 * MB         # bytes the records inside `elems` may add to a line


def load(text):
    return json.loads(text, parse_int=float)


def limit_memory(limit):
    """preexec_fn: the child may map at most `limit` bytes (none when sanitized)."""
    if SANITIZED or limit is None:
        return None

    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return set_limit


def run(args, data=b"", memory=GB, timeout=120, stdout=subprocess.PIPE, stdin=None):
    """Runs tov; returns (exit status, stdout bytes, stderr text, CPU seconds)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.run([TOV] + args, input=None if stdin is not None else data, stdin=stdin,
                       stdout=stdout, stderr=subprocess.PIPE, timeout=timeout, preexec_fn=limit_memory(memory))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace"), cpu


def batch(lines, json_out=True, extra=(), memory=GB, timeout=120):
    data = b"".join((l if isinstance(l, bytes) else l.encode()) + b"\n" for l in lines)
    rc, out, err, _ = run((["--json"] if json_out else []) + ["--batch"] + list(extra), data, memory, timeout)
    return rc, out.decode("utf-8").split("\n")[:-1], err


def depth_of_elems(record):
    """Levels of `elems` below a record, following the first element."""
    depth = 0
    while "elems" in record and record["elems"]:
        record = record["elems"][0]
        depth += 1
    return depth, record


def check_record(test, rec):
    """Every nested record has `elems` of one record per element; returns the counts of
    records left out, by reason."""
    omitted = {"depth": 0, "size": 0}
    stack = [rec]
    while stack:
        r = stack.pop()
        if "omitted" in r:
            omitted[r["omitted"]] += 1
            continue
        if r.get("nested"):
            m = r["mat"]
            test.assertEqual(len(r["elems"]), m["rows"] * m["cols"])
            test.assertEqual(len(m["re"]), m["rows"] * m["cols"])
            stack.extend(r["elems"])
    return omitted


class NestedJson(unittest.TestCase):
    def test_each_element_of_elems_is_the_record_of_that_value(self):
        # Elements given as expressions: `elems` must hold exactly what each prints alone.
        parts = ["[1; 2]", "complex(1, -2)", "nested([3, 4])", "complex([1, 2], [0, -0])", "-0", "nan",
                 "window([1, 2, 3; 4, 5, 6], 0, 1, 2, 2)", "[[1; 2], 3]", "[]", "inf"]
        shapes = [(1, 1), (2, 5), (5, 2), (3, 3)]
        lines, want = [], []
        for rows, cols in shapes:
            cells = [parts[(r * cols + c) % len(parts)] for r in range(rows) for c in range(cols)]
            lines.append("[" + "; ".join(", ".join(cells[r * cols:(r + 1) * cols]) for r in range(rows)) + "]")
            want.append([cells[r * cols + c] for c in range(cols) for r in range(rows)])  # column-major
        singles = sorted(set(parts))
        rc, out, err = batch(lines + singles)
        self.assertEqual((rc, err), (0, ""))
        alone = dict(zip(singles, out[len(lines):]))
        for line, cells, got in zip(lines, want, out):
            with self.subTest(line=line):
                rec = load(got)
                self.assertTrue(rec["nested"])
                self.assertEqual(len(rec["elems"]), len(cells))
                for cell, elem in zip(cells, rec["elems"]):
                    self.assertEqual(json.dumps(elem, sort_keys=True), json.dumps(load(alone[cell]), sort_keys=True))
                # The text itself: the elements' records appear verbatim, in order.
                self.assertTrue(got.endswith(", \"elems\": [" + ", ".join(alone[c] for c in cells) + "]}"))

    def test_todays_record_is_unchanged_before_elems(self):
        rc, out, _ = batch(["[[1; 2], complex(3, 4); 5, nested([6])]"])
        self.assertEqual(out[0].split(", \"elems\": ")[0],
                         '{"mat": {"rows": 2, "cols": 2, "re": [NaN, 5, 3, NaN], "im": [NaN, 0, 4, NaN]}, '
                         '"nested": true')

    def test_deep_values_stop_at_a_depth(self):
        depth = 300 if SANITIZED else 3000
        lines = ["x = [1]"] + ["x = [x]"] * depth + ["x = [x, 2]", "x"]
        rc, out, err = batch(lines)
        self.assertEqual((rc, err, len(out)), (0, "", len(lines)))
        for k in (1, JSON_DEPTH - 1, JSON_DEPTH, JSON_DEPTH + 1, len(lines) - 1):
            rec = load(out[k])
            levels, last = depth_of_elems(rec)
            if k <= JSON_DEPTH:  # the innermost, real, matrix of line k is k levels down
                self.assertEqual((levels, last), (k, {"mat": {"rows": 1, "cols": 1, "re": [1.0], "im": None}}))
            else:
                self.assertEqual((levels, last), (JSON_DEPTH, {"omitted": "depth", "rows": 1.0, "cols": 1.0}))
        self.assertEqual(load(out[-1])["elems"][1], {"num": [2.0, 0.0]})
        self.assertEqual(out[-1], out[-2])

    def test_shared_values_cost_what_they_print(self):
        # Each line doubles (or multiplies by ten) what the value holds; the output
        # stops growing at the depth and size limits, and every line is answered.
        for width, count in ((2, 40), (10, 12)):
            with self.subTest(width=width):
                lines = ["x = [1]"] + ["x = [" + ", ".join(["x"] * width) + "]"] * count
                rc, out, err = batch(lines, timeout=300)
                self.assertEqual((rc, err, len(out)), (0, "", len(lines)))
                self.assertEqual(out[-1], out[-2])
                rec = load(out[-1])
                omitted = check_record(self, rec)
                self.assertLessEqual(len(out[-1]), JSON_ROOM + 2 * MB)
                if width == 2:
                    self.assertEqual(omitted, {"depth": 2 ** JSON_DEPTH, "size": 0})
                else:
                    self.assertGreater(omitted["size"], 0)
                    self.assertGreater(len(out[-1]), JSON_ROOM)

    def test_a_large_element_is_left_out_whole(self):
        # A 1-million element inner matrix is more than the room; the smaller ones
        # before it are given, it and everything after it is left out.
        n = 2 ** 20
        big = "str2vec(\"%s\")" % ("a" * n)
        rc, out, err = batch(["small = [1; 2]", "big = " + big, "[small, big, small]"])
        self.assertEqual((rc, err), (0, ""))
        rec = load(out[-1])
        self.assertEqual(rec["elems"], [{"mat": {"rows": 2.0, "cols": 1.0, "re": [1.0, 2.0], "im": None}},
                                        {"omitted": "size", "rows": float(n), "cols": 1.0},
                                        {"omitted": "size", "rows": 2.0, "cols": 1.0}])
        # As the value of the line itself it is written whole.
        self.assertEqual(len(load(out[1])["mat"]["re"]), n)


class NestedHuman(unittest.TestCase):
    def test_forms(self):
        deep = ["x = [1]"] + ["x = [x]"] * 6
        rc, out, _ = batch(deep + ["x", "[[1; 2], 3]", "[nested([1, 2]), complex([1; 2], [0; 3])]"],
                           json_out=False)
        self.assertEqual(out[1], "1x1 nested matrix [1x1 real matrix [1]]")
        self.assertEqual(out[4], "1x1 nested matrix [1x1 nested matrix [1x1 nested matrix [1x1 nested matrix "
                                 "[1x1 real matrix [1]]]]]")
        self.assertEqual(out[5], "1x1 nested matrix [1x1 nested matrix [1x1 nested matrix [1x1 nested matrix "
                                 "[1x1 nested matrix [\u2026]]]]]")
        self.assertEqual(out[7], out[5])
        self.assertEqual(out[8], "1x2 nested matrix [2x1 real matrix [1; 2], 3]")
        self.assertEqual(out[9], "1x2 nested matrix [1x2 nested matrix [1, 2], 2x1 complex matrix [1 + 0i; 2 + 3i]]")
        rc, text, err, _ = run(["[[1; 2], 3; 4, nested([5])]"])
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(text.decode(), "2x2 nested matrix\n"
                                        "   2x1 real matrix [1; 2]                       3\n"
                                        "                        4   1x1 nested matrix [5]\n")
        # Columns line up on characters, `…` being one.
        rc, text, err, _ = run(["[[[[[[[1]]]]]], 1; 2, 3]"])
        self.assertEqual(text.decode(), "2x2 nested matrix\n"
                         "   1x1 nested matrix [1x1 nested matrix [1x1 nested matrix [1x1 nested matrix [\u2026]]]]   1\n"
                         "                                                                                   2   3\n")

    def test_size_limit(self):
        # A 100,000-element inner matrix shows its first elements and then `…`.
        rc, out, _ = batch(["[str2vec(\"%s\"), 7]" % ("a" * 100000)], json_out=False)
        self.assertTrue(out[0].startswith("1x2 nested matrix [100000x1 real matrix [97; 97; 97;"))
        self.assertTrue(out[0].endswith("; \u2026], 7]"))
        self.assertLess(len(out[0]), HUMAN_ROOM + 100)

    def test_shared_and_deep_values_print_within_the_limits(self):
        depth = 300 if SANITIZED else 20000
        for lines in (["x = [1]"] + ["x = [x, x]"] * 40,
                      ["x = [1]"] + ["x = [x, x, x, x, x, x, x, x, x, x]"] * 12,
                      ["x = [1]"] + ["x = [x]"] * depth):
            with self.subTest(lines=lines[1]):
                rc, out, err = batch(lines, json_out=False, timeout=300)
                self.assertEqual((rc, err, len(out)), (0, "", len(lines)))
                self.assertEqual(out[-1], out[-2])
                self.assertLess(len(out[-1]), 2 * HUMAN_ROOM)


class LongLines(unittest.TestCase):
    def test_reading_is_linear_in_the_line(self):
        # CPU time of a line 8 times as long: about 8 times as much, where rescanning
        # the line after each block would take 64 times as much.
        small, large = (4 * MB, 32 * MB) if SANITIZED else (32 * MB, 256 * MB)
        cpu = {}
        for size in (small, large):
            data = b" " * size + b"sin(1)\nsin(2)\n"
            rc, out, err, cpu[size] = run(["--json", "--batch"], data, memory=None, timeout=600)
            self.assertEqual((rc, err), (0, ""))
            self.assertEqual(out, b'{"num": [0.8414709848078965, 0]}\n{"num": [0.9092974268256817, 0]}\n')
        self.assertLess(cpu[large], 24 * max(cpu[small], 0.05), cpu)

    def test_lines_across_blocks(self):
        # Lines of every length around the 64 KiB read block, each answered once, in order.
        lines = []
        for k, pad in enumerate([0, 1, 65535, 65536, 65537, 131071, 7, 200000, 0, 65530, 3]):
            lines.append(" " * pad + "complex(%d, %d)" % (k, pad))
        lines.append("")  # an empty line is an error, not skipped
        rc, out, err = batch(lines)
        self.assertEqual((rc, err), (0, ""))
        want = [{"num": [float(k), float(pad)]} for k, pad in
                enumerate([0, 1, 65535, 65536, 65537, 131071, 7, 200000, 0, 65530, 3])]
        self.assertEqual([load(l) for l in out], want + [{"host_error": "empty line"}])
        # A last line without its line feed, long or short.
        for tail in (b"sin(1)", b" " * 100000 + b"sin(1)"):
            rc, out, _, _ = run(["--json", "--batch"], b"sin(2)\n" + tail)
            self.assertEqual(out, b'{"num": [0.9092974268256817, 0]}\n{"num": [0.8414709848078965, 0]}\n')

    def test_max_line(self):
        long_line = b" " * (3 * 65536) + b"sin(1)"
        data = b"sin(1)\n1234567890\n12345678901\n" + long_line + b"\nsin(2)\n" + long_line
        refused = "line longer than 10 bytes (--max-line)"
        for flag in (["--max-line", "10"], ["--max-line=10"]):
            rc, out, err, _ = run(["--json", "--batch"] + flag, data)
            self.assertEqual((rc, err), (0, ""))
            self.assertEqual([load(l) for l in out.decode().splitlines()],
                             [{"num": [0.8414709848078965, 0.0]}, {"num": [1234567890.0, 0.0]},
                              {"host_error": refused}, {"host_error": refused},
                              {"num": [0.9092974268256817, 0.0]}, {"host_error": refused}])
        rc, out, err, _ = run(["--batch", "--max-line", "1k"], data)
        self.assertEqual(out.decode().splitlines(),
                         ["0.8414709848078965", "1234567890", "12345678901",
                          "error: line longer than 1024 bytes (--max-line)", "0.9092974268256817",
                          "error: line longer than 1024 bytes (--max-line)"])
        for bad in (["--max-line"], ["--max-line", "0"], ["--max-line", "-1"], ["--max-line", "ten"],
                    ["--max-line=1T"], ["--max-line=99999999999999999999"], ["--max-line="]):
            with self.subTest(args=bad):
                rc, out, err, _ = run(bad + ["--batch"], b"sin(1)\n")
                self.assertEqual((rc, out), (2, b""))
                self.assertIn("--max-line takes a number of bytes", err)


class InputOutputErrors(unittest.TestCase):
    def test_failed_writes(self):
        with open("/dev/full", "wb") as full:
            cases = [
                # args, stdin, stream that fails
                (["sin(1)"], b"", "stdout"),
                (["--json", "sin(1)"], b"", "stdout"),
                (["--json", "nosuch(1)"], b"", "stdout"),
                (["nosuch(1)"], b"", "stderr"),
                (["--json", "--batch"], b"sin(1)\n", "stdout"),
                (["--batch"], b"sin(1)\n" * 100000, "stdout"),
            ]
            for args, data, stream in cases:
                with self.subTest(args=args):
                    if stream == "stdout":
                        p = subprocess.run([TOV] + args, input=data, stdout=full, stderr=subprocess.PIPE, timeout=60)
                        self.assertEqual(p.returncode, 1)
                        self.assertEqual(p.stderr.decode(), "tov: cannot write the output: No space left on device\n")
                    else:
                        p = subprocess.run([TOV] + args, input=data, stdout=subprocess.PIPE, stderr=full, timeout=60)
                        self.assertEqual((p.returncode, p.stdout), (1, b""))

    def test_failed_read(self):
        with tempfile.TemporaryDirectory() as d:
            for args in (["--json", "--batch"], ["--batch"], []):
                with self.subTest(args=args):
                    directory = os.open(d, os.O_RDONLY)
                    try:
                        rc, out, err, _ = run(args, stdin=directory)
                    finally:
                        os.close(directory)
                    self.assertEqual((rc, out), (1, b""))
                    self.assertEqual(err, "tov: cannot read the input: Is a directory\n")


class OutOfMemory(unittest.TestCase):
    def setUp(self):
        if SANITIZED:
            self.skipTest("no address-space limit under the sanitizers")

    def test_printing_more_than_memory_holds(self):
        # An 8 MB string as a vector of 8 million numbers, under limits from too small
        # to evaluate it, through enough to evaluate but not to print it (this was an
        # abort), to enough for both: each time the line is answered with the vector
        # or the out-of-memory error, and the batch goes on.
        line = "str2vec(\"%s\")" % ("a" * (8 * MB))
        for json_out in (True, False):
            seen = set()
            for limit in (150, 200, 250, 300, 400, 600):
                with self.subTest(json=json_out, limit=limit):
                    rc, out, err = batch([line, "sin(1)"], json_out=json_out, memory=limit * MB)
                    self.assertEqual((rc, err, len(out)), (0, "", 2))
                    if json_out:
                        full = out[0].startswith('{"mat": {"rows": 8388608, "cols": 1, "re": [97, 97, ')
                        self.assertTrue(full or out[0] == '{"host_error": "out of memory"}', out[0][:100])
                        self.assertEqual(out[1], '{"num": [0.8414709848078965, 0]}')
                    else:
                        full = out[0].startswith("8388608x1 real matrix")
                        self.assertTrue(full or out[0] == "error: out of memory", out[0][:100])
                        self.assertEqual(out[1], "0.8414709848078965")
                    seen.add(full)
            self.assertEqual(seen, {True, False})

    def test_a_line_longer_than_memory(self):
        data = b"sin(1)\n" + b" " * (256 * MB) + b"sin(1)\nsin(2)\n"
        rc, out, err, _ = run(["--json", "--batch"], data, memory=160 * MB)
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(out.decode().splitlines(),
                         ['{"num": [0.8414709848078965, 0]}', '{"host_error": "out of memory"}',
                          '{"num": [0.9092974268256817, 0]}'])


class HostileInputs(unittest.TestCase):
    """The hostile inputs of the evaluator, each under a 1 GB address-space limit: every
    line ends with an answer or an error, and the program ends normally."""

    def check(self, lines, json_out=True, timeout=300):
        rc, out, err = batch(lines, json_out=json_out, timeout=timeout)
        self.assertIn(rc, (0, 1, 2), err)
        self.assertNotIn("terminate", err)
        self.assertEqual(len(out), len(lines))
        if json_out:
            for got in out:
                rec = load(got)
                self.assertTrue(rec is None or isinstance(rec, dict))
        return out

    def test_inputs(self):
        scale = 10 if SANITIZED else 1
        cases = {
            "deep nesting": ["x = [1]"] + ["x = [x]"] * (20000 // scale) + ["x = 0", "sin(1)"],
            "shared doubling": ["x = [1]"] + ["x = [x, x]"] * 40 + ["x = 0"],
            "shared tenfold": ["x = [1]"] + ["x = [" + ", ".join(["x"] * 10) + "]"] * 12,
            "large string as vector": ["str2vec(\"%s\")" % ("a" * (8 * MB // scale)), "sin(1)"],
            "long flat literal": ["[" + ",".join(["1"] * (MB // 2 // scale)) + "]", "sin(1)"],
            "deep open brackets": ["sin([(" * (100000 // scale), "sin(1)"],
            "deep parentheses": ["(" * (MB // scale) + "1" + ")" * (MB // scale), "sin(1)"],
            "long line of spaces": [" " * (64 * MB // scale) + "sin(1)", "sin(1)"],
        }
        for name, lines in cases.items():
            for json_out in (True, False):
                with self.subTest(case=name, json=json_out):
                    out = self.check(lines, json_out)
                    if lines[-1] == "sin(1)":
                        self.assertEqual(out[-1], '{"num": [0.8414709848078965, 0]}' if json_out
                                         else "0.8414709848078965")


class DeepRelease(unittest.TestCase):
    def test_a_value_nested_200000_deep_is_released(self):
        if not DEEP_RELEASE:
            self.skipTest("needs --deep-release")
        lines = ["x=[1]"] + ["x=[x]"] * 200000 + ["x=0", "sin(1)"]
        data = "".join(l + "\n" for l in lines).encode()
        with tempfile.TemporaryFile() as f:
            rc, _, err, _ = run(["--json", "--batch"], data, stdout=f, timeout=600)
            self.assertEqual((rc, err), (0, ""))
            f.seek(0)
            count = 0
            last = b""
            for line in f:
                count += 1
                last = line
        self.assertEqual(count, len(lines))
        self.assertEqual(last, b'{"num": [0.8414709848078965, 0]}\n')


if __name__ == "__main__":
    TOV = os.path.abspath(sys.argv.pop(1))
    for flag in ("--sanitized", "--deep-release"):
        if flag in sys.argv:
            sys.argv.remove(flag)
            globals()[flag[2:].upper().replace("-", "_")] = True
    unittest.main(verbosity=1)
