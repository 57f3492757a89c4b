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

SKIPPED = {"build", "dist", ".git"}



def free_address(source):
    """An address of the code part with no routine of hostsim's table near it (the tree may
    hold mods made with the kit already)."""
    with open(os.path.join(source, "hostsim/include/hostsim/addresses.h")) as f:
        taken = [int(v, 16) for v in re.findall(r"= (0x[0-9A-Fa-f]+);", f.read())]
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
     "the hooks of mod_enemy, mod_power and mod_title overwrite at DrawNameplate"),
    ("an address inside the bytes mod_clock's hook overwrites",
     ["fresh", "--routine", "0x50AF53", "--convention", "cdecl", "--args", "1"],
     "mod_clock's hook overwrites at ServerTimeUpdate"),
    ("a stub that would run into the next routine's",
     ["fresh", "--routine", "0x40CE88", "--convention", "cdecl", "--args", "1"],
     "overlap the stub of FindItemRecord"),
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
    ("a folder that exists", ["stray", "--routine", FREE, "--convention", "cdecl",
                              "--args", "1"], "the folder mods/stray exists"),
    ("a setting of no kind", ["fresh", "--routine", FREE, "--convention", "cdecl",
                              "--args", "1", "--settings", "speed=fast:1"], "none of switch"),
    ("a switch default that is no switch", ["fresh", "--routine", FREE, "--convention",
                                            "cdecl", "--args", "1", "--settings",
                                            "on=switch:maybe"], "a switch's default"),
    ("a key given twice", ["fresh", "--routine", FREE, "--convention", "cdecl", "--args",
                           "1", "--settings", "a=decimal:1", "a=hex:2"], "given twice"),
    # After "first" is laid out at 0x4A5B20:
    ("the name of the mod laid out first", ["first", "--routine", FREE_LATER, "--convention",
                                            "cdecl", "--args", "1"], "already used"),
    ("the address of the mod laid out first", ["second", "--routine", FREE,
                                               "--convention", "cdecl", "--args", "1"],
     "already used"),
    ("inside the bytes the first mod's hook overwrites",
     ["second", "--routine", FREE_PLUS_1, "--convention", "cdecl", "--args", "1"],
     "mod_first's hook overwrites at FirstRoutine"),
]
FIRST = ["first", "--routine", FREE, "--convention", "stdcall", "--args", "2"]


def forms_agree(source):
    """The generator's instruction lengths of each prologue form (what it takes a hook to
    overwrite) cover exactly the bytes hostsim's form has: "" or what differs."""
    with open(os.path.join(source, "hostsim/src/stubs.cpp")) as f:
        stubs = f.read()
    names = re.search(r"enum Form : int \{(.*?)\};", stubs, re.S).group(1)
    names = [n.strip() for n in names.split(",") if n.strip()]
    bodies = re.findall(r'\{"[^"]*",\s*\{([^}]*)\}\}', stubs)
    namespace = {"__file__": os.path.join(source, "scripts/new-mod"), "__name__": "new_mod"}
    with open(os.path.join(source, "scripts/new-mod")) as f:
        exec(compile(f.read(), "new-mod", "exec"), namespace)
    table = namespace["PROLOGUE_FORMS"]
    if len(names) != len(bodies) or set(names) != set(table):
        return "forms %s in hostsim, %s in the generator" % (names, sorted(table))
    for name, body in zip(names, bodies):
        size = len([b for b in body.split(",") if b.strip()])
        if sum(table[name]) != size:
            return "%s: %d bytes in hostsim, %d in the generator" % (name, size, sum(table[name]))
    return ""


def snapshot(root):
    files = {}
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED or folder != root]
        for name in names + dirs:
            path = os.path.join(folder, name)
            if os.path.isdir(path):
                files[os.path.relpath(path, root) + "/"] = b""
            else:
                with open(path, "rb") as f:
                    files[os.path.relpath(path, root)] = f.read()
    return files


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
        shutil.copytree(source, tree, ignore=lambda folder, names: [
            n for n in names if folder == source and n in SKIPPED])
        os.makedirs(os.path.join(tree, "mods", "stray"))
        free = free_address(tree)
        laid_first = False
        differs = forms_agree(tree)
        if differs:
            print("FAILED the prologue forms: " + differs)
            failed += 1
        else:
            print("ok the prologue forms: the generator's lengths match hostsim's forms")
            passed += 1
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
                changed = sorted(set(after) ^ set(before) |
                                 {p for p in before if p in after and after[p] != before[p]})
                problems.append("changed " + ", ".join(changed))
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
