"""The mod author's kit: scripts/new-mod and scripts/remove-mod.

  tree.py       reads what the tree holds: the mod list, the routine and prologue tables, the
                checker's registry
  checks.py     the rules a new mod must keep (names, addresses, settings), the free ranges
  templates.py  the files a new mod starts with
  plan.py       the files to write, lines to add and paths to remove, applied all or nothing
  command.py    what the two commands share: refusals, how a change ended
  new_mod.py, remove_mod.py   the two commands
"""
