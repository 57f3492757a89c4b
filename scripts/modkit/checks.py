"""The rules a new mod must keep, each refusing with its reason: its name, its routine's name
and address, its author and version, its settings and their defaults."""
import re

from . import tree
from .tree import Refusal

CONVENTIONS = ("thiscall", "stdcall", "cdecl")
KINDS = ("switch", "decimal", "hex", "list", "text")
MAX_ARGS = 8

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq""".split())

# The forms new routines take, in turn, so that the kit's routines vary as the client's do.
FORM_ROTATION = ["FrameSub8", "HotPatch", "Push32", "Branch", "CallHelper", "Sub32",
                 "ShortJump", "Push8", "SaveRegisters"]

# The identity record's fields (modframe/mod_information.h): 64 bytes each with the NUL.
RECORD_TEXT = 63


def camel(name):
    return "".join(part[:1].upper() + part[1:] for part in name.split("_"))


def mod_name(name):
    # Lower-case letters and digits, words joined by single underscores: no leading, trailing
    # or doubled one (a trailing "_" would make the settings namespace "zeta__mod").
    if not re.fullmatch(r"[a-z][a-z0-9]*(_[a-z0-9]+)*", name) or name in CPP_KEYWORDS:
        raise Refusal("'%s' is no valid mod name: lower-case letters and digits, starting with a "
                      "letter, words joined by single underscores, no C++ keyword" % name)
    return name


def routine_name(name):
    if not re.fullmatch(r"[A-Z][A-Za-z0-9]*", name):
        raise Refusal("'%s' is no valid routine name: letters and digits, starting with a "
                      "capital" % name)
    return name


def convention(text):
    if text not in CONVENTIONS:
        raise Refusal("'%s' is no calling convention: one of %s" % (text, ", ".join(CONVENTIONS)))
    return text


def arg_words(text):
    if not re.fullmatch(r"[0-9]+", text) or int(text) > MAX_ARGS:
        raise Refusal("--args is 0 to %d argument words, not '%s'" % (MAX_ARGS, text))
    return int(text)


def address(text):
    try:
        return int(text, 16) if text.lower().startswith("0x") else int(text, 10)
    except ValueError:
        raise Refusal("'%s' is no address (write it as 0x4A5B20)" % text)


def author(text):
    if not re.fullmatch(r"[A-Za-z0-9 .,'()&+-]{1,%d}" % RECORD_TEXT, text) or text != text.strip():
        raise Refusal("the author '%s' is not 1 to %d letters, digits, spaces or .,'()&+- "
                      "(no space at either end)" % (text, RECORD_TEXT))
    return text


def version(text):
    if not re.fullmatch(r"[0-9A-Za-z][0-9A-Za-z.+-]{0,%d}" % (RECORD_TEXT - 1), text):
        raise Refusal("the version '%s' is not 1 to %d letters, digits or .+- starting with a "
                      "letter or digit (e.g. 1.0)" % (text, RECORD_TEXT))
    return text


def next_form(rows):
    words_routines = [row for row in rows if row["driver"] == "words"]
    return FORM_ROTATION[len(words_routines) % len(FORM_ROTATION)]


def taken_ranges(rows, forms, helper):
    """[(begin, end, what)] of the code part's bytes in use: every stub, and the helper."""
    taken = [(helper, helper + 1, "the prologue helper")]
    for row in rows:
        lengths = forms.get(row["prologue"])
        if lengths is None:
            raise Refusal("%s: %s has no prologue form %s in %s"
                          % (tree.ROUTINE_TABLE, row["name"], row["prologue"], tree.PROLOGUE_TABLE))
        taken.append((row["address"], row["address"] + tree.stub_length(lengths), row["name"]))
    return sorted(taken)


def free_ranges():
    """[(begin, end)] of the code part that no stub and no helper takes."""
    begin, end = tree.code_part()
    helper, forms = tree.prologues()
    free = []
    at = begin
    for start, stop, _ in taken_ranges(tree.routines(), forms, helper):
        if start > at:
            free.append((at, min(start, end)))
        at = max(at, stop)
    if at < end:
        free.append((at, end))
    return free


