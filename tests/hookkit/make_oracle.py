#!/usr/bin/env python3
"""Writes hookkit's real-code corpus: for every exported function of the i386 ELF libraries and
i386 PE DLLs under the given directories, its first bytes and what `objdump -d` makes of them.

The entries' bytes are cut out of the binaries here and disassembled together: each one is put
into a relocatable ELF object of its own chunk with a symbol at its start, so objdump decodes
every entry from its first byte and no further than its window, and the chunks run in parallel.
ELF libraries contribute their defined function symbols (FUNC, and IFUNC resolvers) of .dynsym,
PE DLLs their exports in executable sections (forwarders and exported data are left out).

Output lines:
    # root <directory>                   (the files of one directory follow)
    # file <path> <entry count>
    <name> <address> <hex bytes> <instruction>,<instruction>,...
One instruction is `<length><kind>[<target>]` for the instructions starting in the first
WINDOW bytes, kind being
    .  anything else             p  padding (nop forms, int3, lea/mov of a register to itself)
    r  ret, ret imm16, lret, iret                i  jmp through a register or memory
    j  jmp rel       c  call rel       b  jcc, loop, jecxz (conditional relative branches)
with the relative ones' target as a signed byte offset from the entry. `bad` marks where
objdump itself could not decode; comparison stops there. A directory that is not there gives a
`# missing <path>` line, so the test can say why it has less to check.

With --cache DIR the listing is kept there under a key made of this script, objdump's version
and the path, size and modification time of every file under the directories: a build of
another preset, or of a clean clone on the same machine, copies it instead of making it again."""
import argparse
import hashlib
import os
import shutil
import re
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

WINDOW = 32      # bytes from each entry whose instruction boundaries are compared
MAX_INSN = 15
CUT = WINDOW + MAX_INSN  # bytes taken from each entry
STRIDE = 64      # distance of two entries in a chunk object
CHUNK = 4096     # entries per objdump run

HEADER = re.compile(r'^([0-9a-f]+) <e(\d+)>:$')
INSN = re.compile(r'^\s*([0-9a-f]+):\t([0-9a-f ]+)\t?(.*)$')
TARGET = re.compile(r'^([0-9a-f]+)(?: <.*>)?$')


# --- reading the binaries -------------------------------------------------------------------

def elf_entries(data):
    """(name, address, bytes) of the defined function symbols of an i386 ELF shared object."""
    if data[:4] != b'\x7fELF' or data[4] != 1 or data[5] != 1:
        return None
    e_type, e_machine = struct.unpack_from('<HH', data, 16)
    if e_type != 3 or e_machine != 3:
        return None
    phoff, shoff = struct.unpack_from('<II', data, 28)
    phentsize, phnum, shentsize, shnum = struct.unpack_from('<HHHH', data, 42)
    segments = []
    for i in range(phnum):
        p_type, p_offset, p_vaddr, _, p_filesz, _, p_flags, _ = struct.unpack_from(
            '<IIIIIIII', data, phoff + i * phentsize)
        if p_type == 1 and p_flags & 1:  # PT_LOAD, executable
            segments.append((p_vaddr, p_offset, p_filesz))
    sections = [struct.unpack_from('<IIIIIIIIII', data, shoff + i * shentsize)
                for i in range(shnum)]
    entries, seen = [], set()
    for sh in sections:
        if sh[1] != 11:  # SHT_DYNSYM
            continue
        strtab = sections[sh[6]]
        for k in range(sh[5] // 16):
            st_name, st_value, _, st_info, _, st_shndx = struct.unpack_from(
                '<IIIBBH', data, sh[4] + k * 16)
            if st_info & 0xF not in (2, 10) or st_shndx == 0 or st_value == 0 or st_value in seen:
                continue
            seen.add(st_value)
            end = data.index(b'\0', strtab[4] + st_name)
            name = data[strtab[4] + st_name:end].decode('ascii', 'replace')
            for vaddr, offset, size in segments:
                if vaddr <= st_value < vaddr + size:
                    at = offset + st_value - vaddr
                    entries.append((name, st_value, data[at:min(at + CUT, offset + size)]))
                    break
    return entries


def pe_entries(data):
    """(name, address, bytes) of the exports in executable sections of an i386 PE DLL."""
    if data[:2] != b'MZ':
        return None
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        return None
    machine, nsections, _, _, _, optsize, characteristics = struct.unpack_from(
        '<HHIIIHH', data, pe + 4)
    opt = pe + 24
    if machine != 0x14C or not characteristics & 0x2000 or struct.unpack_from(
            '<H', data, opt)[0] != 0x10B:
        return None
    base = struct.unpack_from('<I', data, opt + 28)[0]
    export_rva, export_size = struct.unpack_from('<II', data, opt + 96)
    sections = []
    for i in range(nsections):
        _, vsize, vaddr, rawsize, rawptr = struct.unpack_from('<8sIIII', data,
                                                               opt + optsize + i * 40)
        flags = struct.unpack_from('<I', data, opt + optsize + i * 40 + 36)[0]
        sections.append((vaddr, max(vsize, rawsize), rawptr, rawsize, flags))

    def file_offset(rva, executable=False):
        for vaddr, vsize, rawptr, rawsize, flags in sections:
            if vaddr <= rva < vaddr + vsize and rva - vaddr < rawsize:
                if executable and not flags & 0x20000000:
                    return None
                return rawptr + rva - vaddr, rawptr + rawsize
        return None

    if export_size == 0 or file_offset(export_rva) is None:
        return []
    at = file_offset(export_rva)[0]
    ordinal_base, nfunctions, nnames, functions, names, ordinals = struct.unpack_from(
        '<IIIIII', data, at + 16)
    named = {}
    names_at, ordinals_at = file_offset(names), file_offset(ordinals)
    for i in range(nnames if names_at and ordinals_at else 0):
        index = struct.unpack_from('<H', data, ordinals_at[0] + 2 * i)[0]
        name_at = file_offset(struct.unpack_from('<I', data, names_at[0] + 4 * i)[0])
        if name_at and index not in named:
            end = data.index(b'\0', name_at[0])
            named[index] = data[name_at[0]:end].decode('ascii', 'replace')
    entries, seen = [], set()
    functions_at = file_offset(functions)
    for index in range(nfunctions if functions_at else 0):
        rva = struct.unpack_from('<I', data, functions_at[0] + 4 * index)[0]
        if rva == 0 or export_rva <= rva < export_rva + export_size or rva in seen:
            continue  # unused ordinal or a forwarder
        where = file_offset(rva, executable=True)
        if where is None:
            continue  # exported data
        seen.add(rva)
        name = named.get(index, 'ordinal_%d' % (ordinal_base + index))
        entries.append((name, base + rva, data[where[0]:min(where[0] + CUT, where[1])]))
    return entries


def binaries(directory, reader, magic):
    """(path, entries) of every binary under `directory` that starts with `magic` and that
    `reader` recognises."""
    found = []
    for root, dirs, files in os.walk(directory):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, 'rb') as f:
                if not f.read(4).startswith(magic):
                    continue
                f.seek(0)
                data = f.read()
            entries = reader(data)
            if entries is not None:
                found.append((path, sorted(entries, key=lambda e: e[1])))
    return found


