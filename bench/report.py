#!/usr/bin/env python3
"""Turns the benchmark outputs into build/bench/report.md and checks the budgets.

    report.py --manifest M --callgrind DIR --readers R --sizes S --out report.md

M is what mods_bench wrote, DIR holds its callgrind dumps (one file per dump, written with
--dump-instr=yes --compress-strings=no --compress-pos=no), R the reader timings
(reader_bench's lines "reader<TAB>name<TAB>mib<TAB>seconds"), S lines
"path<TAB>bytes<TAB>link map" of the DLLs (the map "-" where there is none, as for the
package's copies). Exits 1 when a budget is missed.

Instructions are split by where they run:
  own      code of a mod's shared object, and what that code calls outside the executable
           and outside anonymous code (the C and C++ runtimes working for the mod)
  hookkit  anonymous code outside the host range (entry thunks, trampolines) and the jump
           written at each hooked routine's address
  host     everything else: the host's routine stubs and the simulator behind them, and the
           driver that calls the routine
"""
import argparse
import collections
import glob
import os
import re
import sys

import link_map

HOST_BEGIN, HOST_END = 0x400000, 0x6D0000
DLL_BUDGET = 128 * 1024
# 16 times the bytes: linear time gives about 16, n log n a little more, quadratic 256.
READER_RATIO_BUDGET = 24.0
MOD_OBJECT = re.compile(r"/mod_([a-z]+)\.so$")


def mod_of(obj):
    match = MOD_OBJECT.search(obj or "")
    return match.group(1) if match else None


def parse_dump(path, targets):
    """Returns (dump name, total Ir, own Ir per mod, hookkit Ir)."""
    name, total = None, 0
    own = collections.Counter()
    hookkit = 0
    ob = cob = None
    in_call = False
    with open(path) as dump:
        for line in dump:
            if line.startswith("desc: Trigger: Client Request: "):
                name = line[len("desc: Trigger: Client Request: "):].strip()
                continue
            if line.startswith("summary:"):
                total = int(line.split()[1])
                continue
            if line.startswith("ob="):
                ob, cob = line[3:].strip(), None
                continue
            if line.startswith("cob="):
                cob = line[4:].strip()
                continue
            if line.startswith("calls="):
                in_call = True
                continue
            if not line[:1] or line[0] not in "0123456789":
                continue
            fields = line.split()
            if len(fields) < 2:
                continue
            address, cost = int(fields[0], 16), int(fields[1])
            mod = mod_of(ob)
            if in_call:
                callee = cob if cob is not None else ob
                # A mod's call into a runtime library: that work is the mod's own.
                if mod and not mod_of(callee) and callee != "???" and not is_executable(callee):
                    own[mod] += cost
                in_call, cob = False, None
                continue
            if mod:
                own[mod] += cost
            elif ob == "???":
                if not HOST_BEGIN <= address < HOST_END or address in targets:
                    hookkit += cost
    return name, total, own, hookkit


EXECUTABLE = None


def is_executable(obj):
    return obj == EXECUTABLE


def read_manifest(path):
    paths, lives = [], []
    with open(path) as manifest:
        for line in manifest:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "path":
                (_, name, title, calls, subtract, hook_budget, allocations, counted, mods,
                 targets, budgets) = fields
                paths.append({
                    "name": name, "title": title, "calls": int(calls),
                    "subtract": None if subtract == "-" else subtract,
                    "hook_budget": int(hook_budget), "allocations": int(allocations),
                    "counted": int(counted), "mods": mods.split(",") if mods else [],
                    "targets": {int(t) for t in targets.split(",") if t},
                    "budgets": [tuple(b.split(":")) for b in budgets.split(",") if b],
                })
            elif fields[0] == "life":
                lives.append(fields[1])
    return paths, lives


def dll_parts(maps):
    """The table of what each DLL's parts cost, from its link map."""
    if not maps:
        return []
    names = [name for name, _ in link_map.PARTS] + [link_map.LINKER, link_map.OTHER]
    shown = [n for n in names if n in dict(link_map.PARTS) or any(c[n] for _, _, c in maps)]
    lines = ["", "What each DLL's file holds, in bytes, by its link map: the sections each archive",
             "or object brings (*mod* is the mod's own code, *modframe* the frame's); the rest of",
             "the file is headers and alignment.", "",
             "| DLL | " + " | ".join(shown) + " | headers, alignment |",
             "|---|" + "---:|" * (len(shown) + 1)]
    for path, size, costs in maps:
        cells = [f"{costs[n]:,}" for n in shown]
        lines.append(f"| {os.path.basename(path)} | " + " | ".join(cells) +
                     f" | {size - sum(costs.values()):,} |")
    return lines


