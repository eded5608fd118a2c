#!/usr/bin/env python3
"""The facts a review's marks are held against: an independent engine's scores of every
position of a PGN.

    stockfish_facts.py GAMES.pgn [--depth 20] [--engine /usr/games/stockfish] [--hash 64]

Prints a TSV, a row for each position with more than one legal move: the game's number,
the ply, the move played, the engine's best move, the score of the best move and the score
of the move played (a search restricted to it with searchmoves, unless it is the best),
centipawns from the mover's view, a mate in n as 10000 - n and being mated in n as
-10000 + n. Each search starts from an empty table (ucinewgame), one thread, so that a
position's facts do not hang on the positions searched before it.

Python 3 standard library only.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), ".."))
from drogun_chess import (EngineProcess, coordinate_text, read_pgn_file,  # noqa: E402
                          read_pgn_text, replay_pgn, uci_position)


class Oracle(EngineProcess):
    def __init__(self, path, hash_mb):
        super().__init__([path], os.getcwd())
        self.ask(["uci"], "uciok")
        self.ask(["setoption name Threads value 1",
                  "setoption name Hash value %d" % hash_mb, "isready"], "readyok")

    def ask(self, commands, last):
        for command in commands:
            if not self.send(command):
                sys.exit("stockfish_facts: the engine ended")
        seen = []
        while True:
            line = self.lines.get(timeout=3600)
            if line is None:
                sys.exit("stockfish_facts: the engine ended")
            seen.append(line)
            if line.split()[:1] == [last]:
                return seen

    def search(self, position, depth, only=None):
        """(best move, score in the facts' units) of a search to the depth."""
        go = "go depth %d" % depth + (" searchmoves " + only if only else "")
        self.ask(["ucinewgame", "isready"], "readyok")
        lines = self.ask([position, go], "bestmove")
        score = None
        for line in lines:
            words = line.split()
            # The last exact score of the search; a bound of an aspiration window is not one.
            if words[:1] != ["info"] or "score" not in words or \
                    "lowerbound" in words or "upperbound" in words:
                continue
            kind, value = words[words.index("score") + 1:words.index("score") + 3]
            value = int(value)
            score = value if kind == "cp" else \
                (10000 - value if value > 0 else -10000 - value)
        return lines[-1].split()[1], score


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("pgn")
    parser.add_argument("--depth", type=int, default=20)
    parser.add_argument("--engine", default="/usr/games/stockfish")
    parser.add_argument("--hash", type=int, default=64)
    args = parser.parse_args()
    oracle = Oracle(args.engine, args.hash)
    print("game\tply\tplayed\tbest\tbest_cp\tplayed_cp")
    for number, game in enumerate(read_pgn_text(read_pgn_file(args.pgn)), 1):
        start, moves = replay_pgn(game)
        fen = start.fen()
        board = start.copy()
        played = []
        for ply, move in enumerate(moves, 1):
            uci, san = coordinate_text(move), board.san(move)
            if len(board.legal_moves()) > 1:
                position = uci_position(fen, played)
                best, best_cp = oracle.search(position, args.depth)
                played_cp = best_cp if best == uci else \
                    oracle.search(position, args.depth, uci)[1]
                best_san = board.san(board.coordinate(best))
                print("%d\t%d\t%s\t%s\t%d\t%d" % (number, ply, san, best_san, best_cp,
                                                  played_cp), flush=True)
            played.append(uci)
            board = board.play(move)
    oracle.quit()


if __name__ == "__main__":
    main()
