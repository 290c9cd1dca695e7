#!/usr/bin/python3
"""Mutation run: applies each single-line slip of mutants.txt to the worktree, one at a
time, rebuilds an incremental build directory, runs the test suite and reports whether
some test failed (the mutant is killed) or none did (it SURVIVED).

Each mutant names its file and the exact text it replaces. That text must occur
exactly once in the file; otherwise the mutant is STALE (a refactor moved or changed
the line) and is not applied anywhere: update its text in mutants.txt. The file is
restored after every mutant, also on Ctrl-C or an error, and checked with git to be
unchanged. The mutated files must have no uncommitted changes when the run starts.

Run with Debian's /usr/bin/python3 from anywhere:
    tools/mutants/mutants.py                 # every mutant
    tools/mutants/mutants.py --only ID,ID    # some of them
    tools/mutants/mutants.py --list          # the table of mutants, nothing run
Exit status: 0 when every mutant applied was killed, 1 when one survived, was stale
or broke the build, 2 on a usage or setup error.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Tests left out of every run, and why: none of them can see a single-line slip in the
# library that the rest of the suite does not.
#  - elementary_mpfr_test*: a million inputs per function through MPFR, minutes per run;
#    the elementary layer's boundaries are pinned by elementary_exp_test and the
#    boundary tests.
#  - find_package_*, add_subdirectory_*: install and configure other projects; they test
#    the packaging, not any value.
#  - cli_reliability, cli_deep_release: memory limits, failing I/O and 200,000-deep
#    values; they test the evaluator's resources, not its values, and take long.
DEFAULT_EXCLUDE = r"^(elementary_mpfr_test.*|find_package_.*|add_subdirectory_.*|cli_reliability|cli_deep_release)$"

# Tests run last, and only when every other test passed: each takes tens of seconds and
# ctest waits for a running test before it stops at a failure.
DEFAULT_SLOW = r"^(elementary_exp_test|sweep_test|fpenv_test|cli_end_to_end)$"

KEYS = ("id", "file", "kind", "what", "old", "new")


class Mutant:
    def __init__(self, fields, line):
        self.line = line
        for k in KEYS:
            if k not in fields:
                raise ValueError(f"mutants.txt:{line}: mutant without '{k}'")
            setattr(self, k, fields[k])
        self.layer = self.file.split("/")[0]


def load(path):
    """Blocks of `key: value` lines separated by blank lines; '#' starts a comment line.
    The value is everything after the first ': ', spaces included."""
    mutants, fields, start = [], {}, 0
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, raw in enumerate(lines + [""], 1):
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if fields:
                mutants.append(Mutant(fields, start))
                fields = {}
            continue
        key, sep, value = raw.partition(": ")
        if sep and key in ("old+", "new+") and key[:3] in fields:
            fields[key[:3]] += "\n" + value
            continue
        if not sep or key not in KEYS:
            raise ValueError(f"{path}:{n}: expected 'key: value' with key one of {KEYS}")
        if key in fields:
            raise ValueError(f"{path}:{n}: '{key}' twice in one mutant")
        if not fields:
            start = n
        fields[key] = value
    ids = [m.id for m in mutants]
    dup = {i for i in ids if ids.count(i) > 1}
    if dup:
        raise ValueError(f"{path}: ids used twice: {sorted(dup)}")
    return mutants


def run(cmd, log, **kw):
    with open(log, "a", encoding="utf-8") as out:
        out.write("$ " + " ".join(cmd) + "\n")
        out.flush()
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, **kw).returncode


def git_clean(worktree, rel):
    return subprocess.run(["git", "-C", worktree, "diff", "--quiet", "HEAD", "--", rel]).returncode == 0


def configure(args, log):
    if os.path.exists(os.path.join(args.build_dir, "build.ninja")):
        return True
    # ccache and lld speed up the rebuilds; Debian's packages, installed when missing
    # (as root), and left out when they cannot be.
    run([os.path.join(ROOT, "scripts", "deps"), "ccache", "lld"], log)
    cmd = ["cmake", "-S", args.worktree, "-B", args.build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
           "-DTOV_BUILD_PYTHON=OFF"]
    if shutil.which("ccache"):
        cmd.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    if shutil.which("ld.lld"):
        cmd.append("-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld")  # every mutant relinks every test program
    return run(cmd, log) == 0


def build(args, log):
    cmd = ["cmake", "--build", args.build_dir, "-j", str(args.jobs)]
    if args.targets:
        cmd += ["--target"] + args.targets.split(",")
    return run(cmd, log) == 0


def ctest(args, log, select, exclude):
    """One ctest run; returns the failed tests (empty when all passed)."""
    cmd = ["ctest", "--test-dir", args.build_dir, "-j", str(args.jobs), "--timeout", str(args.timeout),
           "--stop-on-failure", "--no-tests=ignore"]
    if select:
        cmd += ["-R", select]
    if exclude:
        cmd += ["-E", exclude]
    failed_log = os.path.join(args.build_dir, "Testing", "Temporary", "LastTestsFailed.log")
    if os.path.exists(failed_log):
        os.remove(failed_log)
    rc = run(cmd, log)
    failed = []
    if os.path.exists(failed_log):
        with open(failed_log, encoding="utf-8") as f:
            failed = [line.strip().split(":", 1)[-1] for line in f if line.strip()]
    if rc != 0 and not failed:
        failed = ["ctest"]
    return failed


def suite(args, log):
    """Runs the suite: the quick tests first, the slow ones only when no quick test
    failed (a killed mutant then costs seconds, not minutes). Returns the failed tests."""
    if args.tests:
        return ctest(args, log, args.tests, args.exclude)
    either = "|".join(f"({r})" for r in (args.exclude, args.slow) if r)
    return ctest(args, log, None, either) or (args.slow and ctest(args, log, args.slow, args.exclude)) or []


def stale(m, worktree):
    """Why the mutant cannot be applied, or None."""
    path = os.path.join(worktree, m.file)
    if not os.path.exists(path):
        return "file not found"
    with open(path, encoding="utf-8") as f:
        count = f.read().count(m.old)
    return None if count == 1 else f"original text found {count} times"


def try_mutant(m, args, log):
    why = stale(m, args.worktree)
    if why:
        return "STALE", why
    path = os.path.join(args.worktree, m.file)
    with open(path, "rb") as f:
        original = f.read()
    text = original.decode("utf-8")
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n=== {m.id}: {m.file}: {m.old!r} -> {m.new!r}\n")
    try:
        with open(path, "wb") as f:
            f.write(text.replace(m.old, m.new).encode("utf-8"))
        if not build(args, log):
            return "BUILD-FAIL", ""
        failed = suite(args, log)
        return ("killed", ",".join(failed)) if failed else ("SURVIVED", "")
    finally:
        with open(path, "wb") as f:
            f.write(original)
        if not git_clean(args.worktree, m.file):
            sys.exit(f"mutants: {m.file} differs from the commit after restoring it; check it by hand")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--only", help="comma-separated ids of the mutants to run")
    p.add_argument("--list", action="store_true", help="print the mutants and stop")
    p.add_argument("--worktree", default=ROOT, help="the source tree to mutate (default: this one)")
    p.add_argument("--build-dir", help="incremental build directory (default: WORKTREE/build-mutants)")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, help="parallel build and test jobs")
    p.add_argument("--timeout", type=int, default=300, help="seconds allowed to each test")
    p.add_argument("--exclude", default=DEFAULT_EXCLUDE, help="regex of tests not run (default: the slow, "
                   "path-independent ones; '' runs all)")
    p.add_argument("--slow", default=DEFAULT_SLOW, help="regex of tests run only after every other test passed")
    p.add_argument("--tests", help="regex of the only tests run (to try a new test against a mutant)")
    p.add_argument("--targets", help="comma-separated build targets, built instead of everything (with "
                   "--tests, to try new tests quickly; a test whose program is not rebuilt runs the old code)")
    p.add_argument("--mutants", default=os.path.join(HERE, "mutants.txt"), help="the mutant list")
    args = p.parse_args()
    args.worktree = os.path.abspath(args.worktree)
    args.build_dir = os.path.abspath(args.build_dir or os.path.join(args.worktree, "build-mutants"))

    try:
        mutants = load(args.mutants)
    except ValueError as e:
        sys.exit(f"mutants: {e}")
    if args.only:
        wanted = args.only.split(",")
        unknown = [i for i in wanted if i not in {m.id for m in mutants}]
        if unknown:
            print(f"mutants: unknown ids {unknown}", file=sys.stderr)
            return 2
        mutants = [m for m in mutants if m.id in wanted]

    if args.list:
        for m in mutants:
            state = "STALE" if stale(m, args.worktree) else "ok"
            print(f"{m.id:28} {m.layer:11} {state:5} {m.kind:42} {m.file}: {m.what}")
        return 0

    dirty = sorted({m.file for m in mutants if os.path.exists(os.path.join(args.worktree, m.file))
                    and not git_clean(args.worktree, m.file)})
    if dirty:
        print("mutants: commit or stash these files first: " + " ".join(dirty), file=sys.stderr)
        return 2
    os.makedirs(args.build_dir, exist_ok=True)
    log = os.path.join(args.build_dir, "mutants.log")
    open(log, "w").close()
    print(f"log: {log}")
    if not configure(args, log) or not build(args, log):
        print("mutants: the unmutated tree does not build", file=sys.stderr)
        return 2
    if suite(args, log):
        print("mutants: the unmutated tree fails its tests", file=sys.stderr)
        return 2

    start = time.time()
    rows = []
    print(f"{'id':28} {'layer':11} {'result':10} {'seconds':>7}  killed by")
    for m in mutants:
        t0 = time.time()
        result, detail = try_mutant(m, args, log)
        rows.append((m, result))
        print(f"{m.id:28} {m.layer:11} {result:10} {time.time() - t0:7.0f}  {detail}", flush=True)
    build(args, log)  # leave the build directory matching the tree
    counts = {r: sum(1 for _, x in rows if x == r) for r in ("killed", "SURVIVED", "STALE", "BUILD-FAIL")}
    print(f"{len(rows)} mutants: " + ", ".join(f"{n} {r}" for r, n in counts.items()) +
          f"; {time.time() - start:.0f} s")
    return 0 if counts["killed"] == len(rows) else 1


if __name__ == "__main__":
    sys.exit(main())
