#!/usr/bin/env python3
"""Checks that the project's files use each other only down the layers and never in a loop.

  check_layers.py ROOT                 includes only (run when CMake configures)
  check_layers.py ROOT --build DIR     includes, and the calls between the built object files

A file's header and source are one unit. A unit uses another when it includes the other's header
or when its object file needs a symbol the other's object file defines (nm). An include or a call
into a higher layer fails, and so does any loop of units, naming the files and what ties them.
Tests, benchmarks and fuzz targets are users of the project, not part of it, and are not read.
"""
import os
import re
import subprocess
import sys

# Each layer and the layers it may use, itself included; the most specific folder names a file's.
LAYERS = {
    "app": ["app", "app/panels", "app/level", "app/history", "scenes", "framework", "render", "engine",
            "serialization", "io"],
    "app/panels": ["app/panels", "app/level", "app/history", "scenes", "framework", "render", "engine",
                   "serialization", "io"],
    "app/level": ["app/level", "app/history", "scenes", "framework", "render", "engine", "serialization",
                  "io"],
    "app/history": ["app/history", "scenes", "framework", "render", "engine", "serialization", "io"],
    "scenes": ["scenes", "framework", "render", "engine", "serialization", "io"],
    "framework": ["framework", "render", "engine"],
    "render": ["render", "engine"],
    "engine": ["engine"],
    "serialization": ["serialization", "engine", "io"],
    "io": ["io"],
    "tools": ["tools", "serialization", "engine", "io"],
}
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NM_LINE = re.compile(r"^(.*) ([A-Za-z])(?: [0-9a-f]+(?: [0-9a-f]+)?)?$")


def layer_of(path):
    """The layer of a path relative to the root, or None outside the layers."""
    best = None
    for layer in LAYERS:
        if path.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


HEADERS = set()


def unit_of(path):
    """A header and its sources are one unit: a source without a header of its own name is a part
    of the class whose header its name begins with (test_mouse.cpp of test.h)."""
    stem = os.path.splitext(path)[0]
    part = stem
    while path.endswith(".cpp") and part + ".h" not in HEADERS and "_" in os.path.basename(part):
        part = part[: part.rfind("_")]
    return part if part + ".h" in HEADERS else stem


def project_files(root):
    files = []
    for layer in LAYERS:
        if "/" in layer:
            continue
        for folder, _, names in os.walk(os.path.join(root, layer)):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    files.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(files)


class Uses:
    """Unit -> unit -> the reasons (an include line, or symbols) one uses the other."""

    def __init__(self):
        self.edges = {}

    def add(self, user, used, reason):
        if user != used:
            self.edges.setdefault(user, {}).setdefault(used, []).append(reason)


def read_includes(root, files, uses, problems):
    known = set(files)
    for path in files:
        layer = layer_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in known:
                    continue
                target = match.group(1)
                target_layer = layer_of(target)
                if target_layer not in LAYERS[layer]:
                    problems.append(f"{path}:{number}: {layer}/ may not include {target_layer}/ ({target})")
                uses.add(unit_of(path), unit_of(target), f"{path}:{number} includes {target}")


def object_source(build, object_path):
    """The source an object file was compiled from, relative to the root (CMake's layout)."""
    relative = os.path.relpath(object_path, build)
    match = re.match(r"(?:(.*)/)?CMakeFiles/[^/]+\.dir/(.*)\.o$", relative)
    if not match:
        return None
    parts = [p for p in (match.group(1) or "").split("/") if p] + match.group(2).split("/")
    return os.path.normpath("/".join(".." if p == "__" else p for p in parts))


def read_symbols(build, files):
    """Unit -> (symbols defined, symbols needed), from every built object file of a project source."""
    known = set(files)
    symbols = {}
    for folder, dirs, names in os.walk(build):
        dirs[:] = [d for d in dirs if os.path.relpath(os.path.join(folder, d), build) not in ("tests", "bench", "fuzz")]
        for name in names:
            if not name.endswith(".o"):
                continue
            path = os.path.join(folder, name)
            source = object_source(build, path)
            if source not in known:
                continue
            output = subprocess.run(["nm", "-P", "-C", path], capture_output=True, text=True, check=True).stdout
            defined, needed = symbols.setdefault(unit_of(source), (set(), set()))
            for line in output.splitlines():
                # "NAME TYPE [VALUE [SIZE]]"; a demangled name may hold spaces.
                match = NM_LINE.match(line.rstrip())
                if not match:
                    continue
                symbol, kind = match.group(1), match.group(2)
                if kind == "U":
                    needed.add(symbol)
                elif kind.isupper() and kind not in "WV":
                    # Weak definitions (inline functions, templates) belong to whoever includes them.
                    defined.add(symbol)
    return symbols


def read_calls(build, files, uses, problems):
    symbols = read_symbols(build, files)
    if not symbols:
        # Nothing built is nothing checked: that is a failure, not a pass.
        problems.append(f"{build}: no object files of the project's sources")
        return
    owner = {}
    for unit, (defined, _) in symbols.items():
        for symbol in defined:
            owner.setdefault(symbol, unit)
    for unit, (_, needed) in sorted(symbols.items()):
        called = {}
        for symbol in needed:
            if symbol in owner and owner[symbol] != unit:
                called.setdefault(owner[symbol], []).append(symbol)
        for target, names in sorted(called.items()):
            names.sort()
            uses.add(unit, target, "calls " + ", ".join(names))
            user_layer, target_layer = layer_of(unit), layer_of(target)
            if target_layer not in LAYERS[user_layer]:
                problems.append(f"{unit}: {user_layer}/ may not call {target_layer}/ ({target}: {', '.join(names)})")


def loops(edges):
    """The strongly connected groups of more than one unit (Tarjan's algorithm, without recursion)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--build"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    files = project_files(root)
    HEADERS.update(f for f in files if f.endswith(".h"))
    uses, problems = Uses(), []
    read_includes(root, files, uses, problems)
    if len(argv) == 4:
        read_calls(os.path.abspath(argv[3]), files, uses, problems)
    for group in loops(uses.edges):
        lines = [f"a loop of {len(group)} files: " + ", ".join(group)]
        members = set(group)
        for user in group:
            for used, reasons in sorted(uses.edges.get(user, {}).items()):
                if used in members:
                    lines.append(f"    {user} -> {used}: " + "; ".join(reasons))
        problems.append("\n".join(lines))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layer problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
