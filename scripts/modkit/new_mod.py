"""scripts/new-mod: lays out a new mod that builds and passes its tests at once on every target.

  scripts/new-mod NAME --routine ADDRESS --convention thiscall|stdcall|cdecl --args N
                  [--routine-name NAME] [--author TEXT] [--version TEXT]
                  [--settings KEY=KIND:DEFAULT ...] [--dry-run]
  scripts/new-mod --free-addresses

NAME is the mod's short name (mod_NAME, settings file vornik.mod.NAME.cfg). The host routine
at ADDRESS takes N argument words (besides the receiver of a thiscall routine) and answers in
EAX. KIND is one of switch, decimal, hex, list, text (docs/new-mod.md says what each accepts).

It writes new files only (the mod in mods/NAME, its suite in tests/mods/NAME, the simulated
routine hostsim/src/routines_NAME.cpp, its package files) and adds one line to each of at most
three: the mod list (cmake/ModList.cmake), hostsim's routine table (hostsim/routines.table) and,
for a mod with settings, vornik-check's registry (check/key_value_files.txt). It refuses,
changing nothing, a name or an address already used, an address in another routine's stub (and
so in the bytes a hook there overwrites), a name that is no identifier, a folder that exists, a
default its reader would not keep as written. scripts/remove-mod NAME takes it all out again.
docs/new-mod.md walks through the rest.
"""
import os
import sys

from . import checks, templates, tree
from .command import Parser, attempt
from .plan import Plan, clang_format
from .tree import Refusal

PROG = "scripts/new-mod"


def parse(argv):
    parser = Parser(prog=PROG, description="Lays out a new mod, its routine in the simulated "
                    "client, its tests and its package files (docs/new-mod.md).")
    parser.add_argument("name", nargs="?", help="short name: mod_NAME, settings vornik.mod.NAME.cfg")
    parser.add_argument("--free-addresses", action="store_true",
                        help="print the free ranges of the host's code part, and nothing else")
    parser.add_argument("--routine", metavar="ADDRESS", help="the host routine's address, e.g. 0x4A5B20")
    parser.add_argument("--convention", metavar="|".join(checks.CONVENTIONS),
                        help="the routine's calling convention")
    parser.add_argument("--args", metavar="N",
                        help="argument words, besides a thiscall routine's receiver (0 to %d)"
                        % checks.MAX_ARGS)
    parser.add_argument("--routine-name", metavar="NAME",
                        help="the routine's role name (default: the mod's name + Routine)")
    parser.add_argument("--author", default="Unnamed author",
                        help="the author the identity record names (default: Unnamed author)")
    parser.add_argument("--version", default="1.0", help="the mod's version (default: 1.0)")
    parser.add_argument("--settings", nargs="+", metavar="KEY=KIND:DEFAULT",
                        help="settings keys; KIND one of " + ", ".join(checks.KINDS))
    parser.add_argument("--dry-run", action="store_true",
                        help="check and list what it would write, and write nothing")
    options = parser.parse_args(argv)
    if options.free_addresses:
        return options
    missing = [flag for flag, value in (("NAME", options.name), ("--routine", options.routine),
                                        ("--convention", options.convention),
                                        ("--args", options.args)) if value is None]
    if missing:
        raise Refusal("%s missing (%s -h tells the rest)" % (", ".join(missing), PROG))
    return options


def check(options):
    name = checks.mod_name(options.name)
    routine = checks.routine_name(options.routine_name or checks.camel(name) + "Routine")
    new_mod = {
        "name": name,
        "Name": checks.camel(name),
        "routine": routine,
        "convention": checks.convention(options.convention),
        "args": checks.arg_words(options.args),
        "author": checks.author(options.author),
        "version": checks.version(options.version),
        "settings": checks.settings(options.settings or []),
    }
    if name in tree.mod_names():
        raise Refusal("the name '%s' is already used: mod_%s is in %s" % (name, name, tree.MOD_LIST))
    for folder in ("mods/" + name, "tests/mods/" + name):
        if tree.exists(folder):
            raise Refusal("the folder %s exists already" % folder)
    if name in tree.readme_sections():
        raise Refusal("package/readme has a section %s already"
                      % tree.readme_sections()[name])
    rows = tree.routines()
    if any(row["name"] == routine for row in rows):
        raise Refusal("the routine name '%s' is already used in %s" % (routine, tree.ROUTINE_TABLE))
    new_mod["form"] = checks.next_form(rows)
    new_mod["address"] = checks.routine_address(checks.address(options.routine), new_mod["form"],
                                                rows)
    return new_mod


