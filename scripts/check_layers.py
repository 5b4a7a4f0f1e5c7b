#!/usr/bin/env python3
"""Checks that includes run down the layers only.

Reads every #include "..." in the layer folders and in tests/, and fails naming file:line for each
include of a folder the including folder may not use, for each pair of folders that include each
other (the top-level folders, and the subfolders of engine/), and for each include of a file that
some platforms only build (as cmake/Platform.cmake sorts them by name) from a file that a platform
without it builds too.
Usage: scripts/check_layers.py [ROOT] (ROOT: the repository, by default the one this script is in).
Exit 0 when every include runs down, 1 otherwise.
"""
import os
import re
import sys

# What each folder may include besides itself: the layers directly below it (README "Layout").
BELOW = {
    "engine": [],
    "ui": ["engine"],
    "progress": ["ui"],
    "publishing": ["progress", "ui"],
    "puzzle": ["publishing", "progress", "ui"],
    "music": ["engine"],
    "host": ["engine"],
    "game": ["puzzle", "music", "publishing", "progress", "ui", "host"],
    "tooling": ["game", "host"],
    "app": ["tooling", "host"],
}
# Test suites use their folder's layers; the asset generator's suite and the shared fixtures stand on
# the engine; the phone's platform files are run through the whole app.
TEST_BELOW = {
    "tools": ["engine"],
    "support": ["engine"],
    "platform_android": ["app"],
    "float_text_web": ["engine"],  # with the tooling below it
}

# Folders whose subfolders must not include each other either.
SPLIT = {"engine"}
ALL_PLATFORMS = frozenset({"desktop", "android", "web"})
# The test suites are built for the desktop only (the phone's platform files too, against stand-ins).
TESTS_PLATFORMS = frozenset({"desktop"})

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c")


def closure(folder):
    seen = set()
    todo = list(BELOW.get(folder, []))
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(BELOW.get(f, []))
    return seen


def allowed_for(parts):
    """The top folders a file under `parts` (its path split) may include, or None when unchecked."""
    top = parts[0]
    if top in BELOW:
        return {top} | closure(top)
    if top == "tests" and len(parts) > 2:
        suite = parts[1]
        bases = TEST_BELOW.get(suite, [suite] if suite in BELOW else [])
        allowed = {"tests"}
        for b in bases:
            allowed |= {b} | closure(b)
        return allowed
    return None


def platforms_of(path):
    """The platforms that build the file at `path` (split), as cmake/Platform.cmake sorts it."""
    stem = path[-1].rsplit(".", 1)[0]
    folders = path[:-1]
    if stem.endswith("_desktop"):
        return frozenset({"desktop"})
    for p in ("android", "web"):
        if p in folders or stem.endswith("_" + p):
            return frozenset({p})
    if "native" in folders or stem.endswith("_native") or path[-1].startswith("curl_"):
        return frozenset({"desktop", "android"})
    # The stand-ins of desktop/ folders (the store simulator, the local video adapter) serve a page too.
    if "desktop" in folders:
        return frozenset({"desktop", "web"})
    return ALL_PLATFORMS


def unit_of(parts):
    """The unit whose two-way includes are checked: the top folder, or top/sub for a split one."""
    if parts[0] in SPLIT and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def test_suite_of(include):
    parts = include.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "tests" else None


def check(root):
    problems = []
    edges = {}  # (from folder, to folder) -> first "file:line"
    for top in sorted(list(BELOW) + ["tests"]):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                parts = rel.split("/")
                allowed = allowed_for(parts)
                if allowed is None:
                    continue
                own_platforms = TESTS_PLATFORMS if top == "tests" else platforms_of(parts)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        target_top = target.split("/")[0]
                        if "/" not in target or target_top not in set(BELOW) | {"tests"}:
                            continue  # a file beside it, or a library header
                        where = f"{rel}:{number}"
                        target_parts = target.split("/")
                        target_platforms = platforms_of(target_parts)
                        if not own_platforms <= target_platforms:
                            missing = ", ".join(sorted(own_platforms - target_platforms))
                            problems.append(f"{where}: includes \"{target}\", which the {missing} build"
                                            f" has not, from a file that build compiles")
                        if target_top not in allowed:
                            problems.append(f"{where}: includes \"{target}\", but {parts[0] if parts[0] != 'tests' else 'tests/' + parts[1]}"
                                            f" may use only {', '.join(sorted(allowed))}")
                        elif parts[0] == "tests" and target_top == "tests":
                            suite = test_suite_of(target)
                            # Its own and another suite's fixture are fine when that suite's layer is
                            # below this one.
                            if suite not in ("support", parts[1]) and suite not in allowed:
                                problems.append(f"{where}: includes \"{target}\", a fixture of a suite above")
                        source_unit, target_unit = unit_of(parts), unit_of(target_parts)
                        if source_unit != target_unit and parts[0] in BELOW:
                            edges.setdefault((source_unit, target_unit), where)
    for (a, b), where in sorted(edges.items()):
        if a < b and (b, a) in edges:
            problems.append(f"{where}: {a}/ and {b}/ include each other (also {edges[(b, a)]})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include(s) break the layers", file=sys.stderr)
        return 1
    print("check_layers: every include runs down a layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
