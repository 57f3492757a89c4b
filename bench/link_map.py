"""What each part of a mod's DLL costs, from the GNU ld link map written next to it.

    python3 bench/link_map.py build/win32/lib/mod_clock.map [...]

parts(map_path) returns the bytes of the DLL's file that each part brings: the sizes of the
input sections placed in every output section the file holds (all but .bss and the debug
sections, which the stripped DLL does not carry), grouped by the archive or object they come
from. What the linker writes itself (relocations, the export table) is a part of its own.
"""
import collections
import re
import sys

# Parts in the order the report shows them, each with the patterns of the map's file names.
PARTS = [
    ("mod", [r"^mods/[^/]+/"]),
    ("modframe", [r"/libmodframe\.a\(", r"^common/"]),
    ("hookkit", [r"/libhookkit\.a\("]),
    ("libstdc++", [r"/libstdc\+\+\.a\(", r"/libsupc\+\+\.a\("]),
    ("libgcc_eh", [r"/libgcc_eh\.a\("]),
    ("libgcc", [r"/libgcc\.a\("]),
    ("winpthreads", [r"/lib(win)?pthread\.a\("]),
    ("libmingwex", [r"/libmingwex\.a\("]),
    ("mingw start-up", [r"/libmingw32\.a\(", r"/dllcrt\d\.o$", r"/crtbegin\.o$", r"/crtend\.o$"]),
    ("msvcrt and system imports", [r"/libmsvcrt\.a\(", r"/lib(kernel32|shell32|user32)\.a\("]),
]
LINKER = "linker tables"
OTHER = "other"
NOT_IN_FILE = re.compile(r"^\.(bss|debug|stab|comment)")

OUTPUT_SECTION = re.compile(r"^(\.\S+|/DISCARD/)(\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?\s*$")
INPUT_NAME_ONLY = re.compile(r"^ (\S+)\s*$")
INPUT_SECTION = re.compile(r"^ (\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*?)\s*$")


def part_of(source):
    for name, patterns in PARTS:
        if any(re.search(p, source) for p in patterns):
            return name
    if source in ("dll stuff", "linker stubs") or source.startswith(("LONG ", "BYTE ", "SHORT ")):
        return LINKER
    return OTHER


def input_sections(map_path):
    """Yields (output section, source, bytes) for every input section the link placed."""
    with open(map_path, errors="replace") as text:
        lines = text.read().split("\n")
    try:
        start = lines.index("Linker script and memory map")
    except ValueError:
        raise SystemExit(f"{map_path}: not a GNU ld link map")
    output, pending = None, None
    for line in lines[start + 1:]:
        m = OUTPUT_SECTION.match(line)
        if m:
            output, pending = m.group(1), None
            continue
        m = INPUT_SECTION.match(line)
        if m and (m.group(1) or pending) and output:
            pending = None
            if m.group(1) == "*fill*":
                continue
            yield output, m.group(3), int(m.group(2), 16)
            continue
        m = INPUT_NAME_ONLY.match(line)
        pending = m.group(1) if m and not line.startswith(" *") else None


def parts(map_path):
    """Bytes per part (a Counter), for the sections the DLL's file holds."""
    costs = collections.Counter()
    for output, source, size in input_sections(map_path):
        if output == "/DISCARD/" or NOT_IN_FILE.match(output):
            continue
        costs[part_of(source)] += size
    return costs


def main():
    for path in sys.argv[1:]:
        costs = parts(path)
        print(path)
        for name, size in costs.most_common():
            print(f"  {size:8,} {name}")
        print(f"  {sum(costs.values()):8,} in all")


if __name__ == "__main__":
    main()