# --- disassembling --------------------------------------------------------------------------

def chunk_object(codes):
    """A relocatable i386 ELF object whose .text holds each code at a multiple of STRIDE,
    with a function symbol `e<index>` at each."""
    text = b''.join(code.ljust(STRIDE, b'\0') for code in codes)
    strtab = b'\0' + b''.join(b'e%d\0' % i for i in range(len(codes)))
    symtab = b'\0' * 16
    name_at = 1
    for i in range(len(codes)):
        symtab += struct.pack('<IIIBBH', name_at, i * STRIDE, len(codes[i]), 0x02, 0, 1)
        name_at += len(b'e%d\0' % i)
    shstrtab = b'\0.text\0.symtab\0.strtab\0.shstrtab\0'
    parts = [text, symtab, strtab, shstrtab]
    offsets, at = [], 52
    for part in parts:
        offsets.append(at)
        at += len(part)
    shoff = (at + 3) & ~3
    header = b'\x7fELF\x01\x01\x01' + b'\0' * 9 + struct.pack(
        '<HHIIIIIHHHHHH', 1, 3, 1, 0, 0, shoff, 0, 52, 0, 0, 40, 5, 4)
    def section(name, kind, flags, offset, size, link=0, info=0, align=1, entsize=0):
        return struct.pack('<IIIIIIIIII', name, kind, flags, 0, offset, size, link, info, align,
                           entsize)
    sections = (section(0, 0, 0, 0, 0) +
                section(1, 1, 6, offsets[0], len(text), align=16) +
                section(7, 2, 0, offsets[1], len(symtab), link=3, info=1, align=4, entsize=16) +
                section(15, 3, 0, offsets[2], len(strtab)) +
                section(23, 3, 0, offsets[3], len(shstrtab)))
    body = header + b''.join(parts)
    return body + b'\0' * (shoff - len(body)) + sections


PADDING = re.compile(r'^(?:(?:data16|cs|ds|addr32) )*(?:nop[wl]?\b.*|xchg +%ax,%ax|int3'
                     r'|lea +(?:0x0)?\((%e[a-z]{2})(?:,%eiz,\d)?\),\1|mov +%esi,%esi)$')