def main():
    global EXECUTABLE
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--callgrind", required=True)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--readers", required=True)
    parser.add_argument("--sizes", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    EXECUTABLE = os.path.abspath(args.executable)

    paths, lives = read_manifest(args.manifest)
    targets = set().union(*(p["targets"] for p in paths)) if paths else set()
    dumps = {}
    for part in glob.glob(os.path.join(args.callgrind, "callgrind.out.*")):
        name, total, own, hookkit = parse_dump(part, targets)
        if name:
            dumps[name] = (total, own, hookkit)

    missed = []
    lines = ["# Benchmark report", ""]
    lines += [
        "Per call, linux32 build, callgrind instruction counts (`--smc-check=all`) through the",
        "real path: the built mods loaded into the simulated host, hooks patched, the host",
        "address called. *bare* is the host routine without any mod; *own* is the mod's code",
        "and the runtime it calls, without the host routines it calls; *hookkit* is the jump",
        "at the routine, the entry thunk and the trampoline (relocated prologue and jump back).",
        "Rows marked ∆ are the difference to the row named in brackets (their calls are a",
        "prefix). Allocations: the mods' own heap requests per call.",
        "",
        "| path | bare | with mods | own (budget) | hookkit (budget) | allocations | |",
        "|---|---:|---:|---|---:|---:|---|",
    ]

    def per_call(path):
        total, own, hookkit = dumps["mod:" + path["name"]]
        bare = dumps["bare:" + path["name"]][0]
        n = path["calls"]
        return {"total": total / n, "bare": bare / n, "hookkit": hookkit / n,
                "own": {m: own[m] / n for m in path["mods"]}}

    by_name = {p["name"]: p for p in paths}
    for path in paths:
        try:
            cost = per_call(path)
        except KeyError as missing:
            missed.append(f"{path['name']}: no callgrind dump {missing}")
            continue
        title = path["title"]
        if path["subtract"]:
            base = per_call(by_name[path["subtract"]])
            cost = {"total": cost["total"] - base["total"], "bare": cost["bare"] - base["bare"],
                    "hookkit": cost["hookkit"] - base["hookkit"],
                    "own": {m: cost["own"][m] - base["own"].get(m, 0) for m in cost["own"]}}
            title = f"∆ {title} [{path['subtract']}]"
        ok = True
        own_cells = []
        budgets = {mod: (routine, int(limit)) for mod, routine, limit in path["budgets"]}
        for mod in path["mods"]:
            value = cost["own"][mod]
            if mod in budgets:
                routine, limit = budgets[mod]
                good = value <= limit
                ok &= good
                own_cells.append(f"{mod} {value:.0f} (`{routine}` ≤ {limit})")
                if not good:
                    missed.append(f"{path['name']}: {routine} {value:.0f} > {limit}")
            else:
                own_cells.append(f"{mod} {value:.0f}")
        hook_ok = cost["hookkit"] <= path["hook_budget"]
        ok &= hook_ok
        if not hook_ok:
            missed.append(f"{path['name']}: hookkit {cost['hookkit']:.1f} > {path['hook_budget']}")
        allocations = path["allocations"] / path["counted"]
        if path["allocations"] != 0:
            ok = False
            missed.append(f"{path['name']}: {path['allocations']} allocations in "
                          f"{path['counted']} calls")
        lines.append(
            f"| {title} | {cost['bare']:.0f} | {cost['total']:.0f} | {'; '.join(own_cells)} | "
            f"{cost['hookkit']:.0f} (≤ {path['hook_budget']}) | {allocations:g} | "
            f"{'ok' if ok else '**MISSED**'} |")

    lines += ["", "## Start plus Stop", "",
              "Instructions of `Start` (reading the package's example settings) and `Stop`.", "",
              "| mods | instructions |", "|---|---:|"]
    for life in lives:
        total = dumps.get("life:" + life, (None,))[0]
        lines.append(f"| {life} | {total:,} |" if total is not None else f"| {life} | missing |")

    lines += ["", "## Settings readers", "",
              "Wall time of `Start` plus `Stop` of the built mod on a settings file of 1 MiB and",
              f"of 16 MiB (best of several runs); linear time gives a ratio near 16 (budget ≤ "
              f"{READER_RATIO_BUDGET:g}).", "",
              "| reader | 1 MiB | 16 MiB | ratio | |", "|---|---:|---:|---:|---|"]
    readers = collections.defaultdict(dict)
    unbudgeted = {}
    with open(args.readers) as timings:
        for line in timings:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "reader":
                readers[fields[1]][int(fields[2])] = float(fields[3])
                if len(fields) > 4 and fields[4]:
                    unbudgeted[fields[1]] = fields[4]
    for name, times in readers.items():
        if 1 not in times or 16 not in times:
            missed.append(f"reader {name}: timings missing")
            continue
        ratio = times[16] / times[1]
        good = ratio <= READER_RATIO_BUDGET
        if name in unbudgeted:
            status = f"not budgeted: {unbudgeted[name]}"
        else:
            status = "ok" if good else "**MISSED**"
            if not good:
                missed.append(f"reader {name}: ratio {ratio:.1f} > {READER_RATIO_BUDGET:g}")
        lines.append(f"| {name} | {times[1] * 1e3:.1f} ms | {times[16] * 1e3:.1f} ms | "
                     f"{ratio:.1f} | {status} |")

    lines += ["", "## DLL sizes", "", f"Budget {DLL_BUDGET:,} bytes ({DLL_BUDGET // 1024} KiB) each.",
              "", "| DLL | bytes | budget | |", "|---|---:|---:|---|"]
    maps = []
    with open(args.sizes) as sizes:
        for line in sizes:
            path, size, map_path = line.rstrip("\n").split("\t")
            good = int(size) <= DLL_BUDGET
            if not good:
                missed.append(f"{path}: {int(size):,} bytes > {DLL_BUDGET:,}")
            lines.append(f"| {path} | {int(size):,} | {DLL_BUDGET:,} | "
                         f"{'ok' if good else '**MISSED**'} |")
            if map_path != "-":
                maps.append((path, int(size), link_map.parts(map_path)))
    lines += dll_parts(maps)
    lines += ["", "## Budgets", ""]
    lines += [f"- MISSED: {m}" for m in missed] if missed else ["Every budget is met."]
    with open(args.out, "w") as out:
        out.write("\n".join(lines) + "\n")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
