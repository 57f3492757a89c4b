#!/usr/bin/env python3
"""The mod author's kit, from nothing to a tested DLL, the way docs/new-mod.md tells it.

  tests/kit/kit_test.py [--keep]

In a temporary copy of the source tree it runs every command of docs/new-mod.md in order (the
lines "$ command" of its console blocks): the page's mod is laid out with settings, built and
tested on linux32 and win32, run in modsim, its settings checked, and the package built. Then,
before the page's last part (scripts/remove-mod), it breaks the mod's replacement on purpose (it
returns without calling through to the host) and its generated suite must fail on both
targets, and modsim must take full 32-bit words in `call ... args=` and refuse more words than
the routine takes. After the page's removal every source file of the copy is byte for byte as
it was before the page. The copy is removed afterwards (--keep leaves it). The compiler cache makes the copy's builds cheap: CCACHE_BASEDIR is the copy, and
the build folder is left out of the hash. Ends with "kit: ..." on success.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left in the tree it compares
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tree_files import SKIPPED, differences, snapshot  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = "docs/new-mod.md"


def broken(line):
    """The marked call-through line replaced by an answer of 0, the arguments left unused."""
    call = re.search(r"= (g_\w+)\((.*)\);", line)
    if not call:
        return None
    unused = "".join("static_cast<void>(%s); " % arg.strip()
                     for arg in call.group(2).split(",") if arg.strip())
    return "  %sconst std::uint32_t answer = 0;  // broken on purpose: no call through\n" % unused


def page_commands():
    """The page's commands in order, each with the lines shown under it in its block."""
    commands = []
    in_console = False
    with open(os.path.join(ROOT, PAGE), encoding="utf-8") as page:
        for line in page:
            if line.startswith("```"):
                in_console = line.strip() == "```console" and not in_console
                continue
            if not in_console:
                continue
            if line.startswith("$ "):
                commands.append((line[2:].rstrip("\n"), []))
            elif commands and line.strip():
                commands[-1][1].append(line.rstrip("\n"))
    return commands


def copy_tree(target):
    """The tree's files: those git lists in a checkout, else everything but the build output
    (a downloaded archive of the repository, or a machine without git)."""
    listed = None
    if shutil.which("git") and os.path.exists(os.path.join(ROOT, ".git")):
        listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                                capture_output=True, text=True)
    if listed is not None and listed.returncode == 0:
        for path in filter(None, listed.stdout.split("\0")):
            source = os.path.join(ROOT, path)
            if not os.path.isfile(source):
                continue  # deleted in the working tree
            os.makedirs(os.path.dirname(os.path.join(target, path)), exist_ok=True)
            shutil.copy2(source, os.path.join(target, path))
    else:  # not a git checkout: everything but the build output
        shutil.copytree(ROOT, target, dirs_exist_ok=True, ignore=lambda folder, names: [
            n for n in names if folder == ROOT and n in SKIPPED])


def kit_answer(receiver, words):
    """hostsim::KitAnswer."""
    answer = 0x5EED0000 ^ receiver
    for word in words:
        answer = (answer * 31 + word + 1) % 2**32
    return answer


def modsim_words(name, tree, env, log):
    """modsim's `call NAME args=` with words past 16 bits, and with one word too many."""
    routine_words = None
    with open(os.path.join(tree, "hostsim/routines.table")) as table:
        for line in table:
            fields = line.split()
            if len(fields) == 9 and fields[8] == name:
                routine_words = int(fields[3])
    words = [0xFFFFFFFF, 0x80000000, 4000000000][:routine_words]
    scenario = os.path.join(tree, "build", "kit-words.scn")
    with open(scenario, "w") as f:
        f.write("call %s args=%s\n" % (name, ",".join(str(w) if i % 2 else "0x%X" % w
                                                        for i, w in enumerate(words))))
    if run("build/linux32/bin/modsim build/kit-words.scn", tree, env, log) != 0:
        return "modsim refused full 32-bit words in args="
    if "answered 0x%x" % kit_answer(0, words) not in run.output:
        return "modsim's call did not pass the words as written"
    with open(scenario, "w") as f:
        f.write("call %s args=%s\n" % (name, ",".join(["1"] * (routine_words + 1))))
    if run("build/linux32/bin/modsim build/kit-words.scn", tree, env, log) == 0 or \
            "takes %d argument word(s), got %d" % (routine_words, routine_words + 1) \
            not in run.output:
        return "modsim took more words than the routine takes"
    return ""


