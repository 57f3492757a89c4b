"""What the tree holds now, read from its data files: the one mod list (cmake/ModList.cmake),
hostsim's routine and prologue tables, vornik-check's registry of key=value files."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

MOD_LIST = "cmake/ModList.cmake"
ROUTINE_TABLE = "hostsim/routines.table"
PROLOGUE_TABLE = "hostsim/prologues.table"
REGISTRY = "check/key_value_files.txt"
MOD_LIST_BLOCK = "set(mods_table"
JUMP_LENGTH = 5  # the stub's closing jmp rel32, and what a hook writes


class Refusal(Exception):
    """A reason to change nothing, told to the user."""


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", newline="") as f:
        return f.read()


def exists(path):
    return os.path.lexists(os.path.join(ROOT, path))


def lines_of(path):
    """The file's lines, each with its line end; a file whose last line has none is refused,
    since lines are added after it."""
    text = read(path)
    if text and not text.endswith("\n"):
        raise Refusal("%s does not end with a line end" % path)
    return text.splitlines(keepends=True)


def data_rows(path):
    """(index, fields) of every line that is no comment and not empty."""
    rows = []
    for index, line in enumerate(lines_of(path)):
        stripped = line.strip()
        if stripped and not stripped.startswith("#"):
            rows.append((index, stripped.split()))
    return rows


# ---- The mod list ----------------------------------------------------------------------------

def mod_list_block():
    """(index of the closing line, [(index, name, has_settings)]) of the mod list's block."""
    lines = lines_of(MOD_LIST)
    starts = [i for i, line in enumerate(lines) if line.rstrip("\r\n") == MOD_LIST_BLOCK]
    if len(starts) != 1:
        raise Refusal("%s has no one line '%s'" % (MOD_LIST, MOD_LIST_BLOCK))
    mods = []
    for index in range(starts[0] + 1, len(lines)):
        line = lines[index].strip()
        if line == ")":
            return index, mods
        if not (len(line) > 2 and line[0] == '"' and line[-1] == '"'):
            raise Refusal("%s line %d is no quoted mod line" % (MOD_LIST, index + 1))
        fields = line[1:-1].split()
        mods.append((index, fields[0], "settings" in fields[1:]))
    raise Refusal("%s: the block '%s' has no closing ')'" % (MOD_LIST, MOD_LIST_BLOCK))


def mod_names():
    return [name for _, name, _ in mod_list_block()[1]]


def mod_list_line(name, has_settings):
    return '  "%s%s"\n' % (name, " settings" if has_settings else "")


# ---- hostsim's tables ------------------------------------------------------------------------

COLUMNS = ("address", "name", "convention", "words", "prologue", "args", "read", "driver", "mod")
# The widths of the table's columns, so an added row lines up under the others.
WIDTHS = (12, 22, 11, 6, 15, 7, 8, 7, 0)


def routines():
    """Every row of the routine table, as a dict of its columns (address as a number), with
    "line", its index in the file."""
    rows = []
    for index, fields in data_rows(ROUTINE_TABLE):
        if fields[0] == "code-part":
            continue
        if len(fields) != len(COLUMNS):
            raise Refusal("%s line %d has %d columns, not %d"
                          % (ROUTINE_TABLE, index + 1, len(fields), len(COLUMNS)))
        row = dict(zip(COLUMNS, fields))
        try:
            row["address"] = int(row["address"], 16)
        except ValueError:
            raise Refusal("%s line %d: no address" % (ROUTINE_TABLE, index + 1))
        row["line"] = index
        rows.append(row)
    return rows


def routine_line(row):
    fields = ["0x%X" % row["address"]] + [str(row[c]) for c in COLUMNS[1:]]
    return "".join(f.ljust(w) if w else f for f, w in zip(fields, WIDTHS)).rstrip() + "\n"


def prologues():
    """(helper address, {form: [instruction lengths]}) of the prologue table."""
    helper = None
    forms = {}
    for index, fields in data_rows(PROLOGUE_TABLE):
        if fields[0] == "helper" and len(fields) == 2:
            helper = int(fields[1], 16)
            continue
        try:
            forms[fields[0]] = [len(group) // 2 for group in fields[1].split(",")]
        except IndexError:
            raise Refusal("%s line %d is no prologue form" % (PROLOGUE_TABLE, index + 1))
    if helper is None:
        raise Refusal("%s has no line 'helper ADDRESS'" % PROLOGUE_TABLE)
    return helper, forms


def code_part():
    """[begin, end) of the host's code part, from the routine table's "code-part" line."""
    for index, fields in data_rows(ROUTINE_TABLE):
        if len(fields) == 3 and fields[0] == "code-part":
            return int(fields[1], 16), int(fields[2], 16)
    raise Refusal("%s has no line 'code-part BEGIN END'" % ROUTINE_TABLE)


def stub_length(lengths):
    return sum(lengths) + JUMP_LENGTH


def stolen_length(lengths):
    """The whole instructions a hook overwrites: those that cover the first five bytes."""
    covered = 0
    for length in lengths:
        covered += length
        if covered >= JUMP_LENGTH:
            break
    return covered


# ---- vornik-check's registry -----------------------------------------------------------------

def registry_rows():
    return data_rows(REGISTRY)


def registry_line(name):
    return "%s %s_settings.h %s_mod::kSettingsFile\n" % (name, name, name)


# ---- Files ----------------------------------------------------------------------------------

def readme_sections():
    """{name: file} of package/readme's NN-name.txt sections."""
    sections = {}
    for entry in sorted(os.listdir(os.path.join(ROOT, "package/readme"))):
        if len(entry) > 7 and entry[:2].isdigit() and entry[2] == "-" and entry.endswith(".txt"):
            sections[entry[3:-4]] = entry
    return sections
