"""A source tree's files and folders as bytes, to see that a kit command changed nothing, or
that a round trip put everything back."""
import os
import shutil

# The build output and the checkout's own folder, never part of the comparison.
SKIPPED = {"build", "dist", ".git"}


def snapshot(root):
    """path -> bytes of every file, and path/ -> b"" of every folder, below `root`."""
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


def differences(before, after):
    """The paths added, removed or changed between two snapshots, sorted."""
    return sorted(set(after) ^ set(before) |
                  {p for p in before if p in after and after[p] != before[p]})


def copy(source, target):
    """The tree at `source` without its build output, at `target`."""
    shutil.copytree(source, target, ignore=lambda folder, names: [
        n for n in names if folder == source and n in SKIPPED])
