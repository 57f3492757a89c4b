#!/usr/bin/env python3
"""Checks that every mod of cmake/ModList.cmake is wired into everything a mod must be in.

  check_wiring.py SOURCE_DIR

For each mod: its folder builds it (mods_add_mod), its suite loads it the real way
(mods_add_mod_test), the package carries its README section and, where it reads a settings
file, its example file; and the suites over all mods check it: the seven by checks of their
own (the reliability scenario, the live-thread cases, the lifecycle table, the benchmarks'
paths), a mod made with scripts/new-mod through the words routine laid out for it in hostsim's
routine table, which its own host constants name, and its own tests/mods/<mod>/host_calls.txt.
No folder under mods/ is left out of the list, and a
mod whose definition has a settings step is listed as one with settings. Prints one line per
fault and, when there is none, "wiring: N mods, each wired into every suite".
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing left in the tree it reads
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts"))
from modkit import tree  # noqa: E402  the kit's reader of the mod list and the tables


def read(root, path):
    try:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def main():
    if len(sys.argv) != 2:
        print("usage: check_wiring.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = sys.argv[1]
    tree.ROOT = os.path.abspath(root)
    faults = []
    try:
        listed = tree.mod_list_block()[1]
        words_routines = {row["mod"]: row for row in tree.routines() if row["driver"] == "words"}
        registered = [fields[0] for _, fields in tree.registry_rows()]
    except tree.Refusal as unreadable:
        print("wiring: %s" % unreadable)
        return 1
    mods = [name for _, name, _ in listed]
    settings_mods = [name for _, name, settings in listed if settings]
    hand_wired = {
        "tests/reliability/scenario.cpp": r'return "{}";',
        "tests/live/live_threads_test.cpp": r'\{{"{}", \{{Group::',
        "tests/mods/lifecycle/lifecycle_test.cpp": r'\{{"{}", "vornik\.mod\.{}"',
        # a per-frame path, or (a mod whose routine is no per-frame one) its reader's time
        "bench/mods/path_cost.cpp or bench/mods/reader_time.cpp":
            r'\{{"{}"[,}}]|"{}",',
    }
    readme = os.listdir(os.path.join(root, "package/readme"))

    for mod in mods:
        def fault(what):
            faults.append("mod_%s: %s" % (mod, what))

        cmake = read(root, "mods/%s/CMakeLists.txt" % mod) or ""
        if not re.search(r"mods_add_mod\(%s\b" % mod, cmake):
            fault("mods/%s/CMakeLists.txt does not build it with mods_add_mod" % mod)
        tests = read(root, "tests/mods/%s/CMakeLists.txt" % mod) or ""
        if not re.search(r"mods_add_mod_test\([^)]*\bMODS\b[^)]*\b%s\b" % mod, tests, re.S):
            fault("tests/mods/%s/CMakeLists.txt registers no suite with mods_add_mod_test "
                  "MODS %s" % (mod, mod))
        if not any(re.fullmatch(r"\d\d-%s\.txt" % mod, name) for name in readme):
            fault("package/readme has no NN-%s.txt for the player" % mod)

        sources = "".join(read(root, "mods/%s/%s" % (mod, name)) or ""
                          for name in sorted(os.listdir(os.path.join(root, "mods", mod)))
                          if name.endswith(".cpp")) if os.path.isdir(
                              os.path.join(root, "mods", mod)) else ""
        definition = re.search(r"modframe::kThisMod\s*=\s*modframe::DefineMod\((.*?)\);",
                               sources, re.S)
        arguments = re.sub(r"//[^\n]*", "", definition.group(1)).split(",") if definition else []
        steps = len(arguments) == 6 and arguments[3].strip() != "nullptr"
        if not definition:
            fault("no definition modframe::kThisMod = modframe::DefineMod(...) in mods/%s" % mod)
        if steps and mod not in settings_mods:
            fault("its definition has a settings step, but MODS_WITH_SETTINGS does not list it")
        if mod in settings_mods:
            if not steps:
                fault("MODS_WITH_SETTINGS lists it, but its definition has no settings step")
            if read(root, "package/settings/vornik.mod.%s.cfg" % mod) is None:
                fault("package/settings has no example vornik.mod.%s.cfg" % mod)
            declared = re.search(r"modframe::DeclareKeyValueFile",
                                 read(root, "mods/%s/%s_settings.h" % (mod, mod)) or "")
            if declared and mod not in registered:
                fault("its key=value file is declared, but %s does not register it with "
                      "vornik-check" % tree.REGISTRY)

        kit = words_routines.get(mod)
        if kit:
            host = read(root, "mods/%s/host_%s.h" % (mod, mod)) or ""
            named = [int(value, 16) for value in re.findall(r"= (0x[0-9A-Fa-f]+);", host)]
            if kit["address"] not in named:
                fault("the routine table's %s is not an address of mods/%s/host_%s.h"
                      % (kit["name"], mod, mod))
            if read(root, "tests/mods/%s/host_calls.txt" % mod) is None:
                fault("tests/mods/%s/host_calls.txt does not say what the host gets in the "
                      "suites over all mods" % mod)
        else:
            for path, pattern in hand_wired.items():
                text = "".join(read(root, p) or "" for p in path.split(" or "))
                if not re.search(pattern.format(re.escape(mod), re.escape(mod)), text):
                    fault("neither a words routine of %s nor checked by %s"
                          % (tree.ROUTINE_TABLE, path))

    for folder in sorted(os.listdir(os.path.join(root, "mods"))):
        if os.path.isdir(os.path.join(root, "mods", folder)) and folder not in mods:
            faults.append("mods/%s is no mod of cmake/ModList.cmake: it is not built" % folder)
    for mod in settings_mods:
        if mod not in mods:
            faults.append("MODS_WITH_SETTINGS names %s, which MODS_ALL does not" % mod)

    for line in faults:
        print(line)
    if faults:
        print("wiring: %d faults" % len(faults))
        return 1
    print("wiring: %d mods, each wired into every suite" % len(mods))
    return 0


if __name__ == "__main__":
    sys.exit(main())
