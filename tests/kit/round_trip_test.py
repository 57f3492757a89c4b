#!/usr/bin/env python3
"""scripts/remove-mod takes out exactly what scripts/new-mod put in, and the kit's other
promises about the tree.

  round_trip_test.py SOURCE_DIR

In a temporary copy of the source tree: a mod laid out and removed leaves every file byte for
byte as before; so do two mods removed in either order; remove-mod refuses a mod new-mod did
not make and changes nothing; a write that fails half-way through new-mod puts back what was
written; --free-addresses lists only bytes no stub takes, where a routine can be laid out;
the README and the docs name the code part the routine table has. Prints
"round trip: N passed, 0 failed" at the end.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the tree it compares
from tree_files import copy, differences, snapshot  # noqa: E402

DOCS = ("README.md", "docs/architecture.md", "docs/new-mod.md")

ALPHA = ["alpha", "--routine", "0x5E0000", "--convention", "stdcall", "--args", "2",
         "--author", "Mira Hale", "--version", "0.3", "--settings", "on=switch:1",
         "count=decimal:12", "mask=hex:FF00", "maps=list:North,,South", "label=text:Nord"]
BETA = ["beta", "--routine", "0x5E1000", "--convention", "cdecl", "--args", "0"]


def kit(tree, command, args):
    return subprocess.run([sys.executable, os.path.join(tree, "scripts", command)] + args,
                          cwd=tree, capture_output=True, text=True)


class Cases:
    def __init__(self):
        self.passed = self.failed = 0

    def report(self, what, problems, said=""):
        if problems:
            print("FAILED %s: %s" % (what, "; ".join(problems)))
            self.failed += 1
        else:
            print("ok %s%s" % (what, (": " + said) if said else ""))
            self.passed += 1


def round_trips(tree, cases):
    start = snapshot(tree)
    for what, steps in [
            ("one mod laid out and removed", [("new-mod", ALPHA), ("remove-mod", ["alpha"])]),
            ("two mods removed in the order they were made",
             [("new-mod", ALPHA), ("new-mod", BETA), ("remove-mod", ["alpha"]),
              ("remove-mod", ["beta"])]),
            ("two mods removed the other way round",
             [("new-mod", ALPHA), ("new-mod", BETA), ("remove-mod", ["beta"]),
              ("remove-mod", ["alpha"])])]:
        problems = []
        for command, args in steps:
            done = kit(tree, command, args)
            if done.returncode != 0:
                problems.append("%s %s: exit %d, %s" % (command, args[0], done.returncode,
                                                        done.stderr.strip()))
                break
        changed = differences(start, snapshot(tree))
        if changed:
            problems.append("left " + ", ".join(changed[:8]))
        cases.report(what, problems)
        if changed:  # the cases after it start from the tree as it was
            shutil.rmtree(tree)
            return False
    return True


def refusals(tree, cases):
    kit(tree, "new-mod", BETA)
    for what, args, words in [
            ("remove-mod of a mod new-mod did not make", ["clock"], "not made with scripts/new-mod"),
            ("remove-mod of no mod", ["nothing"], "not made with scripts/new-mod"),
            ("remove-mod of no valid name", ["../beta"], "no valid mod name")]:
        before = snapshot(tree)
        done = kit(tree, "remove-mod", args)
        problems = []
        if done.returncode != 1 or "refused, nothing changed" not in done.stderr or \
                words not in done.stderr:
            problems.append("exit %d, said %r" % (done.returncode, done.stderr.strip()))
        changed = differences(before, snapshot(tree))
        if changed:
            problems.append("changed " + ", ".join(changed))
        cases.report(what, problems, done.stderr.strip())
    kit(tree, "remove-mod", ["beta"])


def failed_write(tree, cases):
    """The last file new-mod puts in place (the routine table, after the new files and the other
    two edited ones) fails to go there: everything goes back."""
    before = snapshot(tree)
    program = """
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, "scripts")
from modkit import new_mod
real, calls = os.replace, []
def failing(source, target):
    calls.append(target)
    if target.endswith("routines.table") and len([c for c in calls if c == target]) == 1:
        raise OSError("no room left on the device (on purpose)")
    real(source, target)
os.replace = failing
sys.exit(new_mod.main(sys.argv[1:]))
"""
    done = subprocess.run([sys.executable, "-c", program] + ALPHA, cwd=tree,
                          capture_output=True, text=True)
    problems = []
    if done.returncode != 1 or "failed, nothing changed: no room left" not in done.stderr:
        problems.append("exit %d, said %r" % (done.returncode, done.stderr.strip()))
    changed = differences(before, snapshot(tree))
    if changed:
        problems.append("left " + ", ".join(changed[:8]))
    cases.report("a write failing half-way through new-mod", problems, done.stderr.strip())


def free_addresses(tree, cases):
    done = kit(tree, "new-mod", ["--free-addresses"])
    ranges = [(int(a, 16), int(b, 16))
              for a, b in re.findall(r"^  \[(0x[0-9A-F]+), (0x[0-9A-F]+)\)", done.stdout, re.M)]
    with open(os.path.join(tree, "hostsim/routines.table")) as f:
        table = f.read()
    code = re.search(r"^code-part +(0x[0-9A-F]+) +(0x[0-9A-F]+)$", table, re.M)
    begin, end = int(code.group(1), 16), int(code.group(2), 16)
    routines = [int(a, 16) for a in re.findall(r"^(0x[0-9A-F]+) +[A-Z]", table, re.M)]
    problems = []
    if done.returncode != 0 or not ranges:
        problems.append("exit %d, %r" % (done.returncode, done.stdout + done.stderr))
    for low, high in ranges:
        if low < begin or high > end or low >= high:
            problems.append("[0x%X, 0x%X) is not inside the code part" % (low, high))
        if any(low <= r < high for r in routines):
            problems.append("[0x%X, 0x%X) holds a routine of the table" % (low, high))
    # Laid out at the first free byte of a range that is roomy enough: taken; one byte before
    # a range (the last byte of a stub): refused.
    for low, high in [r for r in ranges if r[1] - r[0] >= 32][:3] + ranges[-1:]:
        laid = kit(tree, "new-mod", ["probe", "--routine", "0x%X" % low, "--convention", "cdecl",
                                     "--args", "0", "--dry-run"])
        if laid.returncode != 0:
            problems.append("0x%X, free, was refused: %s" % (low, laid.stderr.strip()))
        if low > begin:
            inside = kit(tree, "new-mod", ["probe", "--routine", "0x%X" % (low - 1),
                                           "--convention", "cdecl", "--args", "0", "--dry-run"])
            if inside.returncode != 1:
                problems.append("0x%X, the last byte of a stub, was taken" % (low - 1))
    cases.report("the free ranges", problems, "%d ranges" % len(ranges))
    named = "[0x%X, 0x%X)" % (begin, end)
    missing = [doc for doc in DOCS if named not in open(os.path.join(tree, doc)).read()]
    cases.report("the docs name the code part %s" % named,
                 ["not named in " + ", ".join(missing)] if missing else [])


def main():
    if len(sys.argv) != 2:
        print("usage: round_trip_test.py SOURCE_DIR", file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="new-mod-round-trip-")
    cases = Cases()
    try:
        tree = os.path.join(work, "tree")
        copy(source, tree)
        if round_trips(tree, cases):
            refusals(tree, cases)
            failed_write(tree, cases)
            free_addresses(tree, cases)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("round trip: %d passed, %d failed" % (cases.passed, cases.failed))
    return 1 if cases.failed else 0


if __name__ == "__main__":
    sys.exit(main())