def kind_of(text, entry, length):
    """The instruction kind letter and, for relative branches, the target offset."""
    words = re.sub(r'^(?:(?:bnd|notrack|repz|rep|ds|cs|data16|addr16|data32) +)+', '',
                   text).split(None, 1)
    mnemonic = words[0] if words else ''
    operand = words[1] if len(words) > 1 else ''
    if PADDING.match(text.strip()):
        return 'p', None
    if mnemonic in ('ret', 'retl', 'retw', 'lret', 'lretl', 'lretw', 'iret', 'iretw', 'iretl'):
        return 'r', None
    relative = TARGET.match(operand)
    if mnemonic in ('jmp', 'call', 'calll', 'jmpl') and operand.startswith('*'):
        return ('i' if mnemonic.startswith('jmp') else '.'), None
    if relative and (mnemonic.startswith('j') or mnemonic.startswith('loop') or
                     mnemonic in ('call', 'calll')):
        target = (int(relative.group(1), 16) - entry + 0x80000000) % (1 << 32) - 0x80000000
        kind = 'j' if mnemonic in ('jmp', 'jmpl') else 'c' if mnemonic.startswith('call') else 'b'
        return kind, target
    return '.', None


def disassemble(codes):
    """For each code, its instruction list (see the module text) as one string."""
    with tempfile.NamedTemporaryFile(suffix='.o', delete=False) as f:
        f.write(chunk_object(codes))
        path = f.name
    try:
        out = subprocess.run(['objdump', '-d', '-z', '-w', '--insn-width=16', path],
                             check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(path)
    result = [[] for _ in codes]
    current, entry, stopped = None, 0, False
    for line in out.splitlines():
        m = HEADER.match(line)
        if m:
            current, entry, stopped = int(m.group(2)), int(m.group(1), 16), False
            continue
        m = INSN.match(line)
        if m is None or current is None or stopped:
            continue
        at = int(m.group(1), 16)
        if at >= entry + WINDOW:
            continue
        raw = m.group(2).replace(' ', '')
        text = m.group(3).strip()
        length = len(raw) // 2
        if '(bad)' in text or at + length > entry + len(codes[current]):
            result[current].append('bad')
            stopped = True
            continue
        kind, target = kind_of(text, entry, length)
        result[current].append('%d%s%s' % (length, kind, '' if target is None else target))
    return [','.join(insns) for insns in result]


def cache_key(args):
    """What the listing is made from: this script, objdump, and every file it may read."""
    key = hashlib.sha256()
    with open(__file__, 'rb') as script:
        key.update(script.read())
    key.update(subprocess.run(['objdump', '--version'], capture_output=True).stdout)
    for kind, directories in (('elf', args.elf_dir), ('pe', args.pe_dir)):
        for directory in directories:
            key.update(('%s %s\n' % (kind, directory)).encode())
            for root, dirs, files in os.walk(directory):
                dirs.sort()
                for name in sorted(files):
                    path = os.path.join(root, name)
                    try:
                        info = os.lstat(path)
                    except OSError:
                        continue
                    key.update(('%s %d %d\n' % (path, info.st_size, info.st_mtime_ns)).encode())
    return key.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', required=True)
    parser.add_argument('--elf-dir', action='append', default=[])
    parser.add_argument('--pe-dir', action='append', default=[])
    parser.add_argument('--jobs', type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument('--cache', default='')
    args = parser.parse_args()
    cached = None
    if args.cache:
        cached = os.path.join(args.cache, 'hookkit_corpus-%s.txt' % cache_key(args))
        if os.path.isfile(cached):
            shutil.copyfile(cached, args.out)
            return
    write_listing(args)
    if cached is not None:
        # Another build may store the same listing at the same time: each writes its own
        # file and renames it into place.
        os.makedirs(args.cache, exist_ok=True)
        staged = '%s.%d' % (cached, os.getpid())
        shutil.copyfile(args.out, staged)
        os.replace(staged, cached)
        # Listings of libraries as they were before an update are of no further use.
        for name in os.listdir(args.cache):
            path = os.path.join(args.cache, name)
            if name.startswith('hookkit_corpus-') and name.endswith('.txt') and path != cached:
                os.remove(path)


def write_listing(args):
    files, missing = [], []
    for reader, magic, directories in ((elf_entries, b'\x7fELF', args.elf_dir),
                                       (pe_entries, b'MZ', args.pe_dir)):
        for directory in directories:
            if not os.path.isdir(directory):
                print('make_oracle: %s: not a directory' % directory, file=sys.stderr)
                missing.append(directory)
                continue
            files.append((directory, None))
            files.extend(binaries(directory, reader, magic))
    codes = [code for _, entries in files if entries for _, _, code in entries]
    chunks = [codes[i:i + CHUNK] for i in range(0, len(codes), CHUNK)]
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        listings = [insns for chunk in pool.map(disassemble, chunks) for insns in chunk]
    lines = ['# missing %s' % directory for directory in missing]
    index = 0
    for path, entries in files:
        if entries is None:
            lines.append('# root %s' % path)
            continue
        body = []
        for name, address, code in entries:
            insns = listings[index]
            index += 1
            if insns:
                body.append('%s %x %s %s' % (name, address, code.hex(), insns))
        lines.append('# file %s %d' % (path, len(body)))
        lines.extend(body)
    with open(args.out, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
