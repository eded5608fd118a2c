#!/usr/bin/env python3
"""Plays won endings through the xboard door against Stockfish as the defender, and checks that
every mate the engine announces is delivered in time.

Positions are random legal K+Q v K and K+R v K with the strong side to move (White). The engine
plays White under xboard with thinking shown; Stockfish (UCI) answers for Black. A thinking
score of 100000 + N announces a mate in N moves: from the move it is shown for, the engine must
mate within N of its own moves. A mate in one announced and another move played is a failure
too. Prints one line per game and a summary; exits 1 when any game fails.

    scripts/dev/mate_endings.py [--engine build/drogun] [--games 10] [--seed 1] [--st 0.5]
"""

import argparse
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

MATE_THINKING = 100000
FILES = "abcdefgh"


def square_name(sq):
    return FILES[sq % 8] + str(sq // 8 + 1)


def king_attacks(a, b):
    return a != b and abs(a % 8 - b % 8) <= 1 and abs(a // 8 - b // 8) <= 1


def line_attacks(piece_sq, target, blockers, rook_lines, bishop_lines):
    """Whether a slider on piece_sq attacks target, the men on blockers standing in the way."""
    dirs = []
    if rook_lines:
        dirs += [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if bishop_lines:
        dirs += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    f0, r0 = piece_sq % 8, piece_sq // 8
    for df, dr in dirs:
        f, r = f0 + df, r0 + dr
        while 0 <= f < 8 and 0 <= r < 8:
            sq = r * 8 + f
            if sq == target:
                return True
            if sq in blockers:
                break
            f, r = f + df, r + dr
    return False


def fen_of(wk, piece, psq, bk):
    board = [[""] * 8 for _ in range(8)]
    for sq, letter in ((wk, "K"), (psq, piece), (bk, "k")):
        board[sq // 8][sq % 8] = letter
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            if board[r][f]:
                row += (str(empty) if empty else "") + board[r][f]
                empty = 0
            else:
                empty += 1
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows) + " w - - 0 1"


def random_position(rng, piece):
    """White to move; Black's king not in check (so the position is legal) and not adjacent."""
    while True:
        wk, psq, bk = rng.sample(range(64), 3)
        if king_attacks(wk, bk):
            continue
        if line_attacks(psq, bk, {wk}, True, piece == "Q"):
            continue
        return fen_of(wk, piece, psq, bk)


class Process:
    """A child process read line by line with a time-out: its output is read from the pipe
    directly, so that no line waits in a buffer the time-out cannot see."""

    def __init__(self, argv, cwd):
        self.p = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, bufsize=0)
        self.pending = b""

    def send(self, line):
        self.p.stdin.write((line + "\n").encode())
        self.p.stdin.flush()

    def read_line(self, deadline):
        while b"\n" not in self.pending:
            left = deadline - time.time()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.p.stdout], [], [], left)
            if not ready:
                return None
            chunk = os.read(self.p.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode(errors="replace").rstrip("\r")

    def read_until(self, prefixes, timeout):
        """Lines up to and including the first that starts with one of the prefixes."""
        lines, deadline = [], time.time() + timeout
        while True:
            line = self.read_line(deadline)
            if line is None:
                return lines, None
            lines.append(line)
            if any(line.startswith(p) for p in prefixes):
                return lines, line

    def close(self, quit_word="quit"):
        try:
            self.send(quit_word)
            self.p.wait(timeout=10)
        except Exception:
            self.p.kill()


class Stockfish:
    def __init__(self, path, movetime):
        self.proc = Process([path], None)
        self.movetime = movetime
        self.proc.send("uci")
        self.proc.read_until(["uciok"], 30)

    def reply(self, fen, moves):
        """Stockfish's move for the side to move, or None when it has none (mate or stalemate)."""
        self.proc.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves else "position fen " + fen)
        self.proc.send("go movetime %d" % self.movetime)
        _, best = self.proc.read_until(["bestmove"], 60)
        if best is None:
            raise RuntimeError("no bestmove from stockfish for %s moves %s" % (fen, " ".join(moves)))
        word = best.split()[1]
        return None if word in ("(none)", "0000") else word

    def close(self):
        self.proc.close()


def thinking_score(line):
    words = line.split()
    if len(words) >= 5 and words[0].isdigit():
        try:
            return int(words[1])
        except ValueError:
            return None
    return None


def play_game(engine_path, stockfish, fen, st, max_moves):
    """Returns (ok, text) for one game."""
    work = tempfile.mkdtemp(prefix="mate-endings-")
    engine = Process([engine_path], work)
    moves = []
    announcements = []  # (engine move number it was shown for, mate in N, thinking line)
    problems = []
    result = "unfinished"
    try:
        engine.send("xboard")
        engine.send("protover 2")
        engine.read_until(["feature done=1"], 30)
        for word in ("new", "force", "post", "st %s" % st, "setboard " + fen, "go"):
            engine.send(word)
        own_moves = 0
        while own_moves < max_moves:
            lines, move_line = engine.read_until(["move "], 120)
            if move_line is None:
                problems.append("no move after %s" % " ".join(moves))
                break
            own_moves += 1
            move = move_line.split()[1]
            moves.append(move)
            scores = [s for s in (thinking_score(l) for l in lines) if s is not None]
            if scores and scores[-1] > MATE_THINKING:
                announcements.append((own_moves, scores[-1] - MATE_THINKING, move))
            reply = stockfish.reply(fen, moves)
            if reply is None:
                # Mate or stalemate: Stockfish's eval tells which.
                stockfish.proc.send("position fen %s moves %s" % (fen, " ".join(moves)))
                stockfish.proc.send("go depth 1")
                seen, _ = stockfish.proc.read_until(["bestmove"], 30)
                mated = any(" score mate 0" in l for l in seen)
                result = "mate" if mated else "stalemate"
                break
            moves.append(reply)
            engine.send(reply)
        else:
            result = "no mate in %d moves" % max_moves
    finally:
        engine.close()
        shutil.rmtree(work, ignore_errors=True)

    mated_at = own_moves if result == "mate" else None
    if result != "mate":
        problems.append(result)
    for at, n, move in announcements:
        if mated_at is None or mated_at > at + n - 1:
            problems.append("mate in %d announced at move %d (%s), mated at %s" % (n, at, move, mated_at))
    text = "%s  %s in %s moves, %d announcements" % (
        fen, result, own_moves, len(announcements))
    if announcements:
        text += " (first: mate in %d at move %d)" % (announcements[0][1], announcements[0][0])
    if problems:
        text += "\n    " + "\n    ".join(problems)
    return not problems, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", default=os.path.join("build", "drogun"))
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--games", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--st", default="0.5", help="xboard st: seconds per move")
    parser.add_argument("--defence-ms", type=int, default=100, help="Stockfish's time per reply")
    parser.add_argument("--max-moves", type=int, default=60)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    stockfish = Stockfish(args.stockfish, args.defence_ms)
    failures = 0
    try:
        for game in range(args.games):
            piece = "Q" if game % 2 == 0 else "R"
            fen = random_position(rng, piece)
            ok, text = play_game(os.path.abspath(args.engine), stockfish, fen, args.st, args.max_moves)
            failures += not ok
            print("%2d %s K%s v K  %s" % (game + 1, "ok  " if ok else "FAIL", piece, text), flush=True)
    finally:
        stockfish.close()
    print("%d of %d games failed" % (failures, args.games))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
