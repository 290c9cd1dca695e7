#!/usr/bin/env python3
"""End-to-end tests of the tov program: one-shot runs and their exit status, JSON and
readable batches, and a REPL session under a pseudo-terminal.

usage: cli_test.py PATH_TO_TOV"""
import fcntl
import json
import os
import pty
import random
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

TOV = None


def load(text):
    """JSON as the conformance tools read it: integers as floats, NaN and Infinity allowed."""
    return json.loads(text, parse_int=float)


def run(args, stdin=None, env=None):
    p = subprocess.run([TOV] + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=60, env=env)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def batch(lines, json_out=True, extra=()):
    args = (["--json"] if json_out else []) + ["--batch"] + list(extra)
    rc, out, err = run(args, stdin="".join(l + "\n" for l in lines).encode("utf-8"))
    return rc, out.splitlines(), err


def available(name):
    """Whether the library offers this built-in yet (families land one by one)."""
    _, out, _ = batch([name + "()"])
    return "unknown built-in" not in out[0]


class OneShot(unittest.TestCase):
    def test_results_and_exit_status(self):
        cases = [
            # args, exit status, stdout, stderr
            (["abs([0.5; -2])"], 0, "2x1 real matrix\n   0.5\n   2\n", ""),   # aligned on the point
            (["complex(1.0471975511965976, -1.3169578969248166)"], 0,
             "1.0471975511965976 - 1.3169578969248166i\n", ""),
            (["--json", "abs([1, 2; 3, 4])"], 1, '{"error": "must be vector", "argument": 1}\n', ""),
            (["abs([1, 2; 3, 4])"], 1, "", "error: must be vector (argument 1)\n"),
            (["--json", "abs(("], 2, '{"host_error": "unexpected end of line at column 6"}\n', ""),
            (["abs(("], 2, "", "error: unexpected end of line at column 6\n  abs((\n       ^\n"),
            (["nosuch(1)"], 2, "", "error: unknown built-in 'nosuch'\n"),
            (["-x"], 2, "", "error: unknown name 'x'\n"),   # no option: an expression
            (["-1"], 0, "-1\n", ""),                      # an expression, not an option
            (["--", "-inf"], 0, "-inf\n", ""),
            (["--json", "--strict", ":strict off"], 0, '{"ok": true}\n', ""),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                self.assertEqual(run(args), (status, out, err))

    def test_usage_errors(self):
        for args in (["--bogus"], ["1", "2"], ["--batch", "1"], ["--format", "tiny", "1"], ["--format"],
                     ["-f"], ["--batch", "-f", "x"]):
            with self.subTest(args=args):
                rc, out, err = run(args)
                self.assertEqual(rc, 2)
                self.assertEqual(out, "")
                self.assertIn("usage: tov", err)
        rc, out, _ = run(["--help"])
        self.assertEqual(rc, 0)
        self.assertIn("--batch", out)

    def test_list_prints_the_catalogue(self):
        rc, out, err = run(["--list"])
        self.assertEqual((rc, err), (0, ""))
        lines = out.splitlines()
        # one line per entry, the name first and the synopsis after it
        self.assertIn("acos          acos(z): arccosine, pi/2 - asin(z); real |x| > 1 gives a complex result", lines)
        rc, out, err = run(["--list", "--json"])
        self.assertEqual((rc, err), (0, ""))
        rows = json.loads(out)
        self.assertEqual(len(rows), len(lines))
        by_name = {r["name"]: r for r in rows}
        self.assertEqual(by_name["logb"], {"name": "logb", "kind": "binary", "arity": 2, "family": "arithmetic",
                                           "numeric": True, "synopsis": by_name["logb"]["synopsis"]})
        self.assertEqual((by_name["zumult"]["kind"], by_name["zumult"]["arity"]), ("export2", 2))
        self.assertEqual((by_name["str2num"]["numeric"], by_name["isnan"]["kind"]), (False, "isnan"))
        self.assertTrue(by_name["logb"]["synopsis"].startswith("logb("))

    def test_acceptance_examples(self):
        if not available("acos"):
            self.skipTest("acos is not built yet")
        self.assertEqual(run(["acos([0.5; 2])"]),
                         (0, "2x1 complex matrix\n   1.0471975511965976 + 0i\n"
                             "   0                  + 1.3169578969248166i\n", ""))
        self.assertEqual(run(["--json", "acos([1, 2; 3, 4])"]),
                         (1, '{"error": "must be vector", "argument": 1}\n', ""))

    def test_error_without_argument(self):
        if not available("add"):
            self.skipTest("add is not built yet")
        self.assertEqual(run(["--json", "add([1;2], [1;2;3])"]),
                         (1, '{"error": "array size mismatch", "argument": 4294967295}\n', ""))
        self.assertEqual(run(["add([1;2], [1;2;3])"]), (1, "", "error: array size mismatch\n"))


class Calculator(unittest.TestCase):
    """The evaluator as a calculator: each row of what a newcomer tries first."""

    def test_one_shot_table(self):
        hint = "a column is needed: write [1; 2; 3] or x'"
        cases = [
            # args, exit status, stdout, stderr
            (["[1,2;3,4]*2"], 0, "2x2 real matrix\n   2   4\n   6   8\n", ""),
            (["[1;2;3]/2"], 0, "3x1 real matrix\n   0.5\n   1\n   1.5\n", ""),
            (["2 - [1, 2]"], 0, "1x2 real matrix\n   1   0\n", ""),
            (["[1, 2] .* [3, 4]"], 0, "1x2 real matrix\n   3   8\n", ""),
            (["[1;2].^2"], 0, "2x1 real matrix\n   1\n   4\n", ""),
            (["-[1, 2]"], 0, "1x2 real matrix\n   -1   -2\n", ""),
            (["[1,2]*[3,4]"], 2, "", "error: * of two matrices: use .* for the element-wise operation "
                                     "(there is no matrix product)\n"),
            (["5/0"], 0, "inf\n", ""),
            (["0/0"], 0, "nan\n", ""),
            (["-1/0"], 0, "-inf\n", ""),
            (["(-8)^(1/3)"], 0, "1.0000000000000002 + 1.7320508075688772i\n", ""),
            (["sin([1, 2, 3])"], 1, "", "error: must be vector (argument 1)\n" + hint + "\n"),
            (["sin([0, 0]')"], 0, "2x1 real matrix\n   0\n   0\n", ""),
            (["[1+2i, 3]'"], 0, "2x1 complex matrix\n   1 - 2i\n   3 - 0i\n", ""),
            (["-sin(0.5)"], 0, "-0.479425538604203\n", ""),
            (["-inf"], 0, "-inf\n", ""),
            (["--", "-2"], 0, "-2\n", ""),
            (["100000"], 0, "100000\n", ""),
            (["0.0001"], 0, "0.0001\n", ""),
            (["1e-7"], 0, "1e-07\n", ""),
            (["2^60"], 0, "1.152921504606847e+18\n", ""),
            (["2^49"], 0, "562949953421312\n", ""),
            (["--format", "short", "pi"], 0, "3.1416\n", ""),
            (["--format=long", "pi"], 0, "3.141592653589793\n", ""),
            (["pi * e"], 0, "8.539734222673566\n", ""),
            (["x = 5;"], 0, "", ""),
            (["1 + 1 # two"], 0, "2\n", ""),
            (["# nothing"], 0, "", ""),
            (["\ufeff1 + 1"], 0, "2\n", ""),
            (["+".join(["1"] * 400)], 0, "400\n", ""),
            (["sinn(1)"], 2, "", "error: unknown built-in 'sinn'\ndid you mean 'sin'?\n"),
            (["1 + acos([1,2])"], 1, "", "error: acos: must be vector (argument 1)\n" + hint + "\n"),
            (["[1, 2;"], 2, "", "error: unexpected end of line at column 7\n  [1, 2;\n        ^\n"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                self.assertEqual(run(args), (status, out, err))

    def test_json_keeps_its_contract(self):
        cases = [
            ("sin([1, 2, 3])", 1, '{"error": "must be vector", "argument": 1}'),
            ("1 + acos([1,2])", 1, '{"error": "must be vector", "argument": 1}'),
            ("sinn(1)", 2, '{"host_error": "unknown built-in \'sinn\'"}'),
            ("abs((", 2, '{"host_error": "unexpected end of line at column 6"}'),
            ("100000", 0, '{"num": [1e+05, 0]}'),
            ("5/0", 0, '{"num": [Infinity, 0]}'),
            ("x = 5;", 0, '{"num": [5, 0]}'),
        ]
        for expr, status, out in cases:
            with self.subTest(expr=expr):
                self.assertEqual(run(["--json", expr]), (status, out + "\n", ""))

    def test_large_matrix_prints_its_corners_off_a_terminal(self):
        rc, out, _ = run(["x = [" + "; ".join(", ".join(str(100 * i + j) for j in range(12)) for i in range(30)) + "]"])
        lines = out.splitlines()
        self.assertEqual(rc, 0)
        self.assertEqual(lines[0], "30x12 real matrix, showing its corners (:format full prints every element)")
        self.assertEqual(len(lines), 8)
        self.assertEqual(lines[1].split(), ["0", "1", "2", "\u2026", "9", "10", "11"])
        self.assertEqual(lines[4].split(), ["\u2026"] * 7)
        self.assertEqual(lines[7].split(), ["2900", "2901", "2902", "\u2026", "2909", "2910", "2911"])
        rc, out, _ = run(["--full", "x = [" + ", ".join(str(j) for j in range(30)) + "]'"])
        self.assertEqual(len(out.splitlines()), 31)
        # Batch JSON always carries every element.
        rc, out, _ = batch(["[" + ", ".join(["1"] * 500) + "]"])
        self.assertEqual(len(load(out[0])["mat"]["re"]), 500)

    def test_batch_reads_the_new_syntax(self):
        lines = [
            ("\ufeff1 + 1", {"num": [2.0, 0.0]}),            # a byte-order mark first
            ("# a comment", {"ok": True}),
            ("x = [1, 2, 3]';", {"mat": {"rows": 3, "cols": 1, "re": [1, 2, 3], "im": None}}),
            ("sin(x) .^ 2 + cos(x) .^ 2 - 1 == 0", {"host_error": "unexpected '=' at column 31"}),
            ("ans", {"num": [2.0, 0.0]}),                     # an assignment leaves ans as it was
            ("\ufeff1", {"host_error": "unexpected character at column 1"}),   # only at the start
            ("+".join(["1"] * 100000), {"num": [100000.0, 0.0]}),
        ]
        rc, out, err = batch([l for l, _ in lines])
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(len(out), len(lines))
        for (line, want), got in zip(lines, out):
            with self.subTest(line=line[:40]):
                self.assertEqual(load(got), load(json.dumps(want)))


class Script(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def script(self, text):
        path = os.path.join(self.dir.name, "calc.tov")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_scripts_run_like_the_repl_and_stop_at_the_first_error(self):
        cases = [
            # script text, extra args, exit status, stdout, stderr (with FILE for the path)
            ("x = 2;\nx ^ 10\nans + 1\n", [], 0, "1024\n1025\n", ""),
            ("\ufeffx = [1, 2;\n 3, 4]\n", [], 0, "2x2 real matrix\n   1   2\n   3   4\n", ""),
            ("a = [1\n2\n3]\n", [], 0, "3x1 real matrix\n   1\n   2\n   3\n", ""),
            ("1\nacos([1, 2])\n3\n", [], 1, "1\n",
             "FILE:2: error: must be vector (argument 1)\na column is needed: write [1; 2; 3] or x'\n"),
            ("1\n\n(1 +\n 2 +)\n", [], 2, "1\n", "FILE:4: error: unexpected ')' at column 5\n   2 +)\n      ^\n"),
            ("x = 1\nquit\nx + 1\n", [], 0, "1\n", ""),
            ("pi\n:format short\npi\n", [], 0, "3.141592653589793\nformat short\n3.1416\n", ""),
            ("x = [1;\n", [], 2, "", "FILE:1: error: unexpected end of line at column 8\n  x = [1;\n         ^\n"),
            ("y = 3\nz\n", ["--json"], 2, '{"num": [3, 0]}\n{"host_error": "unknown name \'z\'"}\n', ""),
        ]
        for text, extra, status, out, err in cases:
            with self.subTest(text=text):
                path = self.script(text)
                for form in ([path], ["-f", path]):
                    self.assertEqual(run(extra + form), (status, out, err.replace("FILE", path)))

    def test_a_missing_file_is_an_expression_and_a_file_argument_wins_over_nothing(self):
        self.assertEqual(run(["-f", os.path.join(self.dir.name, "none.tov")])[0], 2)
        rc, out, err = run([os.path.join(self.dir.name, "none.tov")])
        self.assertEqual(rc, 2)
        self.assertIn("error: unexpected", err)
        # An argument that parses is an expression even when a file has its name.
        path = self.script("1 + 1\n")
        cwd = os.getcwd()
        os.chdir(self.dir.name)
        try:
            with open("pi", "w") as f:
                f.write("42\n")
            self.assertEqual(run(["pi"])[1], "3.141592653589793\n")
            self.assertEqual(run(["-f", "pi"])[1], "42\n")
            self.assertEqual(run(["calc.tov"])[1], "2\n")
        finally:
            os.chdir(cwd)


class HostileLines(unittest.TestCase):
    """Lines built to exhaust the reader: answered in time linear in their length and
    memory a small multiple of it, or refused early."""

    def measure(self, data):
        """Exit status, output, seconds and peak resident bytes of one batch run. GNU time
        measures the peak: a child forked from this (large) test process would count the
        parent's pages too."""
        with tempfile.TemporaryFile() as f, tempfile.NamedTemporaryFile() as peak:
            f.write(data)
            f.seek(0)
            start = time.monotonic()
            p = subprocess.run(["/usr/bin/time", "-o", peak.name, "-f", "%M", TOV, "--json", "--batch"],
                               stdin=f, stdout=subprocess.PIPE, timeout=300)
            seconds = time.monotonic() - start
            with open(peak.name) as f:
                kib = int(f.read().split()[-1])
            return p.returncode, p.stdout, seconds, kib * 1024

    def test_a_ten_megabyte_literal(self):
        line = ("[" + ",".join(["1"] * 5000000) + "]\n").encode()
        rc, out, seconds, peak = self.measure(line)
        self.assertEqual(rc, 0)
        got = load(out)
        self.assertEqual((got["mat"]["rows"], got["mat"]["cols"]), (1, 5000000))
        self.assertLess(seconds, 60)   # was minutes; a few seconds on an idle machine
        # Input, tree (a small multiple of the line: the C++ parser test bounds it at 20 times) and
        # the result's two arrays: about 25 times the line, more under a sanitizer's
        # allocator; reading it used 190 times.
        self.assertLess(peak, 60 * len(line), "peak %d MB" % (peak >> 20))
        # The same line refused at its end costs no more.
        rc, out, seconds, refused_peak = self.measure(line[:-2] + b")\n")
        self.assertEqual(load(out), {"host_error": "unexpected ')' at column %d" % (len(line) - 1)})
        self.assertLess(refused_peak, 60 * len(line), "peak %d MB" % (refused_peak >> 20))

    def test_deep_nesting_is_refused_early(self):
        rc, out, seconds, peak = self.measure(b"sin([(" * 1000000 + b"\n")
        self.assertEqual((rc, load(out)), (0, {"host_error": "expression nested too deeply at column 402"}))
        self.assertLess(peak, 20 * 6000000, "peak %d MB" % (peak >> 20))
        self.assertLess(seconds, 30)


class Batch(unittest.TestCase):
    def test_one_json_line_per_input_line(self):
        lines = [
            ("abs(complex(3, -4))", {"num": [5.0, 0.0]}),
            ("abs((", {"host_error": "unexpected end of line at column 6"}),
            ("", {"host_error": "empty line"}),
            ("x = [1, 2; 3, 4]", {"mat": {"rows": 2, "cols": 2, "re": [1, 3, 2, 4], "im": None}}),
            ("abs(x)", {"error": "must be vector", "argument": 1}),
            ("re(x)", {"mat": {"rows": 2, "cols": 2, "re": [1, 3, 2, 4], "im": None}}),
            (":strict on", {"ok": True}),
            (":strict off", {"ok": True}),
            ("complex(nan, -inf)", {"num": [float("nan"), float("-inf")]}),
            ('"\\ud800\u00e9"', {"str": "\ud800\u00e9"}),
            ("nested([1; 2])", {"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": None}, "nested": True,
                                "elems": [{"num": [1, 0]}, {"num": [2, 0]}]}),
            ("range(1, 2)", {"range": True}),
            ("true", {"bool": True}),
            ("null", None),
            ("abs(1)\r", {"num": [1.0, 0.0]}),
        ]
        rc, out, err = batch([l for l, _ in lines])
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(len(out), len(lines))
        for (line, want), got in zip(lines, out):
            with self.subTest(line=line):
                self.assertEqual(json.dumps(load(got), sort_keys=True),
                                 json.dumps(load(json.dumps(want)), sort_keys=True))

    def test_doubles_read_back_bit_for_bit(self):
        values = [0.1, 5e-324, 2.9999999999999996, 1.7976931348623157e308, -0.0, 1e22, 123456789.125]
        rc, out, _ = batch(["complex(%r, %r)" % (v, -v) for v in values])
        for v, got in zip(values, out):
            re, im = load(got)["num"]
            self.assertEqual(repr(re), repr(v))
            self.assertEqual(repr(im), repr(-v))

    def test_garbage_never_stops_the_batch(self):
        rnd = random.Random(7)
        alphabet = "()[],;:=+-*/^ \"\\ueij.0123456789abcnsxz\t\x00\xff"
        lines = ["".join(rnd.choice(alphabet) for _ in range(rnd.randrange(1, 30))) for _ in range(2000)]
        lines.append("abs(-2)")
        rc, out, err = batch(lines)
        self.assertEqual(rc, 0, err)
        self.assertEqual(len(out), len(lines))
        for got in out:
            load(got)
        self.assertEqual(load(out[-1]), {"num": [2.0, 0.0]})

    def test_readable_batch_keeps_one_line_per_result(self):
        rc, out, _ = batch(["complex([1; 0], [0; 2])", "[1, 2; 3, 4]", "abs([1, 2; 3, 4])", "(", ":strict on"],
                           json_out=False)
        self.assertEqual(out, ["2x1 complex matrix [1 + 0i; 0 + 2i]", "2x2 real matrix [1, 2; 3, 4]",
                               "error: must be vector (argument 1)", "error: unexpected end of line at column 2",
                               "strict comparisons on"])

    def test_input_that_is_not_a_terminal_is_a_batch(self):
        rc, out, _ = run(["--json"], stdin=b"abs(-1)\nabs(-2)\n")
        self.assertEqual((rc, out), (0, '{"num": [1, 0]}\n{"num": [2, 0]}\n'))

    def test_strict_flag_and_command(self):
        if not available("floor"):
            self.skipTest("floor is not built yet")
        near = "floor(2.9999999999999996)"  # one unit below 3: snaps up unless strict
        _, out, _ = batch([near, ":strict on", near, ":strict off", near])
        _, strict, _ = batch([near], extra=["--strict"])
        self.assertEqual(load(out[0]), {"num": [3.0, 0.0]})
        self.assertEqual(load(out[2]), {"num": [2.0, 0.0]})
        self.assertEqual(load(out[4]), {"num": [3.0, 0.0]})
        self.assertEqual(load(strict[0]), {"num": [2.0, 0.0]})

    def test_long_batch_answers_every_line_in_one_process(self):
        lines = ["abs(complex(%d, 1))" % k for k in range(100000)]
        rc, out, _ = batch(lines)
        self.assertEqual(rc, 0)
        self.assertEqual(len(out), 100000)
        self.assertEqual(out[-1], run(["--json", lines[-1]])[1].strip())


class Repl(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.TemporaryDirectory()
        self.start(TERM="dumb")

    def start(self, wrapper=(), **env_changes):
        env = dict(os.environ, HOME=self.home.name, LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        env.pop("LC_CTYPE", None)
        env.pop("NO_COLOR", None)
        env.update(env_changes)
        # A start that shows nothing in a minute (a sanitizer build on a loaded machine) is
        # reported with the process's state and made once more; a second silent start
        # fails the test at its first expect().
        for attempt in (1, 2):
            self.pid, self.fd = pty.fork()
            if self.pid == 0:
                try:
                    argv = list(wrapper) + [TOV]
                    os.execve(argv[0], argv, env)
                finally:
                    os._exit(127)  # never back into the test runner in the child
            os.set_blocking(self.fd, False)
            self.buf = b""
            end = time.monotonic() + 60.0
            while attempt == 1 and not self.buf and time.monotonic() < end:
                if self.pull(end - time.monotonic()) is None:
                    break
            if attempt == 2 or self.buf:
                return
            sys.stderr.write("the REPL wrote nothing in 60 s (%s); starting it again\n" % self.child_state())
            self.stop()

    def tearDown(self):
        self.stop()
        self.home.cleanup()

    def stop(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)

    def child_state(self):
        """The REPL process and its terminal as the kernel sees them, for a failure message:
        the system call it waits in (0 read, 1 write), what its standard input is, whether
        the line editor holds the terminal in raw mode, and the bytes written by the REPL
        that this side has not read."""
        parts = []
        for name in ("stat", "wchan", "syscall"):
            try:
                with open("/proc/%d/%s" % (self.pid, name)) as f:
                    parts.append("%s: %s" % (name, f.read().strip()))
            except OSError as e:
                parts.append("%s: %s" % (name, e))
        try:
            parts.append("stdin: %s" % os.readlink("/proc/%d/fd/0" % self.pid))
            parts.append("canonical: %s" % bool(termios.tcgetattr(self.fd)[3] & termios.ICANON))
            unread = fcntl.ioctl(self.fd, termios.FIONREAD, b"\0\0\0\0")
            parts.append("unread: %d" % int.from_bytes(unread, sys.byteorder))
        except OSError as e:
            parts.append("terminal: %s" % e)
        return "; ".join(parts)

    def pull(self, timeout):
        """Adds to self.buf what the REPL has written, waiting at most `timeout` seconds for
        something; None once its side of the terminal is closed. The terminal is read even
        when select() reports nothing, every half second: a wake-up lost on a loaded machine
        then costs half a second instead of the test."""
        select.select([self.fd], [], [], max(0.0, min(timeout, 0.5)))
        try:
            chunk = os.read(self.fd, 4096)
        except BlockingIOError:
            return b""
        except OSError:  # EIO: the REPL has ended and closed the terminal
            return None
        if not chunk:
            return None
        self.buf += chunk
        return chunk

    def expect(self, text, timeout=60.0):
        """Reads until `text` has appeared; returns everything up to and including it.
        The limit is generous: a sanitizer build on a busy machine can be slow to start."""
        end = time.monotonic() + timeout
        want = text.encode()
        while want not in self.buf:
            left = end - time.monotonic()
            if left <= 0:
                self.fail("timed out waiting for %r; got %r (%s)" % (text, self.buf, self.child_state()))
            if self.pull(left) is None:
                self.fail("the REPL ended while waiting for %r; got %r" % (text, self.buf))
        k = self.buf.index(want) + len(want)
        seen, self.buf = self.buf[:k], self.buf[k:]
        return seen.decode("utf-8", "replace")

    def wait_exit(self, timeout=60.0):
        """Exit status of the REPL, reading its output meanwhile so that it never blocks on a full terminal."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            self.pull(0.1)
        self.fail("the REPL did not end; got %r" % self.buf)

    def type(self, keys):
        """Writes keys once the line editor has the terminal in raw mode; keys typed before
        that would meet the kernel's own line editing (^C and ^D would act there)."""
        end = time.monotonic() + 60.0
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > end:
                self.fail("the terminal never left canonical mode; got %r (%s)" % (self.buf, self.child_state()))
            time.sleep(0.01)
        os.write(self.fd, keys)

    def send(self, line):
        self.type(line.encode() + b"\r")

    def test_session(self):
        self.expect("tov> ")
        self.send("x = [1; -2]")
        self.expect("2x1 real matrix")
        self.expect("tov> ")
        self.send("abs(x)")
        seen = self.expect("tov> ")
        self.assertIn("   1\r\n   2", seen)
        self.send(":help abs")
        self.assertIn("abs(z): magnitude", self.expect("tov> "))
        self.send(":help window")
        self.assertIn("window(M, r0, c0, rows, cols)", self.expect("tov> "))
        self.send(":help nosuch")
        self.assertIn("error: no built-in named 'nosuch'", self.expect("tov> "))
        self.send(":help")
        listing = self.expect("tov> ")
        for name in ("Built-ins:", "abs", "conjugate", "complex", ":strict on|off"):
            self.assertIn(name, listing)
        self.send(":strict on")
        self.expect("strict comparisons on")
        self.send(":strict")
        self.expect("strict comparisons on")
        self.send(":strict off")
        self.expect("strict comparisons off")
        self.send("abs([1, 2; 3, 4])")
        self.expect("error: must be vector (argument 1)")
        self.expect("tov> ")
        # Ctrl-P brings back the previous line from the history.
        self.send("\x10")
        self.expect("error: must be vector (argument 1)")
        self.expect("tov> ")
        # Ctrl-C drops the line being typed.
        self.type(b"abs(12")
        self.expect("abs(12")
        self.type(b"\x03")
        self.expect("tov> ")
        self.send("abs(-5)")
        self.assertIn("\r\n5\r\n", self.expect("tov> "))
        # Tab completes the names of built-ins.
        self.send("conj\t(complex(1, 2))")
        self.expect("conjugate(complex(1, 2))")
        self.assertIn("1 - 2i\r\n", self.expect("tov> "))
        # Non-ASCII text survives line editing.
        self.send('"\u00e9\u20ac\U0001F600"')
        self.expect('"\u00e9\u20ac\U0001F600"\r\n"\u00e9\u20ac\U0001F600"\r\n')
        self.send("nested(1, ]")
        self.expect("error: unexpected ']' at column 11")
        self.send(":quit")
        self.assertEqual(self.wait_exit(), 0)
        with open(os.path.join(self.home.name, ".tov_history")) as f:
            self.assertIn("abs(x)", f.read().splitlines())

    def test_calculator_session(self):
        self.expect("tov> ")
        # A bracket left open continues on the next line.
        self.send("m = [1, 2;")
        self.expect("...> ")
        self.send("3, 4]")
        self.assertIn("2x2 real matrix\r\n   1   2\r\n   3   4\r\n", self.expect("tov> "))
        # A trailing ';' prints nothing; ans holds the last value shown or not.
        self.send("m .* 10;")
        self.assertEqual(self.expect("tov> ").split(), ["m", ".*", "10;", "tov>"])
        self.send("ans'")
        self.assertIn("   10   30\r\n   20   40\r\n", self.expect("tov> "))
        self.send("# only a comment")
        self.assertEqual(self.expect("tov> ").split(), ["#", "only", "a", "comment", "tov>"])
        # Ctrl-C on a continuation line drops the whole statement.
        self.send("[1,")
        self.expect("...> ")
        self.type(b"2")
        self.expect("2")
        self.type(b"\x03")
        self.expect("tov> ")
        self.send("1 + 1")
        self.assertIn("\r\n2\r\n", self.expect("tov> "))
        # Help shows a direct export as it is called here; errors point and advise.
        self.send(":help zumult")
        self.assertIn("zumult(a, b): a * b", self.expect("tov> "))
        self.send("sinn(1)")
        self.assertIn("error: unknown built-in 'sinn'\r\ndid you mean 'sin'?", self.expect("tov> "))
        self.send("1 + )")
        self.assertIn("error: unexpected ')' at column 5\r\n  1 + )\r\n      ^", self.expect("tov> "))
        # Formats.
        self.send(":format short")
        self.assertIn("\r\nformat short\r\n", self.expect("tov> "))
        self.send("pi")
        self.assertIn("\r\n3.1416\r\n", self.expect("tov> "))
        self.send(":format long")
        self.assertIn("\r\nformat long\r\n", self.expect("tov> "))
        self.send("pi")
        self.assertIn("\r\n3.141592653589793\r\n", self.expect("tov> "))
        # Tab completes variables and commands too.
        self.send("velocity = 3")
        self.expect("tov> ")
        self.send("veloc\t * 2")
        self.expect("velocity * 2")
        self.assertIn("\r\n6\r\n", self.expect("tov> "))
        self.send(":form\t")
        self.expect(":format")
        self.expect("tov> ")
        self.send("exit")
        self.assertEqual(self.wait_exit(), 0)

    def test_ctrl_c_abandons_an_evaluation_and_keeps_the_variables(self):
        self.expect("tov> ")
        self.send("x = 42")
        self.expect("tov> ")
        self.send("y = sleep(2000)")
        # The line editor has given the terminal back: Ctrl-C is a signal now.
        end = time.monotonic() + 60
        while not termios.tcgetattr(self.fd)[3] & termios.ICANON:
            self.assertLess(time.monotonic(), end)
            time.sleep(0.01)
        time.sleep(0.3)
        start = time.monotonic()
        os.write(self.fd, b"\x03")
        self.expect("interrupted")
        self.assertLess(time.monotonic() - start, 30)
        self.expect("tov> ")
        self.send("x + 1")
        self.assertIn("\r\n43\r\n", self.expect("tov> "))
        self.send("y")
        self.assertIn("error: unknown name 'y'", self.expect("tov> "))
        self.send("quit")
        self.assertEqual(self.wait_exit(), 0)

    @unittest.skipUnless(shutil.which("strace"), "needs strace")
    def test_ctrl_c_between_two_reads_of_the_line_editor_drops_the_line(self):
        # strace holds the REPL for 200 ms after each of its writes has been done: a
        # Ctrl-C sent as soon as the echo of a key shows lands while the line editor is
        # between that write and its next read, where it interrupts no read. The line
        # must be dropped all the same, not left open until another key arrives.
        self.stop()
        self.start(wrapper=(shutil.which("strace"), "-o", "/dev/null", "-e", "trace=write", "-e",
                            "inject=write:delay_exit=200000"), TERM="dumb")
        self.expect("tov> ")
        try:
            self.expect("tov> ", timeout=1.0)  # a prompt drawn once more is not the one awaited below
        except AssertionError:
            pass
        self.buf = b""
        self.type(b"abs(12")
        self.expect("abs(12")
        os.write(self.fd, b"\x03")
        self.expect("\ntov> ", timeout=15)
        self.send("abs(-5)")
        self.assertIn("\r\n5\r\n", self.expect("tov> "))

    def test_history_survives_a_killed_terminal(self):
        self.expect("tov> ")
        self.send("abs(-17)")
        self.expect("17")
        self.expect("tov> ")
        self.stop()    # SIGKILL: no clean exit
        with open(os.path.join(self.home.name, ".tov_history")) as f:
            self.assertIn("abs(-17)", f.read().splitlines())
        self.start(TERM="dumb")
        self.expect("tov> ")
        self.send("\x10")   # Ctrl-P: the line from the killed session
        self.expect("abs(-17)")
        self.assertIn("\r\n17\r\n", self.expect("tov> "))

    def test_large_matrix_shows_its_corners_on_the_terminal(self):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.expect("tov> ")
        self.send("x = [" + "; ".join(", ".join(str(100 * i + j) for j in range(40)) for i in range(50)) + "];")
        self.expect("tov> ")
        self.send("x")
        seen = self.expect("tov> ").split("\r\n")
        self.assertEqual(seen[1], "50x40 real matrix, showing its corners (:format full prints every element)")
        self.assertEqual(seen[2].split(), ["0", "1", "2", "\u2026", "37", "38", "39"])
        self.assertEqual(seen[5].split(), ["\u2026"] * 7)
        self.assertEqual(seen[8].split(), ["4900", "4901", "4902", "\u2026", "4937", "4938", "4939"])
        # A matrix that fits prints whole.
        self.send("window(x, 0, 0, 5, 12)")
        seen = self.expect("tov> ").split("\r\n")
        self.assertEqual(seen[1], "5x12 real matrix")
        self.assertEqual(seen[6].split(), [str(400 + j) for j in range(12)])
        self.send(":format full")
        self.assertIn("\r\nformat full\r\n", self.expect("tov> "))
        self.send("x")
        self.assertEqual(len(self.expect("tov> ").split("\r\n")), 53)

    def test_colour_only_where_wanted(self):
        # TERM=dumb (setUp): plain text.
        self.expect("tov> ")
        self.send("abs([1, 2; 3, 4])")
        seen = self.expect("tov> ")
        self.assertIn("error: must be vector (argument 1)", seen)
        self.assertNotIn("\x1b[31m", seen)
        self.stop()
        for env, coloured in (({"TERM": "xterm"}, True), ({"TERM": "xterm", "NO_COLOR": "1"}, False)):
            with self.subTest(env=env):
                self.start(**env)
                self.expect("tov> ")
                self.send("abs([1, 2; 3, 4])")
                seen = self.expect("(argument 1)")
                self.assertEqual("\x1b[31merror: must be vector" in seen, coloured)
                self.stop()
        self.start(TERM="dumb")

    def test_end_of_input_leaves(self):
        self.expect("tov> ")
        self.type(b"\x04")
        self.assertEqual(self.wait_exit(), 0)


if __name__ == "__main__":
    TOV = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