def environment(tree):
    env = dict(os.environ)
    env.update(CCACHE_BASEDIR=tree, CCACHE_NOHASHDIR="1", CMAKE_C_COMPILER_LAUNCHER="ccache",
               CMAKE_CXX_COMPILER_LAUNCHER="ccache")
    env.pop("CCACHE_STATSLOG", None)
    # The source tree's Wine prefix, where it has one: its persistent wineserver is running
    # already, and a new prefix would cost its set-up first.
    prefix = os.path.join(ROOT, "build/win32/wine-prefix")
    if os.path.isfile(os.path.join(prefix, "system.reg")):
        env.setdefault("MODS_WINEPREFIX", prefix)
    return env


def run(command, tree, env, log, shown=()):
    """Runs the command in the copy; its output goes to the log. Returns its exit status, or
    1 when a line the page shows under it is not in its output."""
    begin = time.time()
    log.write("$ %s\n" % command)
    log.flush()
    result = subprocess.run(["bash", "-c", command], cwd=tree, env=env, capture_output=True,
                            text=True, errors="replace")
    output = result.stdout + result.stderr
    log.write(output)
    log.flush()
    took = time.time() - begin
    print("%s  (%.0f s, exit %d)" % (command, took, result.returncode), flush=True)
    status = result.returncode
    lines = output.splitlines()
    for expected in shown:
        if status == 0 and expected not in lines:
            print("kit: the output lacks the line the page shows: %r" % expected)
            status = 1
    run.output = output
    return status


def main():
    keep = sys.argv[1:] == ["--keep"]
    commands = page_commands()
    made = [c for c, _ in commands if c.startswith("scripts/new-mod ")]
    if not made:
        print("kit: %s has no scripts/new-mod command" % PAGE)
        return 1
    name = made[0].split()[1]
    work = tempfile.mkdtemp(prefix="new-mod-kit-")
    tree = os.path.join(work, "tree")
    log_path = os.path.join(work, "commands.log")
    status = 1
    removal = [i for i, (c, _) in enumerate(commands) if c.startswith("scripts/remove-mod ")]
    if not removal:
        print("kit: %s does not end by removing its mod (scripts/remove-mod)" % PAGE)
        return 1
    try:
        copy_tree(tree)
        before_page = snapshot(tree)
        env = environment(tree)
        with open(log_path, "w") as log:
            for command, shown in commands[:removal[0]]:
                if run(command, tree, env, log, shown) != 0:
                    print("kit: FAILED: the page's command failed: %s" % command)
                    return 1
            wrong = modsim_words(name, tree, env, log)
            if wrong:
                print("kit: FAILED: " + wrong)
                return 1

            source = os.path.join(tree, "mods", name, name + ".cpp")
            with open(source, encoding="utf-8") as f:
                lines = f.readlines()
            through = [i for i, line in enumerate(lines) if "new-mod: call through" in line]
            if len(through) != 1 or broken(lines[through[0]]) is None:
                print("kit: FAILED: mods/%s/%s.cpp has no one line marked 'new-mod: call "
                      "through'" % (name, name))
                return 1
            lines[through[0]] = broken(lines[through[0]])
            with open(source, "w", encoding="utf-8") as f:
                f.writelines(lines)
            for preset in ("linux32", "win32"):
                build = "cmake --build --preset %s --target %s_mod_tests" % (preset, name)
                if run(build, tree, env, log) != 0:
                    print("kit: FAILED: the broken replacement does not build on " + preset)
                    return 1
                test = "ctest --preset %s -R '^%s_mod_tests$'" % (preset, name)
                if run(test, tree, env, log) == 0:
                    print("kit: FAILED: the suite passed with the replacement broken on " + preset)
                    return 1
                output = run.output
                if "FAILED  ] %sTest.TheReplacementCallsThroughWithWhatTheGameGave" % (
                        name[:1].upper() + re.sub(r"_(\w)", lambda m: m.group(1).upper(),
                                                  name[1:])) not in output:
                    print("kit: FAILED: on %s the suite did not fail in the case of calling "
                          "through" % preset)
                    return 1
            for command, shown in commands[removal[0]:]:
                if run(command, tree, env, log, shown) != 0:
                    print("kit: FAILED: the page's command failed: %s" % command)
                    return 1
            changed = differences(before_page, snapshot(tree))
            if changed:
                print("kit: FAILED: after the page's removal the tree differs: " +
                      ", ".join(changed[:10]))
                return 1
        print("kit: the %d commands of %s passed; the broken replacement failed its suite on "
              "linux32 and win32; the tree is as before after the page's removal"
              % (len(commands), PAGE))
        status = 0
    finally:
        if status != 0:
            print("kit: the commands' output:")
            with open(log_path, encoding="utf-8", errors="replace") as f:
                sys.stdout.write("".join(f.readlines()[-150:]))
        # A wineserver the copy's own prefix started (when it had none of the source tree's).
        own_prefix = os.path.join(tree, "build/win32/wine-prefix")
        if os.path.isdir(own_prefix):
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=own_prefix),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if keep:
            print("kit: kept " + tree)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
