#!/usr/bin/env python3
"""Checks the built mods as a player's loader would see them.

linux: each mod_<name>.so exports exactly GetModInformation, Start and Stop, and leaves
undefined only C/C++ runtime symbols and the Windows calls the host process provides.
windows: each mod_<name>.dll is PE32 for i386, exports exactly the three undecorated names,
imports only system DLLs and takes its C runtime from msvcrt.dll, as the game does; its link
map (--maps) shows no member of winpthreads or of libgcc_eh (the unwinder) linked in: a DLL
creates no thread, and every throw in it aborts where it happens.
The programs named after "--" (vornik-check) ship in the package too: on windows each .exe is
PE32 for i386 and imports only system DLLs, so it runs on a plain Windows machine; on linux
each is an ELF32 i386 executable.
"""
import re
import subprocess
import sys

EXPORTS = {"GetModInformation", "Start", "Stop"}
WINDOWS_CALLS = {"GetCurrentThread", "GetTickCount64", "ShellExecuteA"}
RUNTIME_PREFIXES = ("_Z", "__cxa_", "__gxx_", "_Unwind_", "__stack_chk_", "__gmon_start__",
                    "_ITM_", "__tls_get_addr", "__libc_", "__errno_location", "__isoc99_",
                    "__ctype_", "__assert_fail", "__dso_handle", "__x86.", "_GLOBAL_OFFSET_TABLE_")
# Symbols of libc/libm/libstdc++/libgcc: anything versioned with GLIBC_, GLIBCXX_, CXXABI_, GCC_.
RUNTIME_VERSIONS = ("GLIBC_", "GLIBCXX_", "CXXABI_", "GCC_")
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "shell32.dll"}
# Archive members a mod's DLL must not carry (a link map lists each member taken at the start
# of a line).
UNWANTED_MEMBERS = re.compile(r"^\S*/lib(?:(?:win)?pthread|gcc_eh)\.a\([^)]*\)", re.M)


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def check_so(path):
    errors = []
    out = run("readelf", "--dyn-syms", "-W", path)
    exported, undefined = set(), []
    for line in out.splitlines():
        cols = line.split()
        if len(cols) < 8 or not cols[0].rstrip(":").isdigit():
            continue
        ndx, name = cols[6], cols[7]
        bind = cols[4]
        if not name or cols[3] in ("FILE", "SECTION"):
            continue
        if ndx == "UND":
            undefined.append(name)
        elif bind in ("GLOBAL", "WEAK"):
            exported.add(name.split("@")[0])
    if exported != EXPORTS:
        errors.append(f"exports {sorted(exported)}, expected {sorted(EXPORTS)}")
    for sym in undefined:
        base = sym.split("@")[0]
        if base in WINDOWS_CALLS:
            continue
        if "@" in sym and sym.split("@")[-1].lstrip("@").startswith(RUNTIME_VERSIONS):
            continue
        if base.startswith(RUNTIME_PREFIXES):
            continue
        errors.append(f"unexpected undefined symbol {sym}")
    header = run("readelf", "-h", path)
    if "ELF32" not in header or "Intel 80386" not in header:
        errors.append("not an ELF32 i386 shared object")
    return errors


def check_dll(path, objdump):
    errors = []
    out = run(objdump, "-p", path)
    if not re.search(r"file format pei-i386", out):
        errors.append("not PE32 i386")
    imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}
    for dll in imports - SYSTEM_DLLS:
        errors.append(f"imports non-system DLL {dll}")
    exports = set()
    in_table = False
    for line in out.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
            continue
        if in_table:
            m = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if not m:
                break
            exports.add(m.group(1))
    if exports != EXPORTS:
        errors.append(f"exports {sorted(exports)}, expected {sorted(EXPORTS)}")
    if "msvcrt.dll" not in imports:
        errors.append("takes no C runtime from msvcrt.dll")
    return errors, imports


def check_link_map(path):
    try:
        with open(path, errors="replace") as text:
            members = UNWANTED_MEMBERS.findall(text.read())
    except OSError:
        return [f"no link map {path}"]
    return [f"links {m.rsplit('/', 1)[-1]}" for m in sorted(set(members))]


def check_program(platform, bindir, name):
    if platform == "linux":
        path = f"{bindir}/{name}"
        header = run("readelf", "-h", path)
        errors = [] if "ELF32" in header and "Intel 80386" in header else ["not an ELF32 i386 program"]
        return path, errors, ""
    path = f"{bindir}/{name}.exe"
    out = run("i686-w64-mingw32-objdump", "-p", path)
    errors = [] if re.search(r"file format pei-i386", out) else ["not PE32 i386"]
    imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}
    for dll in sorted(imports - SYSTEM_DLLS):
        errors.append(f"imports non-system DLL {dll}")
    return path, errors, " imports " + ", ".join(sorted(imports))


def main():
    platform, bindir, *names = sys.argv[1:]
    mapdir = None
    if names[:1] == ["--maps"]:
        mapdir, names = names[1], names[2:]
    mods, programs = names, []
    if "--" in names:
        split = names.index("--")
        mods, programs = names[:split], names[split + 1:]
    failed = 0
    for program in programs:
        path, errors, detail = check_program(platform, bindir, program)
        print(f"{'FAIL' if errors else 'ok'} {path}{detail}")
        for e in errors:
            print(f"  {e}")
        failed += bool(errors)
    for mod in mods:
        if platform == "linux":
            path = f"{bindir}/{mod}.so"
            errors = check_so(path)
            detail = ""
        else:
            path = f"{bindir}/{mod}.dll"
            errors, imports = check_dll(path, "i686-w64-mingw32-objdump")
            if mapdir:
                errors += check_link_map(f"{mapdir}/{mod}.map")
            detail = " imports " + ", ".join(sorted(imports))
        status = "FAIL" if errors else "ok"
        print(f"{status} {path}{detail}")
        for e in errors:
            print(f"  {e}")
        failed += bool(errors)
    print(f"artifacts: {len(mods) + len(programs) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
