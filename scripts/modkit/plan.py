"""A change of the tree, made in full or not at all: new files, lines added to existing files,
paths removed. Nothing is written until every new text is ready; a failure while writing puts
back what was written before it."""
import os
import shutil
import subprocess
import tempfile

from . import tree
from .tree import Refusal


class Plan:
    def __init__(self):
        self.new_files = {}  # path -> text
        self.added_lines = {}  # path -> {index: [lines inserted before that line]}
        self.removed_lines = {}  # path -> set of indexes
        self.removed_paths = []  # files and folders

    # ---- What it does ----------------------------------------------------------------------

    def create(self, path, text):
        if tree.exists(path) or path in self.new_files:
            raise Refusal("%s exists already" % path)
        self.new_files[path] = text

    def add_line(self, path, before, line):
        """Adds `line` before the line of index `before` (the number of lines: at the end)."""
        self.added_lines.setdefault(path, {}).setdefault(before, []).append(line)

    def remove_line(self, path, index):
        self.removed_lines.setdefault(path, set()).add(index)

    def remove_path(self, path):
        if not tree.exists(path):
            raise Refusal("%s does not exist" % path)
        self.removed_paths.append(path)

    def edited(self):
        return sorted(set(self.added_lines) | set(self.removed_lines))

    def describe(self):
        return ([("new", p) for p in sorted(self.new_files)] +
                [("changed", p) for p in self.edited()] +
                [("removed", p) for p in sorted(self.removed_paths)])

    # ---- Making it -------------------------------------------------------------------------

    def _edited_text(self, path):
        lines = tree.lines_of(path)
        added = self.added_lines.get(path, {})
        removed = self.removed_lines.get(path, set())
        out = []
        for index in range(len(lines) + 1):
            out += added.get(index, [])
            if index < len(lines) and index not in removed:
                out.append(lines[index])
        return "".join(out)

    def texts(self, formatter=None):
        """Every file's text after the change: path -> text. C++ files new to the tree go
        through `formatter` (the repository's clang-format)."""
        texts = {}
        for path, text in self.new_files.items():
            texts[path] = formatter(path, text) if formatter and path.endswith((".cpp", ".h")) \
                else text
        for path in self.edited():
            texts[path] = self._edited_text(path)
        return texts

    @staticmethod
    def _undo(root, replaced, created, created_dirs, trashed):
        """Puts back what apply wrote, each step on its own; returns the paths it could not."""
        left = []

        def step(path, action):
            try:
                action()
            except OSError:
                left.append(os.path.relpath(path, root))

        for full, keep in replaced.items():
            step(full, lambda: os.replace(keep, full))
        for full in created:
            step(full, lambda: os.path.exists(full) and os.remove(full))
        for folder in reversed(created_dirs):
            step(folder, lambda: os.path.isdir(folder) and not os.listdir(folder) and
                 os.rmdir(folder))
        for path, target in reversed(trashed):
            step(path, lambda: os.rename(target, os.path.join(root, path)))
        return left

    def apply(self, formatter=None):
        texts = self.texts(formatter)
        root = tree.ROOT
        trash = tempfile.mkdtemp(prefix=".modkit-", dir=root)
        staged, created_dirs, replaced, created, trashed = {}, [], {}, [], []
        try:
            for path, text in texts.items():  # nothing in place changes while staging
                full = os.path.join(root, path)
                stage = os.path.join(trash, "staged-%d" % len(staged))
                with open(stage, "w", encoding="utf-8", newline="") as f:
                    f.write(text)
                staged[path] = stage
            for number, path in enumerate(self.removed_paths):
                target = os.path.join(trash, "removed-%d" % number)
                os.rename(os.path.join(root, path), target)
                trashed.append((path, target))
            for path, stage in staged.items():
                full = os.path.join(root, path)
                folder = os.path.dirname(full)
                missing = []
                while not os.path.isdir(folder):
                    missing.append(folder)
                    folder = os.path.dirname(folder)
                for folder in reversed(missing):
                    os.mkdir(folder)
                    created_dirs.append(folder)
                if os.path.exists(full):
                    keep = os.path.join(trash, "kept-%d" % len(replaced))
                    shutil.copy2(full, keep)
                    replaced[full] = keep
                    shutil.copymode(full, stage)
                else:
                    created.append(full)
                os.replace(stage, full)
        except BaseException as failure:
            left = self._undo(root, replaced, created, created_dirs, trashed)
            if left:
                raise PartlyWritten("%s; could not put back: %s" % (failure, ", ".join(left)))
            raise
        finally:
            shutil.rmtree(trash, ignore_errors=True)


class PartlyWritten(Exception):
    """A write failed and not all of what was written could be put back."""


def clang_format(path, text):
    """The text as the repository's .clang-format lays it out, where clang-format is there."""
    tool = shutil.which("clang-format")
    if tool is None:
        return text
    done = subprocess.run([tool, "--assume-filename=" + path], input=text, cwd=tree.ROOT,
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise Refusal("clang-format failed on %s: %s" % (path, done.stderr.strip()))
    return done.stdout
