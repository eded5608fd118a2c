#!/usr/bin/env python3
"""Lists the includes between the source folders and fails on one that points up.

The folders stand on floors, the lowest first; a file may include headers of its own folder
and of the folders below it, never of a folder above. Tools stand on top of everything.
Usage: scripts/check-floors.py [repository root]
"""
import pathlib
import re
import sys

FLOORS = ["platform", "board", "notation", "eval", "movegen", "search", "book", "testsuite",
          "engine", "tools"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, root):
    parts = path.relative_to(root).parts
    return "tools" if parts[0] == "tools" else parts[1]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    files = sorted(p for top in ("src", "tools") for p in (root / top).rglob("*")
                   if p.suffix in (".h", ".cpp"))
    counts = {}
    upward = []
    for path in files:
        source = folder_of(path, root)
        if source not in FLOORS:
            upward.append(f"{path.relative_to(root)}: folder '{source}' has no floor")
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1) or match.group(1).startswith("."):
                continue
            target = match.group(1).split("/")[0]
            if target not in FLOORS:
                continue
            counts[(source, target)] = counts.get((source, target), 0) + 1
            if FLOORS.index(target) > FLOORS.index(source):
                upward.append(f"{path.relative_to(root)}:{number}: {source} includes {match.group(1)}")

    print("floors, lowest first: " + " < ".join(FLOORS))
    for source in FLOORS:
        below = [f"{target} {counts[(source, target)]}" for target in FLOORS
                 if (source, target) in counts and target != source]
        print(f"  {source:10} includes {', '.join(below) if below else 'nothing below it'}")
    if upward:
        print(f"{len(upward)} include(s) point up:")
        for line in upward:
            print("  " + line)
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
