#!/usr/bin/env python3
"""Checks the lines an engine showed in a match, from cutechess-cli's `-debug all` output.

Usage: check_mate_pvs.py DEBUG_LOG [ENGINE_NAME]   (the name defaults to Drogun)

For every `info ... score mate N ... pv ...` the engine sent, the line must be legal from the
position it was given, reach the mate it announces (N moves of its own for a mate it gives, -N
replies for one it suffers) and stop there. Every line, mate or not, must stop where the game
would: at a mate, a stalemate, a third occurrence or the fifty-move draw. Prints each fault
and a count per kind; exits 1 when there is one.
"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drogun_chess import INITIAL_FEN, Board  # noqa: E402

LINE = re.compile(r"^\d+ ([<>])(.+?)\((\d+)\): (.*)$")


def game_positions(command):
    """The position a `position` command sets up, and the keys of the game's positions."""
    words = command.split()
    if len(words) < 2:
        return None, []
    if words[1] == "startpos":
        board, rest = Board(INITIAL_FEN), words[2:]
    elif words[1] == "fen":
        end = words.index("moves") if "moves" in words else len(words)
        board, rest = Board(" ".join(words[2:end])), words[end:]
    else:
        return None, []
    keys = [board.key()]
    for text in rest[1:] if rest[:1] == ["moves"] else []:
        move = board.coordinate(text)
        if move is None:
            return None, []
        board = board.play(move)
        keys.append(board.key())
    return board, keys


def check_line(board, keys, mate, pv):
    """The fault of one shown line, or None."""
    seen = collections.Counter(keys)
    for index, text in enumerate(pv):
        move = board.coordinate(text)
        if move is None:
            return "illegal move %s at ply %d" % (text, index + 1)
        board = board.play(move)
        seen[board.key()] += 1
        last = index == len(pv) - 1
        if not board.legal_moves():
            if not last:
                return "line goes on after %s" % ("mate" if board.in_check() else "stalemate")
            if mate is None:
                return None
            wanted = 2 * mate - 1 if mate > 0 else -2 * mate
            if not board.in_check():
                return "mate announced, line ends in stalemate"
            if len(pv) != wanted:
                return "mate %d announced, the line mates in %d plies" % (mate, len(pv))
            return None
        if not last and seen[board.key()] >= 3:
            return "line goes on after a threefold repetition"
        if not last and board.halfmove >= 100:
            return "line goes on after the fifty-move rule"
    if mate is not None:
        return "incomplete mating line (mate %d, %d plies, no mate at its end)" % (mate, len(pv))
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    name = sys.argv[2] if len(sys.argv) > 2 else "Drogun"
    positions = {}
    faults = collections.Counter()
    checked = 0
    with open(sys.argv[1], errors="replace") as log:
        for raw in log:
            match = LINE.match(raw.rstrip("\n"))
            if not match or match.group(2) != name:
                continue
            direction, instance, text = match.group(1), match.group(3), match.group(4)
            if direction == ">" and text.startswith("position "):
                positions[instance] = game_positions(text)
                continue
            if direction != "<" or not text.startswith("info ") or " pv " not in text:
                continue
            board, keys = positions.get(instance, (None, []))
            if board is None:
                continue
            words = text.split()
            mate = None
            if "mate" in words and words.index("mate") > 0 and words[words.index("mate") - 1] == "score":
                mate = int(words[words.index("mate") + 1])
            pv = words[words.index("pv") + 1:]
            checked += 1
            fault = check_line(board, keys, mate, pv)
            if fault:
                kind = re.sub(r"[-\d]+", "N", fault.split(" (")[0])
                faults[kind] += 1
                print("%s: %s\n    position: %s\n    %s" % (fault, board.fen(), " ".join(pv), text))
    print("%d lines checked, %d faults" % (checked, sum(faults.values())))
    for kind, count in faults.most_common():
        print("  %4d  %s" % (count, kind))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