def readme_number():
    numbers = [int(entry[:2]) for entry in tree.readme_sections().values()]
    last_mod = max(n for n in numbers if n < 80)
    if last_mod + 1 >= 80:
        raise Refusal("package/readme has no room left before 80-check.txt")
    return last_mod + 1


def plan(new_mod):
    n = new_mod["name"]
    plan = Plan()
    plan.create("mods/%s/CMakeLists.txt" % n, templates.mod_cmake(new_mod))
    plan.create("mods/%s/host_%s.h" % (n, n), templates.host_header(new_mod))
    plan.create("mods/%s/%s.cpp" % (n, n), templates.mod_source(new_mod))
    if new_mod["settings"]:
        plan.create("mods/%s/%s_settings.h" % (n, n), templates.settings_header(new_mod))
        plan.create("mods/%s/%s_settings.cpp" % (n, n), templates.settings_source(new_mod))
        plan.create("package/settings/vornik.mod.%s.cfg" % n, templates.settings_file(new_mod))
    plan.create("mods/%s/%s.scn" % (n, n), templates.scenario(new_mod))
    plan.create("tests/mods/%s/CMakeLists.txt" % n, templates.test_cmake(new_mod))
    plan.create("tests/mods/%s/%s_test.cpp" % (n, n), templates.mod_test(new_mod))
    plan.create("tests/mods/%s/host_calls.txt" % n, templates.host_calls(new_mod))
    plan.create("package/readme/%02d-%s.txt" % (readme_number(), n), templates.readme(new_mod))
    plan.create("hostsim/src/routines_%s.cpp" % n, templates.sim_routine(new_mod))

    closing, _ = tree.mod_list_block()
    plan.add_line(tree.MOD_LIST, closing, tree.mod_list_line(n, bool(new_mod["settings"])))
    row = {"address": new_mod["address"], "name": new_mod["routine"],
           "convention": new_mod["convention"], "words": new_mod["args"],
           "prologue": new_mod["form"], "args": "x", "read": "x", "driver": "words", "mod": n}
    plan.add_line(tree.ROUTINE_TABLE, len(tree.lines_of(tree.ROUTINE_TABLE)), tree.routine_line(row))
    if new_mod["settings"]:
        plan.add_line(tree.REGISTRY, len(tree.lines_of(tree.REGISTRY)), tree.registry_line(n))
    return plan


def print_free_ranges():
    begin, end = tree.code_part()
    try:
        print("free in the host's code part [0x%X, 0x%X) (a new routine's stub takes up to %d "
              "bytes):" % (begin, end, max(tree.stub_length(f) for f in tree.prologues()[1].values())))
        for start, stop in checks.free_ranges():
            print("  [0x%X, 0x%X)  %d bytes" % (start, stop, stop - start))
        sys.stdout.flush()
    except BrokenPipeError:
        # The reader took what it wanted (`| head`): nothing failed, and nothing was written.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())


def lay_out(argv):
    options = parse(argv)
    if options.free_addresses:
        print_free_ranges()
        return options, None, None
    new_mod = check(options)
    change = plan(new_mod)
    if not options.dry_run:
        change.apply(clang_format)
    return options, new_mod, change


def main(argv=None):
    done = attempt("new-mod", lambda: lay_out(sys.argv[1:] if argv is None else argv))
    if done is None:
        return 1
    options, new_mod, change = done
    if options.free_addresses:
        return 0
    print("new-mod: %s mod_%s, hooking %s at 0x%X (%s, %d argument words)%s"
          % ("would lay out" if options.dry_run else "laid out", new_mod["name"],
             new_mod["routine"], new_mod["address"], new_mod["convention"], new_mod["args"],
             "; nothing written" if options.dry_run else ""))
    for how, path in change.describe():
        print("  %-8s %s" % (how, path))
    if not options.dry_run:
        print("next: docs/new-mod.md (build, test, modsim, vornik-check, package)")
    return 0
