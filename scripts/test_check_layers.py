#!/usr/bin/env python3
"""The include check passes on this tree, and fails naming file:line once an upward include is planted
in a copy of it. Usage: scripts/test_check_layers.py [ROOT]."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
CHECK = os.path.join(HERE, "check_layers.py")
FOLDERS = ["engine", "ui", "progress", "publishing", "puzzle", "music", "host", "game", "tooling", "app", "tests"]
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")

# (file to plant in, include planted, words the failure must name)
CASES = [
    ("engine/core/log.h", "game/puzzle_scene.h", ["engine/core/log.h:", "game/puzzle_scene.h"]),
    ("ui/hud_mgr.cpp", "publishing/ad_mgr.h", ["ui/hud_mgr.cpp:", "publishing/ad_mgr.h"]),
    ("host/game_hooks.cpp", "tooling/level_lab.h", ["host/game_hooks.cpp:", "tooling/level_lab.h"]),
    ("music/beat_manager.cpp", "puzzle/brick.h", ["music/beat_manager.cpp:", "puzzle/brick.h"]),
    ("tests/ui/test_hud.cpp", "progress/data_manager.h", ["tests/ui/test_hud.cpp:", "progress/data_manager.h"]),
    ("tests/puzzle/test_slots.cpp", "tests/game/game_fixture.h", ["tests/puzzle/test_slots.cpp:"]),
    # A desktop-only header from a file of every platform, and another platform's from a desktop file.
    ("tooling/player_view.cpp", "game/platform/desktop/desktop_video_sdk.h", ["the android build has not"]),
    ("game/platform/platform_desktop.cpp", "host/android/activity.h", ["the desktop build has not"]),
    # A browser-only header from a file desktop and phone build (libcurl's side of HTTP).
    ("engine/net/http_client_native.cpp", "engine/net/web/fetch.h", ["the android, desktop build has not"]),
    # Two engine folders that include each other.
    ("engine/resources/resources.cpp", "engine/anim/animation_clip.h",
     ["engine/anim/ and engine/resources/ include each other"]),
]


def run(root):
    p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return p.returncode, p.stdout


def copy_tree(dst):
    def ignore(_, names):
        return [n for n in names if not os.path.isdir(os.path.join(_, n)) and not n.endswith(SOURCES)]

    for f in FOLDERS:
        shutil.copytree(os.path.join(ROOT, f), os.path.join(dst, f), ignore=ignore)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, "clean")
        copy_tree(clean)
        code, out = run(clean)
        if code != 0:
            failures.append(f"the unchanged tree fails:\n{out}")
        for i, (target, include, words) in enumerate(CASES):
            tree = os.path.join(tmp, f"case{i}")
            shutil.copytree(clean, tree)
            path = os.path.join(tree, target)
            with open(path, encoding="utf-8") as f:
                lines = f.readlines()
            # After the first include, as a real edit would put it.
            at = next(n for n, l in enumerate(lines) if l.startswith("#include")) + 1
            lines.insert(at, f'#include "{include}"\n')
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(lines)
            code, out = run(tree)
            expected_line = f"{target}:{at + 1}"
            if code != 1:
                failures.append(f"{target} including {include}: exit {code}, expected 1")
            elif not re.search(re.escape(expected_line) + r"(?!\d)", out) or not all(w in out for w in words):
                failures.append(f"{target} including {include}: output does not name {expected_line}:\n{out}")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(CASES) + 1 - len(failures)} of {len(CASES) + 1} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
