#!/usr/bin/env python3
"""Writes the decoder's oracle data: for every function entry of the given i386 binaries, the
first bytes and the instruction lengths that `objdump -d` finds in its first 32 bytes.

ELF files contribute their function symbols, PE files their exported code. Output lines:
    # file <path> <function count>
    <name> <hex bytes> <length,length,...>[,bad]
`bad` marks where objdump itself could not decode; comparison stops there. A missing input
contributes a `# missing <path>` line, so the test can say why it has less to check."""
import argparse
import re
import subprocess
import sys

WINDOW = 32          # bytes from each entry whose instruction boundaries are compared
MAX_INSN = 15

HEADER = re.compile(r'^([0-9a-f]+) <(.*)>:$')
INSN = re.compile(r'^\s*([0-9a-f]+):\t([0-9a-f ]+)\t?(.*)$')


def disassemble(path):
    """Instruction starts {address: (bytes, text)} and the sorted addresses where objdump
    restarted decoding (symbols)."""
    out = subprocess.run(['objdump', '-d', '-z', '-w', '--insn-width=16', path],
                         check=True, capture_output=True, text=True).stdout
    insns, restarts = {}, []
    for line in out.splitlines():
        m = HEADER.match(line)
        if m:
            restarts.append(int(m.group(1), 16))
            continue
        m = INSN.match(line)
        if m:
            insns[int(m.group(1), 16)] = (bytes.fromhex(m.group(2).replace(' ', '')),
                                          m.group(3).strip())
    restarts.sort()
    return insns, restarts


def elf_functions(path):
    out = subprocess.run(['readelf', '--dyn-syms', '-W', path], check=True,
                         capture_output=True, text=True).stdout
    functions = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 8 or fields[3] != 'FUNC' or fields[6] == 'UND':
            continue
        address, size = int(fields[1], 16), int(fields[2], 0)
        if address and address not in functions:
            functions[address] = (fields[7], size)
    return functions


def pe_functions(path):
    out = subprocess.run(['objdump', '-p', path], check=True, capture_output=True,
                         text=True).stdout
    base = int(re.search(r'^ImageBase\s+([0-9a-f]+)', out, re.M).group(1), 16)
    rvas = {}
    table = out[out.index('Export Address Table -- '):]
    for m in re.finditer(r'^\s*\[\s*(\d+)\] \+base\[\s*\d+\] ([0-9a-f]+) Export RVA', table, re.M):
        rvas[int(m.group(1))] = int(m.group(2), 16)
    names = {}
    for m in re.finditer(r'^\s*\[\s*(\d+)\] (\S+)$', out[out.index('[Ordinal/Name Pointer] Table'):],
                         re.M):
        names.setdefault(int(m.group(1)), m.group(2))
    functions = {}
    for index, rva in rvas.items():
        address = base + rva
        functions.setdefault(address, (names.get(index, 'ordinal_%d' % (index + 1)), 0))
    return functions


def entry_line(name, address, size, insns, restarts):
    """The oracle line of one entry, or None when objdump has no instruction there."""
    if address not in insns:
        return None
    window = WINDOW if size == 0 else min(WINDOW, size)
    later = [r for r in restarts if r > address]
    if later:
        window = min(window, later[0] - address)
    lengths, code, at = [], b'', address
    while at in insns:
        raw, text = insns[at]
        if at < address + window:
            if text.startswith('(bad)'):
                lengths.append('bad')
                break
            lengths.append(str(len(raw)))
        elif len(code) >= window + MAX_INSN:
            break
        code += raw
        at += len(raw)
    if not lengths:
        return None
    return '%s %s %s' % (name, code.hex(), ','.join(lengths))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', required=True)
    parser.add_argument('--elf', action='append', default=[])
    parser.add_argument('--pe', action='append', default=[])
    args = parser.parse_args()
    lines = []
    for kind, paths in (('elf', args.elf), ('pe', args.pe)):
        for path in paths:
            try:
                functions = elf_functions(path) if kind == 'elf' else pe_functions(path)
                insns, restarts = disassemble(path)
            except (OSError, subprocess.CalledProcessError, ValueError, AttributeError) as error:
                print('make_oracle: %s: %s' % (path, error), file=sys.stderr)
                lines.append('# missing %s' % path)
                continue
            entries = []
            for address in sorted(functions):
                name, size = functions[address]
                line = entry_line(name, address, size, insns, restarts)
                if line:
                    entries.append(line)
            lines.append('# file %s %d' % (path, len(entries)))
            lines.extend(entries)
    with open(args.out, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
