#!/usr/bin/env python3
"""scripts/new-mod refuses what it must, and then changes nothing.

  refusal_test.py SOURCE_DIR

In a temporary copy of the source tree: each refused command exits 1, names its reason, and
leaves every file of the copy as it was (nothing written, nothing created). A mod laid out
first makes its own name and address taken for the cases after it. Prints
"refusals: N passed, 0 failed" at the end.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the tree it compares
from tree_files import copy, differences, snapshot  # noqa: E402

def free_address(source):
    """An address of the code part with no routine of hostsim's table near it (the tree may
    hold mods made with the kit already)."""
    with open(os.path.join(source, "hostsim/routines.table")) as f:
        taken = [int(v, 16) for v in re.findall(r"^(0x[0-9A-Fa-f]+) ", f.read(), re.M)]
    address = 0x5E0000
    while any(address - 0x40 <= t < address + 0x200 for t in taken):
        address += 0x200
    return address


FREE, FREE_PLUS_1, FREE_LATER = "FREE", "FREE+1", "FREE+0x100"
# (what, arguments, the words the message must hold)
CASES = [
    ("a name already used", ["clock", "--routine", FREE, "--convention", "cdecl",
                             "--args", "1"], "already used"),
    ("an address already used (DrawNameplate)", ["fresh", "--routine", "0x470690",
                                                 "--convention", "thiscall", "--args", "1"],
     "already used"),
    ("the address of a routine the mods call without hooking it (SetLabelCaption)",
     ["fresh", "--routine", "0x42B1A0", "--convention", "thiscall", "--args", "1"],
     "already used"),
    ("an address inside the bytes the nameplate hooks overwrite",
     ["fresh", "--routine", "0x470692", "--convention", "thiscall", "--args", "1"],
     "the bytes a hook at DrawNameplate overwrites (0x470690 to 0x470694)"),
    ("an address inside the bytes mod_clock's hook overwrites",
     ["fresh", "--routine", "0x50AF53", "--convention", "cdecl", "--args", "1"],
     "the bytes a hook at ServerTimeUpdate overwrites"),
    ("a stub that would run into the next routine's",
     ["fresh", "--routine", "0x40CE88", "--convention", "cdecl", "--args", "1"],
     "would overlap FindItemRecord"),
    ("an address inside a stub past the bytes a hook overwrites",
     ["fresh", "--routine", "0x470699", "--convention", "thiscall", "--args", "1"],
     "inside the stub of DrawNameplate"),
    ("the prologue helper's address", ["fresh", "--routine", "0x5FEFF8", "--convention", "cdecl",
                                       "--args", "1"], "would overlap the prologue helper"),
    ("an address outside the code part", ["fresh", "--routine", "0x600710", "--convention",
                                          "cdecl", "--args", "1"], "outside the host's code"),
    ("a name that starts with a digit", ["9lives", "--routine", FREE, "--convention",
                                         "cdecl", "--args", "1"], "no valid mod name"),
    ("a name with a dash", ["my-mod", "--routine", FREE, "--convention", "cdecl",
                            "--args", "1"], "no valid mod name"),
    ("a keyword as the name", ["class", "--routine", FREE, "--convention", "cdecl",
                               "--args", "1"], "no valid mod name"),
    ("a name with a path in it", ["../x", "--routine", FREE, "--convention", "cdecl",
                                  "--args", "1"], "no valid mod name"),
    ("a name ending in an underscore", ["zeta_", "--routine", FREE, "--convention", "cdecl",
                                        "--args", "1"], "single underscores"),
    ("a name with a doubled underscore", ["ze__ta", "--routine", FREE, "--convention", "cdecl",
                                          "--args", "1"], "single underscores"),
    ("an unknown convention", ["fresh", "--routine", FREE, "--convention", "fastcall",
                               "--args", "1"], "'fastcall' is no calling convention"),
    ("no address", ["fresh", "--convention", "cdecl", "--args", "1"], "--routine missing"),
    ("an option new-mod has not", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                   "--args", "1", "--colour", "red"], "unrecognized arguments"),
    ("too many argument words", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                 "--args", "9"], "0 to 8 argument words"),
    ("an author with a quote", ["fresh", "--routine", FREE, "--convention", "cdecl", "--args",
                                "1", "--author", 'Mira "M" Hale'], "the author"),
    ("a version with a space", ["fresh", "--routine", FREE, "--convention", "cdecl", "--args",
                                "1", "--version", "1 beta"], "the version"),
    ("a folder that exists", ["stray", "--routine", FREE, "--convention", "cdecl",
                              "--args", "1"], "the folder mods/stray exists"),
    ("a setting of no kind", ["fresh", "--routine", FREE, "--convention", "cdecl",
                              "--args", "1", "--settings", "speed=fast:1"], "none of switch"),
    ("a switch default that is no switch", ["fresh", "--routine", FREE, "--convention",
                                            "cdecl", "--args", "1", "--settings",
                                            "on=switch:maybe"], "a switch's default"),
    ("a key given twice", ["fresh", "--routine", FREE, "--convention", "cdecl", "--args",
                           "1", "--settings", "a=decimal:1", "a=hex:2"], "given twice"),
    # Defaults the reader would not keep as written: it drops every space, reads 007 as 7,
    # gives no piece for a trailing comma and starts a comment at "//".
    ("a text default with a space", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                     "--args", "1", "--settings", "label=text:North up"],
     "printable ASCII with no space"),
    ("a list default with a space after its comma",
     ["fresh", "--routine", FREE, "--convention", "cdecl", "--args", "1", "--settings",
      "tags=list:a, b"], "printable ASCII with no space"),
    ("a list default ending in a comma", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                          "--args", "1", "--settings", "tags=list:a,b,"],
     "trailing comma"),
    ("a decimal default with a leading zero", ["fresh", "--routine", FREE, "--convention",
                                               "cdecl", "--args", "1", "--settings",
                                               "count=decimal:007"], "without leading zeros"),
    ("a decimal default past 32 bits", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                        "--args", "1", "--settings", "count=decimal:4294967296"],
     "0 to 4294967295"),
    ("a hex default of nine digits", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                      "--args", "1", "--settings", "mask=hex:FFFFFFFFF"],
     "1 to 8 hex digits"),
    ("a text default holding a comment", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                          "--args", "1", "--settings", "link=text:http://x"],
     "'//'"),
    ("a text default with a tab", ["fresh", "--routine", FREE, "--convention", "cdecl",
                                   "--args", "1", "--settings", "label=text:a\tb"],
     "printable ASCII with no space"),
    # After "first" is laid out at 0x4A5B20:
    ("the name of the mod laid out first", ["first", "--routine", FREE_LATER, "--convention",
                                            "cdecl", "--args", "1"], "already used"),
    ("the address of the mod laid out first", ["second", "--routine", FREE,
                                               "--convention", "cdecl", "--args", "1"],
     "already used"),
    ("inside the bytes the first mod's hook overwrites",
     ["second", "--routine", FREE_PLUS_1, "--convention", "cdecl", "--args", "1"],
     "a hook at FirstRoutine overwrites"),
]
FIRST = ["first", "--routine", FREE, "--convention", "stdcall", "--args", "2"]


def run(tree, args, free):
    named = {FREE: free, FREE_PLUS_1: free + 1, FREE_LATER: free + 0x100}
    args = ["0x%X" % named[a] if a in named else a for a in args]
    return subprocess.run([sys.executable, os.path.join(tree, "scripts/new-mod")] + args,
                          cwd=tree, capture_output=True, text=True)


def main():
    if len(sys.argv) != 2:
        print("usage: refusal_test.py SOURCE_DIR", file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="new-mod-refusals-")
    passed = failed = 0
    try:
        tree = os.path.join(work, "tree")
        copy(source, tree)
        os.makedirs(os.path.join(tree, "mods", "stray"))
        free = free_address(tree)
        laid_first = False
        # A dry run checks and lists, and writes nothing.
        before = snapshot(tree)
        dry = run(tree, ["dry", "--routine", FREE, "--convention", "cdecl", "--args", "1",
                         "--settings", "on=switch:1", "--dry-run"], free)
        if dry.returncode != 0 or "nothing written" not in dry.stdout or snapshot(tree) != before:
            print("FAILED a dry run: exit %d, %r" % (dry.returncode, dry.stdout + dry.stderr))
            failed += 1
        else:
            print("ok a dry run: " + dry.stdout.splitlines()[0])
            passed += 1
        for what, args, words in CASES:
            if args[0] in ("first", "second") and not laid_first:
                made = run(tree, FIRST, free)
                if made.returncode != 0:
                    print("FAILED laying out mod_first: " + made.stderr.strip())
                    failed += 1
                    break
                laid_first = True
            before = snapshot(tree)
            result = run(tree, args, free)
            after = snapshot(tree)
            problems = []
            if result.returncode != 1:
                problems.append("exit status %d" % result.returncode)
            if "refused, nothing changed" not in result.stderr or words not in result.stderr:
                problems.append("said %r" % result.stderr.strip())
            if after != before:
                problems.append("changed " + ", ".join(differences(before, after)))
            if problems:
                print("FAILED %s: %s" % (what, "; ".join(problems)))
                failed += 1
            else:
                print("ok %s: %s" % (what, result.stderr.strip()))
                passed += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("refusals: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
