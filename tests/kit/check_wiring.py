#!/usr/bin/env python3
"""Checks that every mod of cmake/ModList.cmake is wired into everything a mod must be in.

  check_wiring.py SOURCE_DIR

For each mod: its folder builds it (mods_add_mod), its suite loads it the real way
(mods_add_mod_test), the package carries its README section and, where it reads a settings
file, its example file; and the suites over all mods check it: the seven by checks of their
own (the reliability scenario, the live-thread cases, the lifecycle table, the benchmarks'
paths), a mod made with scripts/new-mod through the routine laid out for it in hostsim's kit
table, which its own host constants name. No folder under mods/ is left out of the list, and a
mod whose definition has a settings step is listed as one with settings. Prints one line per
fault and, when there is none, "wiring: N mods, each wired into every suite".
"""
import os
import re
import sys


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
    faults = []
    mod_list = read(root, "cmake/ModList.cmake") or ""
    listed = re.search(r"^set\(MODS_ALL ([^)]*)\)", mod_list, re.M)
    with_settings = re.search(r"^set\(MODS_WITH_SETTINGS ([^)]*)\)", mod_list, re.M)
    if not listed or not with_settings:
        print("cmake/ModList.cmake: no MODS_ALL or MODS_WITH_SETTINGS list")
        return 1
    mods = listed.group(1).split()
    settings_mods = with_settings.group(1).split()

    kit_table = read(root, "hostsim/src/kit.cpp") or ""
    addresses = dict(re.findall(r"std::uintptr_t (k\w+) = (0x[0-9A-Fa-f]+);",
                                read(root, "hostsim/include/hostsim/addresses.h") or ""))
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
        definition = re.search(r"modframe::kThisMod = \{(.*?)\};", sources, re.S)
        steps = definition and "nullptr" not in definition.group(1).split(",")[2]
        if steps and mod not in settings_mods:
            fault("its definition has a settings step, but MODS_WITH_SETTINGS does not list it")
        if mod in settings_mods:
            if not steps:
                fault("MODS_WITH_SETTINGS lists it, but its definition has no settings step")
            if read(root, "package/settings/vornik.mod.%s.cfg" % mod) is None:
                fault("package/settings has no example vornik.mod.%s.cfg" % mod)
            declared = re.search(r"modframe::DeclareKeyValueFile",
                                 read(root, "mods/%s/%s_settings.h" % (mod, mod)) or "")
            registry = re.search(r"^set\(check_key_value_files\n(.*?)\)",
                                 read(root, "check/CMakeLists.txt") or "", re.M | re.S)
            if declared and registry and not re.search(r'"%s ' % mod, registry.group(1)):
                fault("its key=value file is declared, but check/CMakeLists.txt's "
                      "check_key_value_files does not register it with vornik-check")

        kit = re.search(r'\{"%s", Routine::k(\w+), addr::k(\w+),' % mod, kit_table)
        if kit:
            address = addresses.get("k" + kit.group(2))
            host = read(root, "mods/%s/host_%s.h" % (mod, mod)) or ""
            named = [value for value in re.findall(r"= (0x[0-9A-Fa-f]+);", host)]
            if address is None or int(address, 16) not in [int(v, 16) for v in named]:
                fault("the kit table's routine %s is not an address of mods/%s/host_%s.h"
                      % (kit.group(1), mod, mod))
        else:
            for path, pattern in hand_wired.items():
                text = "".join(read(root, p) or "" for p in path.split(" or "))
                if not re.search(pattern.format(re.escape(mod), re.escape(mod)), text):
                    fault("neither in hostsim's kit table (hostsim/src/kit.cpp) nor checked by "
                          "%s" % path)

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
