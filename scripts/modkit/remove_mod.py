"""scripts/remove-mod: takes out a mod made with scripts/new-mod, all of it.

  scripts/remove-mod NAME [--dry-run]

Removes the mod's folders (mods/NAME, tests/mods/NAME), the files new-mod made for it elsewhere
(hostsim/src/routines_NAME.cpp, package/readme/NN-NAME.txt, package/settings/vornik.mod.NAME.cfg)
and the lines it added (cmake/ModList.cmake, hostsim/routines.table, check/key_value_files.txt),
so the tree is byte for byte as before new-mod, whatever was added or removed since. It refuses,
changing nothing, a mod that new-mod did not make (one with no words routine in the table).
Files the author added to the mod's two folders go with them.
"""
import sys

from . import checks, tree
from .command import Parser, attempt
from .plan import Plan
from .tree import Refusal


def plan(name):
    checks.mod_name(name)
    plan = Plan()
    rows = [row for row in tree.routines() if row["mod"] == name]
    listed = [(index, settings) for index, listed, settings in tree.mod_list_block()[1]
              if listed == name]
    if not rows or any(row["driver"] != "words" for row in rows):
        raise Refusal("mod_%s was not made with scripts/new-mod: %s has no words routine for it"
                      % (name, tree.ROUTINE_TABLE) if not rows else
                      "%s names mod %s on a row that is no words routine" % (tree.ROUTINE_TABLE, name))
    if len(listed) != 1:
        raise Refusal("%s lists mod_%s %d times" % (tree.MOD_LIST, name, len(listed)))
    for row in rows:
        plan.remove_line(tree.ROUTINE_TABLE, row["line"])
    plan.remove_line(tree.MOD_LIST, listed[0][0])
    for index, fields in tree.registry_rows():
        if fields[0] == name:
            plan.remove_line(tree.REGISTRY, index)
    for path in ("mods/" + name, "tests/mods/" + name, "hostsim/src/routines_%s.cpp" % name,
                 "package/settings/vornik.mod.%s.cfg" % name):
        if tree.exists(path):
            plan.remove_path(path)
    section = tree.readme_sections().get(name)
    if section:
        plan.remove_path("package/readme/" + section)
    return plan


def take_out(argv):
    parser = Parser(prog="scripts/remove-mod",
                    description="Takes out a mod made with scripts/new-mod (docs/new-mod.md).")
    parser.add_argument("name", help="the mod's short name")
    parser.add_argument("--dry-run", action="store_true",
                        help="check and list what it would remove, and remove nothing")
    options = parser.parse_args(argv)
    change = plan(options.name)
    if not options.dry_run:
        change.apply()
    return options, change


def main(argv=None):
    done = attempt("remove-mod", lambda: take_out(sys.argv[1:] if argv is None else argv))
    if done is None:
        return 1
    options, change = done
    print("remove-mod: %s mod_%s%s" % ("would take out" if options.dry_run else "took out",
                                      options.name, "; nothing removed" if options.dry_run else ""))
    for how, path in change.describe():
        print("  %-8s %s" % (how, path))
    return 0
