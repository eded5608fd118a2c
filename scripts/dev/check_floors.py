#!/usr/bin/env python3
"""Lists the includes between the source folders and fails on one that points up.

The folders stand on floors, the lowest first; a file may include headers of its own folder
and of the folders below it, never of a folder above nor of another folder on its own floor.
The engine's folder is three floors: the game session, then its two doors (xboard and UCI),
which share the session and never lean on each other, then the program's entry. Tools stand
on top of everything.
The doors only talk: the session owns the game and drives the search, so a door includes no
header of the board (its types apart), of move generation or of the search.
Usage: scripts/dev/check_floors.py [repository root]
"""
import pathlib
import re
import sys

FLOORS = [["platform"], ["board"], ["notation"], ["eval"], ["movegen"], ["search"], ["book"],
          ["testsuite"], ["engine/session"], ["engine/xboard", "engine/uci"], ["engine"], ["tools"]]
FOLDERS = [folder for floor in FLOORS for folder in floor]
LEVEL = {folder: level for level, floor in enumerate(FLOORS) for folder in floor}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DOORS = ("engine/xboard", "engine/uci")
# What a door may name of the game's own folders: the types every layer shares.
DOOR_MAY_NAME = {"board/types.h"}


def folder_of(path, root):
    parts = path.relative_to(root).parts
    if parts[0] == "tools":
        return "tools"
    return folder_of_include("/".join(parts[1:]))


def folder_of_include(name):
    """The folder of "engine/xboard/analysis.h" is engine/xboard, of "search/draw.h" search."""
    parts = name.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in LEVEL:
        return "/".join(parts[:2])
    return parts[0]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent.parent)
    files = sorted(p for top in ("src", "tools") for p in (root / top).rglob("*")
                   if p.suffix in (".h", ".cpp"))
    counts = {}
    upward = []
    for path in files:
        source = folder_of(path, root)
        if source not in LEVEL:
            upward.append(f"{path.relative_to(root)}: folder '{source}' has no floor")
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1) or match.group(1).startswith("."):
                continue
            target = folder_of_include(match.group(1))
            if target not in LEVEL:
                continue
            counts[(source, target)] = counts.get((source, target), 0) + 1
            if LEVEL[target] > LEVEL[source] or (LEVEL[target] == LEVEL[source] and target != source):
                upward.append(f"{path.relative_to(root)}:{number}: {source} includes {match.group(1)}")
            elif (source in DOORS and target in ("board", "movegen", "search")
                  and match.group(1) not in DOOR_MAY_NAME):
                upward.append(f"{path.relative_to(root)}:{number}: the door {source} reaches past the "
                              f"session into {match.group(1)}")

    print("floors, lowest first: " + " < ".join(" | ".join(floor) for floor in FLOORS))
    for source in FOLDERS:
        below = [f"{target} {counts[(source, target)]}" for target in FOLDERS
                 if (source, target) in counts and target != source]
        print(f"  {source:14} includes {', '.join(below) if below else 'nothing below it'}")
    if upward:
        print(f"{len(upward)} include(s) point up or past the session:")
        for line in upward:
            print("  " + line)
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
