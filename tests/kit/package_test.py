#!/usr/bin/env python3
"""scripts/package takes its mods from the one list, and only from it.

  package_test.py SOURCE_DIR BINARY_DIR

In a temporary build folder holding the lists BINARY_DIR's configuration wrote from
cmake/ModList.cmake (generated/mods.txt, generated/mods_with_settings.txt), a stand-in DLL for
every listed mod, a stale mod_stale.dll of a mod no longer listed, and the checker and preview
files: the package holds exactly the listed DLLs and the listed mods' example settings, in the
folder and in the zip. A listed mod without its DLL stops the packaging with a message. Prints
"package: N passed, 0 failed" at the end.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile


def lines(path):
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def fake_build(folder, binary_dir, mods):
    for name in ("mods.txt", "mods_with_settings.txt"):
        os.makedirs(os.path.join(folder, "generated"), exist_ok=True)
        shutil.copy(os.path.join(binary_dir, "generated", name), os.path.join(folder, "generated"))
    os.makedirs(os.path.join(folder, "bin"))
    for name in ["mod_%s.dll" % m for m in mods] + ["mod_stale.dll", "vornik-check.exe"]:
        with open(os.path.join(folder, "bin", name), "wb") as f:
            f.write(b"MZ stand-in of " + name.encode())
    preview = os.path.join(folder, "package", "preview")
    os.makedirs(preview)
    for name in ("scene.scn", "font.ttf", "font-licence.txt"):
        with open(os.path.join(preview, name), "w") as f:
            f.write(name + "\n")


def main():
    if len(sys.argv) != 3:
        print("usage: package_test.py SOURCE_DIR BINARY_DIR", file=sys.stderr)
        return 2
    source, binary_dir = (os.path.abspath(a) for a in sys.argv[1:])
    mods = lines(os.path.join(binary_dir, "generated", "mods.txt"))
    with_settings = lines(os.path.join(binary_dir, "generated", "mods_with_settings.txt"))
    with open(os.path.join(source, "package", "VERSION")) as f:
        version = f.readline().strip()
    passed = failed = 0

    def report(what, problems):
        nonlocal passed, failed
        print(("FAILED %s: %s" % (what, "; ".join(problems))) if problems else "ok " + what)
        passed, failed = passed + (not problems), failed + bool(problems)

    work = tempfile.mkdtemp(prefix="package-test-")
    try:
        build, dist = os.path.join(work, "build"), os.path.join(work, "dist")
        fake_build(build, binary_dir, mods)
        done = subprocess.run([os.path.join(source, "scripts", "package"), build, dist],
                              capture_output=True, text=True)
        problems = [] if done.returncode == 0 else ["exit %d: %s" % (done.returncode, done.stderr)]
        stage = os.path.join(dist, "vornik-mods")
        wanted = sorted("mod_%s.dll" % m for m in mods)
        if not problems:
            got = sorted(os.listdir(os.path.join(stage, "mods")))
            if got != wanted:
                problems.append("the folder's mods/ holds %s, not %s" % (got, wanted))
            settings = sorted(os.listdir(os.path.join(stage, "settings")))
            if settings != sorted("vornik.mod.%s.cfg" % m for m in with_settings):
                problems.append("settings/ holds %s" % settings)
            with zipfile.ZipFile(os.path.join(dist, "vornik-mods-%s.zip" % version)) as packed:
                zipped = sorted(os.path.basename(n) for n in packed.namelist()
                                if n.startswith("vornik-mods/mods/") and not n.endswith("/"))
            if zipped != wanted:
                problems.append("the zip's mods/ holds %s" % zipped)
        report("the package holds the %d listed mods, and not the stale DLL" % len(mods), problems)

        os.remove(os.path.join(build, "bin", "mod_%s.dll" % mods[-1]))
        done = subprocess.run([os.path.join(source, "scripts", "package"), build, dist],
                              capture_output=True, text=True)
        said = "mod_%s.dll is missing" % mods[-1]
        report("a listed mod without its DLL stops the packaging",
               [] if done.returncode != 0 and said in done.stderr else
               ["exit %d, said %r" % (done.returncode, done.stderr.strip())])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("package: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