def routine_address(at, form, rows):
    """Refuses an address outside the code part, already used, inside another routine's stub
    (and so inside the bytes a hook there overwrites) or whose stub would run into one."""
    begin, end = tree.code_part()
    helper, forms = tree.prologues()
    stop = at + tree.stub_length(forms[form])
    if at < begin or stop > end:
        raise Refusal("address 0x%X is outside the host's code part [0x%X, 0x%X) "
                      "(scripts/new-mod --free-addresses lists what is free)" % (at, begin, end))
    by_name = {row["name"]: row for row in rows}
    for start, finish, what in taken_ranges(rows, forms, helper):
        if start == at:
            raise Refusal("the address 0x%X is already used: %s" % (at, what))
        if start < at < finish:
            row = by_name.get(what)
            stolen = start + tree.stolen_length(forms[row["prologue"]]) if row else finish
            inside = ("the bytes a hook at %s overwrites (0x%X to 0x%X)" % (what, start, stolen - 1)
                      if at < stolen else "the stub of %s (0x%X to 0x%X)" % (what, start, finish - 1))
            raise Refusal("the address 0x%X lies inside %s" % (at, inside))
        if at < finish and start < stop:
            raise Refusal("the routine's stub at 0x%X (%d bytes) would overlap %s at 0x%X"
                          % (at, stop - at, what, start))
    return at


# ---- Settings -------------------------------------------------------------------------------
# The reader of a key=value file (modframe/key_value_file.h) drops every whitespace character
# wherever it stands, starts a comment at "//" and ends the file at a Ctrl-Z; a list splits at
# ",", a trailing comma giving no piece. A default is refused unless the example file's line
# "key = default" reads back as exactly the default the mod's record starts with.

def default_of(key, kind, default):
    if kind == "switch":
        if default not in ("0", "1"):
            raise Refusal("setting '%s': a switch's default is 0 or 1, not '%s'" % (key, default))
    elif kind == "decimal":
        if not re.fullmatch(r"0|[1-9][0-9]*", default) or int(default) >= 2**32:
            raise Refusal("setting '%s': a decimal default is 0 to 4294967295 written without "
                          "leading zeros, not '%s'" % (key, default))
    elif kind == "hex":
        if not re.fullmatch(r"[0-9A-Fa-f]{1,8}", default):
            raise Refusal("setting '%s': a hex default is 1 to 8 hex digits without 0x, not '%s'"
                          % (key, default))
    else:
        if not re.fullmatch(r"[\x21-\x7E]*", default):
            raise Refusal("setting '%s': the reader drops every space, so a %s default is "
                          "printable ASCII with no space, not '%s'" % (key, kind, default))
        if re.search(r'["\\]', default) or "//" in default:
            raise Refusal("setting '%s': the default may hold no quote, backslash or '//' (the "
                          "reader starts a comment there)" % key)
        if kind == "list" and default.endswith(","):
            raise Refusal("setting '%s': the reader gives no piece for a trailing comma, so the "
                          "list default may not end with ','" % key)
    return default


def settings(entries):
    declared = []
    for entry in entries:
        found = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)=(\w+):(.*)", entry, re.S)
        if not found:
            raise Refusal("setting '%s' is not KEY=KIND:DEFAULT (KIND one of %s)"
                          % (entry, ", ".join(KINDS)))
        key, kind, default = found.groups()
        if key in CPP_KEYWORDS:
            raise Refusal("setting key '%s' is a C++ keyword" % key)
        if kind not in KINDS:
            raise Refusal("setting '%s': kind '%s' is none of %s" % (key, kind, ", ".join(KINDS)))
        if any(key == other["key"] for other in declared):
            raise Refusal("setting key '%s' is given twice" % key)
        declared.append({"key": key, "kind": kind, "default": default_of(key, kind, default)})
    return declared
