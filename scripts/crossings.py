#!/usr/bin/env python3
"""Counts the calls between the project's own files in a callgrind profile, and the climbs among them.

    crossings.py SOURCE_DIR CALLGRIND_OUT

A call crosses when a function of one project file calls a function of another, directly or through
templates of the standard library's and Qt's headers (std::function, algorithms, Qt's functors); a call
through a compiled library (a Qt signal, an event) is not a call of the project's. A climb is a
crossing from a lower layer into a higher one (the layers as CONTRIBUTING.md orders them). The profile
must be taken with --separate-callers, so that each header template's instance is told apart by who
called it, and with --compress-strings=no --compress-pos=no.
"""

import collections
import os
import sys

# Lowest first; the first folder that holds a file names its layer.
LAYERS = [
    ("install/engine/", "engine", 0),
    ("install/", "core", 0),
    ("app/demo/", "demo", 1),
    ("ui/toolkit/", "toolkit", 1),
    ("model/", "model", 2),
    ("cli/", "cli", 3),
    ("ui/", "ui", 3),
    ("app/", "app", 4),
]


def layer_of(relative):
    for folder, name, rank in LAYERS:
        if relative.startswith(folder):
            return name, rank
    return None


def base(name):
    """The function itself, without the callers --separate-callers appends."""
    return name.split("'", 1)[0]


def short(name):
    """A function's name with each list of parameters' types as (...): they are long and say little here."""
    out, i = [], 0
    name = name.replace("operator()", "operator\x00")
    while i < len(name):
        c = name[i]
        if c == "(" and not name.startswith("(anonymous namespace)", i):
            depth = 0
            while i < len(name):
                depth += {"(": 1, ")": -1}.get(name[i], 0)
                i += 1
                if depth == 0:
                    break
            out.append("(...)")
            continue
        out.append(c)
        i += 1
    return "".join(out).replace("operator\x00", "operator()")


def read_profile(path):
    """Every call edge: (caller, file at the call, callee, callee's file, count)."""
    edges = []
    fl = fi = fn = None
    cfl = cfn = None
    pending = None
    with open(path, encoding="utf-8", errors="replace") as profile:
        for line in profile:
            line = line.rstrip("\n")
            if pending is not None:
                edges.append(pending)
                pending = None
                continue
            if line.startswith("fl="):
                fl, fi = line[3:], None
            elif line.startswith(("fi=", "fe=")):
                fi = line[3:]
            elif line.startswith("fn="):
                fn, fi = line[3:], None
            elif line.startswith(("cfi=", "cfl=")):
                cfl = line[4:]
            elif line.startswith("cfn="):
                cfn = line[4:]
            elif line.startswith("calls="):
                count = int(line[6:].split()[0])
                # The next line is the cost of the call, at the caller's position.
                # The position's file when the caller's code there is inlined from another.
                pending = (fn, (fi, fl), cfn, cfl if cfl is not None else fl, count)
                cfl = None
    return edges


def main():
    source, profile = os.path.realpath(sys.argv[1]), sys.argv[2]

    def project(file):
        if not file or not file.startswith(source + "/"):
            return None
        relative = file[len(source) + 1:]
        if relative.startswith(("tests/", "bench/", "build")):
            return None
        return relative if layer_of(relative) else None

    def header(file):
        return bool(file) and file.startswith("/usr/include/")

    edges = read_profile(profile)
    out = collections.defaultdict(list)
    for e in edges:
        out[e[0]].append(e)

    crossings = collections.Counter()  # (caller file, caller, callee file, callee) -> calls
    for caller, at, callee, callee_file, count in edges:
        caller_file = project(at[0]) or project(at[1])
        if not caller_file:
            continue
        # Follow header templates down to the project's function they end in.
        stack = [(callee, callee_file, count, 0)]
        while stack:
            node, node_file, calls, depth = stack.pop()
            target = project(node_file)
            if target:
                if target != caller_file:
                    crossings[(caller_file, base(caller), target, base(node))] += calls
            elif header(node_file) and depth < 12:
                for _, _, next_node, next_file, next_calls in out.get(node, ()):
                    stack.append((next_node, next_file, next_calls, depth + 1))

    files = set()
    climbs = []
    for (caller_file, caller, callee_file, callee), calls in sorted(crossings.items()):
        files.update((caller_file, callee_file))
        low, high = layer_of(caller_file), layer_of(callee_file)
        if low[1] < high[1]:
            climbs.append((caller_file, caller, callee_file, callee, calls))

    print(f"calls between project files: {sum(crossings.values())}")
    print(f"distinct caller-callee pairs: {len(crossings)}, over {len(files)} files")
    pairs = sorted({(c[0], c[2]) for c in climbs})
    print(f"climbs to a higher layer: {len(climbs)} caller-callee pairs, {len(pairs)} file pairs")
    for caller_file, caller, callee_file, callee, calls in climbs:
        print(f"  {caller_file}: {short(caller)}\n    -> {callee_file}: {short(callee)} ({calls}x)")
    if "--all" in sys.argv[3:]:
        print("every crossing:")
        for (caller_file, caller, callee_file, callee), calls in sorted(crossings.items()):
            print(f"  {caller_file} -> {callee_file}: {short(callee)} ({calls}x)")


if __name__ == "__main__":
    main()
