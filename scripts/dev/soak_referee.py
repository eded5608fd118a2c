#!/usr/bin/env python3
"""Self-play soak: two engine processes play each other through the xboard protocol while this
referee checks every move against its own move generator (written here from the rules, so it
shares no code with the engine). It reports illegal moves, crashes, hangs and how deep the
engine's game stack went.

Usage: soak_referee.py ENGINE --source SRC [--games N] [--clock CS] [--max-plies N]
                              [--long-plies N] [--book FILE] [--search-room N] [--look-back N]

The sizes of the engine's stack come from its source tree (--source, the folder src/): each
is found by its name in whatever header defines it, so that a header moved to another folder,
or a number given through another constant, still reads.
"""

import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The engine process is the game review's, from the scripts folder above this one; the rules
# below stay the referee's own, apart from the engine's and the review's. No bytecode is left
# in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), ".."))
from drogun_chess import EngineProcess  # noqa: E402

# ---------------------------------------------------------------- rules

FILES = "abcdefgh"
KNIGHT = (-33, -31, -18, -14, 14, 18, 31, 33)
KING = (-17, -16, -15, -1, 1, 15, 16, 17)
BISHOP = (-17, -15, 15, 17)
ROOK = (-16, -1, 1, 16)


def sq(name):
    """0x88 index of a square name such as "e4"."""
    return (int(name[1]) - 1) * 16 + FILES.index(name[0])


def name(s):
    return FILES[s & 7] + str((s >> 4) + 1)


class Game:
    """A position on a 0x88 board: uppercase white men, lowercase black, '.' empty."""

    def __init__(self, fen):
        fields = fen.split()
        self.board = ["."] * 128
        rows = fields[0].split("/")
        for r, row in enumerate(rows):
            f = 0
            for c in row:
                if c.isdigit():
                    f += int(c)
                else:
                    self.board[(7 - r) * 16 + f] = c
                    f += 1
        self.white = fields[1] == "w"
        self.castling = fields[2] if len(fields) > 2 and fields[2] != "-" else ""
        self.ep = sq(fields[3]) if len(fields) > 3 and fields[3] != "-" else None
        self.halfmoves = int(fields[4]) if len(fields) > 4 else 0
        self.seen = {}
        self.remember()

    def key(self):
        return ("".join(self.board), self.white, self.castling, self.ep)

    def remember(self):
        k = self.key()
        self.seen[k] = self.seen.get(k, 0) + 1

    def own(self, man, white):
        return man != "." and man.isupper() == white

    def attacked(self, s, by_white):
        b = self.board
        pawn = "P" if by_white else "p"
        for d in ((-15, -17) if by_white else (15, 17)):
            t = s + d
            if not t & 0x88 and b[t] == pawn:
                return True
        for dirs, men, slide in ((KNIGHT, "N", False), (KING, "K", False),
                                 (BISHOP, "BQ", True), (ROOK, "RQ", True)):
            wanted = men if by_white else men.lower()
            for d in dirs:
                t = s + d
                while not t & 0x88:
                    if b[t] != ".":
                        if b[t] in wanted:
                            return True
                        break
                    if not slide:
                        break
                    t += d
        return False

    def king(self, white):
        return self.board.index("K" if white else "k")

    def pseudo_moves(self):
        b, w = self.board, self.white
        moves = []
        for s in range(128):
            if s & 0x88 or not self.own(b[s], w):
                continue
            man = b[s].upper()
            if man == "P":
                up = 16 if w else -16
                last = 7 if w else 0
                first = 1 if w else 6
                t = s + up
                promos = "qrbn" if (t >> 4) == last else ("",)
                if not t & 0x88 and b[t] == ".":
                    moves += [name(s) + name(t) + p for p in promos]
                    if (s >> 4) == first and b[t + up] == ".":
                        moves.append(name(s) + name(t + up))
                for d in (up - 1, up + 1):
                    t = s + d
                    if t & 0x88:
                        continue
                    if (b[t] != "." and not self.own(b[t], w)) or t == self.ep:
                        moves += [name(s) + name(t) + p for p in promos]
                continue
            dirs = {"N": KNIGHT, "K": KING, "B": BISHOP, "R": ROOK, "Q": BISHOP + ROOK}[man]
            slide = man in "BRQ"
            for d in dirs:
                t = s + d
                while not t & 0x88:
                    if self.own(b[t], w):
                        break
                    moves.append(name(s) + name(t))
                    if b[t] != "." or not slide:
                        break
                    t += d
            if man == "K":
                rank = 0 if w else 112
                rights = ("K", "Q") if w else ("k", "q")
                if s == rank + 4 and not self.attacked(s, not w):
                    if rights[0] in self.castling and b[rank + 5] == b[rank + 6] == "." \
                            and not self.attacked(rank + 5, not w):
                        moves.append(name(s) + name(rank + 6))
                    if rights[1] in self.castling and b[rank + 1] == b[rank + 2] == b[rank + 3] == "." \
                            and not self.attacked(rank + 3, not w):
                        moves.append(name(s) + name(rank + 2))
        return moves

    def apply(self, move):
        """Plays a move given as coordinate text, with no legality test."""
        b = self.board
        s, t = sq(move[0:2]), sq(move[2:4])
        man = b[s]
        irreversible = man in "Pp" or b[t] != "."
        if man in "Pp" and t == self.ep and b[t] == ".":
            b[t + (-16 if man == "P" else 16)] = "."
        b[t], b[s] = man, "."
        if len(move) > 4:
            b[t] = move[4].upper() if man == "P" else move[4].lower()
        if man in "Kk" and abs(t - s) == 2:
            rook_from, rook_to = (t + 1, t - 1) if t > s else (t - 2, t + 1)
            b[rook_to], b[rook_from] = b[rook_from], "."
        self.ep = (s + t) // 2 if man in "Pp" and abs(t - s) == 32 else None
        for corner, right in ((sq("h1"), "K"), (sq("a1"), "Q"), (sq("h8"), "k"), (sq("a8"), "q"),
                              (sq("e1"), "KQ"), (sq("e8"), "kq")):
            if s == corner or t == corner:
                self.castling = "".join(c for c in self.castling if c not in right)
        self.halfmoves = 0 if irreversible else self.halfmoves + 1
        self.white = not self.white
        return irreversible

    def legal_moves(self):
        result = []
        for move in self.pseudo_moves():
            saved = (self.board[:], self.white, self.castling, self.ep, self.halfmoves)
            self.apply(move)
            if not self.attacked(self.king(not self.white), self.white):
                result.append(move)
            self.board, self.white, self.castling, self.ep, self.halfmoves = saved
        return result

    def play(self, move):
        """Plays a legal move; returns (legal, irreversible)."""
        if move not in self.legal_moves():
            return False, False
        irreversible = self.apply(move)
        if irreversible:
            self.seen = {}
        self.remember()
        return True, irreversible

    def outcome(self, moves):
        if not moves:
            return "mate" if self.attacked(self.king(self.white), not self.white) else "stalemate"
        men = [m for m in self.board if m not in ".Kk"]
        if not men or (len(men) == 1 and men[0] in "NBnb"):
            return "insufficient material"
        if self.halfmoves >= 100:
            return "fifty moves"
        if self.seen.get(self.key(), 0) >= 3:
            return "repetition"
        return None


# ------------------------------------------------------- the engine's stack
# The engine keeps its game moves on a stack of PlyStackCount records; when fewer than
# SearchStackRoom free records remain after a game move, it keeps only the reversible stretch
# (at most FarthestLookBack records) and drops the rest. The referee follows that rule to
# report how deep the game part of the stack went; the search adds at most its own depth.
PLY_STACK_COUNT = 1024     # the engine's PlyStackCount; main() reads it from the source


def source_constants(folder, names):
    """The values of the engine's integer constants `names`, from the definitions
    "constexpr TYPE NAME = EXPRESSION;" in the headers under folder, where EXPRESSION is a
    number, another such constant, or a sum or difference of them."""
    definitions = {}
    pattern = re.compile(r"constexpr\s+[\w:]+\s+(\w+)\s*=\s*([^;{}]+);")
    for root, _, files in os.walk(folder):
        for file in files:
            if file.endswith(".h"):
                with open(os.path.join(root, file), encoding="utf-8", errors="replace") as f:
                    for match in pattern.finditer(f.read()):
                        definitions.setdefault(match.group(1), match.group(2).strip())

    def value(name, seen=()):
        if name not in definitions:
            raise ValueError("no definition of %s under %s" % (name, folder))
        if name in seen:
            raise ValueError("%s is defined through itself" % name)
        total = 0
        for sign, term in re.findall(r"([+-]?)\s*(\w+)", definitions[name]):
            number = int(term) if term.isdigit() else value(term, seen + (name,))
            total += -number if sign == "-" else number
        return total

    return {name: value(name) for name in names}


class StackModel:
    def __init__(self, search_room, look_back):
        self.search_room, self.look_back = search_room, look_back
        self.current = 0
        self.deepest = 0
        self.trims = 0

    def commit(self, halfmoves):
        self.current += 1
        self.deepest = max(self.deepest, self.current)
        if PLY_STACK_COUNT - 1 - self.current < self.search_room:
            self.current = min(halfmoves, self.look_back, self.current)
            self.trims += 1


# ------------------------------------------------------------- processes

class Engine(EngineProcess):
    def __init__(self, binary, directory, label):
        self.label = label
        super().__init__([binary], directory, stderr=subprocess.STDOUT)

    def wait_for(self, prefix, timeout, claims=True):
        """The first line starting with prefix, the other lines seen on the way, and what
        stopped the wait: None, "claim" (the engine gave a result in place of a move, the
        line being the claim), "crash" or "hang"."""
        others = []
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None, others, "hang"
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None, others, "hang"
            if line is None:
                return None, others, "crash"
            if line.startswith(prefix):
                return line, others, None
            if claims and RESULT.match(line):
                return line, others, "claim"
            others.append(line)

    def close(self):
        return self.quit()


def start_pair(binary, book):
    engines = []
    for label in ("A", "B"):
        directory = tempfile.mkdtemp(prefix="drogun-soak-")
        if book:
            shutil.copy(book, os.path.join(directory, "Drogun.book"))
        engine = Engine(binary, directory, label)
        engine.directory = directory
        engine.send("xboard")
        engine.send("protover 2")
        line, _, stop = engine.wait_for("feature done=1", 30)
        if stop:
            raise RuntimeError("engine %s did not start: %s" % (label, stop))
        engines.append(engine)
    return engines


# A result an engine prints in place of its move, as xboard reads it.
RESULT = re.compile(r"(1-0|0-1|1/2-1/2|\*)(\s|$)")


def play_game(white, black, fen, clock, max_plies, ignore_draws, stack, timeout):
    """One game; returns a dict with what happened. A result the engine claims ends the game,
    as a GUI ends it, unless the game ignores the draw rules and the claim is a draw: then the
    engine is told to go on, as it plays on when asked to move from a drawn position."""
    game = Game(fen)
    for engine in (white, black):
        engine.send("new")
        if fen != START:
            engine.send("force")
            engine.send("setboard " + fen)
        engine.send("level 0 0 0")
    # From a set-up position both engines are in force mode: the side to move is told to go,
    # and the other engine too, right after the first move it receives.
    set_up = fen != START
    result = {"plies": 0, "end": None, "illegal": [], "crash": None, "hang": None,
              "notes": [], "thinking": 0.0, "claims": 0}
    mover, other = (white, black) if game.white else (black, white)
    needs_go = {id(other)} if set_up else set()
    mover.send("time %d" % clock)
    mover.send("otim %d" % clock)
    mover.send("go")
    going_on = False

    def notes(lines):
        for text in lines:
            if text.startswith("Illegal move") or text.startswith("Error"):
                result["notes"].append("%s said %r" % (mover.label, text))

    while True:
        started = time.monotonic()
        line, others, stop = mover.wait_for("move ", timeout)
        result["thinking"] += time.monotonic() - started
        notes(others)
        if stop == "claim":
            held = game.outcome(game.legal_moves())
            if held is None or held in ("mate", "stalemate"):
                result["notes"].append("%s claimed %r at ply %d, where the referee sees %s" % (
                    mover.label, line, result["plies"], held or "no draw by rule"))
            # Told to go on once from the same position: a second claim there ends the game.
            if ignore_draws and line.startswith("1/2-1/2") and held and not going_on:
                going_on = True
                result["claims"] += 1
                mover.send("time %d" % clock)
                mover.send("otim %d" % clock)
                mover.send("go")
                continue
            result["end"] = "claimed " + line
            return result
        going_on = False
        if stop == "crash":
            result["crash"] = "engine %s ended (exit %s) at ply %d" % (
                mover.label, mover.process.poll(), result["plies"])
            return result
        if stop == "hang":
            result["hang"] = "engine %s gave no move in %ds at ply %d" % (
                mover.label, timeout, result["plies"])
            return result
        move = line.split()[1]
        legal, _ = game.play(move)
        if not legal:
            result["illegal"].append("engine %s played %s at ply %d in %s" % (
                mover.label, move, result["plies"], fen_of(game)))
            return result
        # What the engine says up to the answer of a ping is its word on its own move (a
        # result when the move ends the game), not a claim on its next turn.
        mover.pings = getattr(mover, "pings", 0) + 1
        mover.send("ping %d" % mover.pings)
        _, said, stop = mover.wait_for("pong %d" % mover.pings, timeout, claims=False)
        if stop:
            result[stop] = "engine %s gave no pong after its move at ply %d" % (
                mover.label, result["plies"] + 1)
            return result
        own_claims = [text for text in said if RESULT.match(text)]
        notes(said)
        result["plies"] += 1
        if stack:
            stack.commit(game.halfmoves)
        moves = game.legal_moves()
        ended = game.outcome(moves)
        if own_claims and not ended:
            result["notes"].append("%s claimed %r with its move at ply %d, where the referee "
                                   "sees no end" % (mover.label, own_claims[0], result["plies"]))
        if ended in ("mate", "stalemate") or (ended and not ignore_draws):
            result["end"] = ended
            return result
        if result["plies"] >= max_plies:
            result["end"] = "ply limit"
            return result
        other.send("time %d" % clock)
        other.send("otim %d" % clock)
        other.send(move)
        if id(other) in needs_go:
            other.send("go")
            needs_go.discard(id(other))
        mover, other = other, mover


def fen_of(game):
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            man = game.board[r * 16 + f]
            if man == ".":
                empty += 1
            else:
                row += (str(empty) if empty else "") + man
                empty = 0
        rows.append(row + (str(empty) if empty else ""))
    return "%s %s %s %s" % ("/".join(rows), "w" if game.white else "b",
                            game.castling or "-", name(game.ep) if game.ep is not None else "-")


START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# Pawns locked file by file, every one of them guarded, and the kings walled in on their own
# sides: nothing but king moves is ever legal, so no move is irreversible.
SHUFFLE = "4k3/8/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/4K3 w - - 0 1"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--clock", type=int, default=50, help="centiseconds sent with time/otim")
    parser.add_argument("--max-plies", type=int, default=300)
    parser.add_argument("--long-plies", type=int, default=1300)
    parser.add_argument("--long-engine", help="binary for the long game (default: engine)")
    parser.add_argument("--book")
    parser.add_argument("--deadline", type=float, default=0,
                        help="seconds after which no new game starts (0: none)")
    parser.add_argument("--source", help="the engine's source folder (src), for its stack sizes")
    parser.add_argument("--search-room", type=int, help="SearchStackRoom (default: --source)")
    parser.add_argument("--look-back", type=int, help="FarthestLookBack (default: --source)")
    parser.add_argument("--timeout", type=int, default=60, help="seconds for one move")
    args = parser.parse_args()
    global PLY_STACK_COUNT
    if args.source:
        try:
            sizes = source_constants(args.source, ("PlyStackCount", "SearchStackRoom",
                                                   "FarthestLookBack"))
        except (ValueError, OSError) as error:
            parser.error(str(error))
        PLY_STACK_COUNT = sizes["PlyStackCount"]
        args.search_room = args.search_room or sizes["SearchStackRoom"]
        args.look_back = args.look_back or sizes["FarthestLookBack"]
    if args.search_room is None or args.look_back is None:
        parser.error("give --source, or --search-room and --look-back")
    print("stack model: %d records, search room %d, look back %d" % (
        PLY_STACK_COUNT, args.search_room, args.look_back), flush=True)

    began = time.monotonic()
    totals = {"games": 0, "plies": 0, "illegal": [], "crash": [], "hang": [], "ends": {},
              "notes": [], "longest": 0, "stack": 0, "thinking": 0.0}

    def record(res, stack):
        totals["games"] += 1
        totals["plies"] += res["plies"]
        totals["thinking"] += res["thinking"]
        totals["longest"] = max(totals["longest"], res["plies"])
        totals["stack"] = max(totals["stack"], stack.deepest)
        totals["illegal"] += res["illegal"]
        totals["notes"] += res["notes"]
        if res["crash"]:
            totals["crash"].append(res["crash"])
        if res["hang"]:
            totals["hang"].append(res["hang"])
        end = res["end"] or ("illegal move" if res["illegal"] else "crash or hang")
        totals["ends"][end] = totals["ends"].get(end, 0) + 1

    # The long game first, on a pair of its own, draws ignored.
    long_pair = start_pair(args.long_engine or args.engine, None)
    long_stack = StackModel(args.search_room, args.look_back)
    long_result = play_game(long_pair[0], long_pair[1], SHUFFLE, args.clock, args.long_plies,
                            True, long_stack, args.timeout)
    long_exits = [e.close() for e in long_pair]
    print("long game: %d plies, %s, stack model deepest %d with %d trims, %d draw claims "
          "played on, exits %s%s" % (
        long_result["plies"], long_result["end"], long_stack.deepest, long_stack.trims,
        long_result["claims"], long_exits, "".join("; " + x for x in long_result["illegal"] + [
            long_result["crash"] or "", long_result["hang"] or ""] if x)), flush=True)
    long_fault = any(code != 0 for code in long_exits)
    # Its faults count with those of the games in the summary.
    totals["illegal"] += ["long game: " + x for x in long_result["illegal"]]
    totals["notes"] += ["long game: " + x for x in long_result["notes"]]
    for kind in ("crash", "hang"):
        if long_result[kind]:
            totals[kind].append("long game: " + long_result[kind])

    pair = start_pair(args.engine, args.book)
    game_number = 0
    while game_number < args.games:
        if args.deadline and time.monotonic() - began > args.deadline:
            break
        white, black = (pair[0], pair[1]) if game_number % 2 == 0 else (pair[1], pair[0])
        stack = StackModel(args.search_room, args.look_back)
        res = play_game(white, black, START, args.clock, args.max_plies, False, stack,
                        args.timeout)
        record(res, stack)
        game_number += 1
        if res["crash"] or res["hang"] or res["illegal"]:
            print("game %d: %s" % (game_number, res), flush=True)
            for engine in pair:
                engine.close()
            pair = start_pair(args.engine, args.book)
        elif game_number % 20 == 0:
            print("%d games, %d plies, %.0fs" % (game_number, totals["plies"],
                                                  time.monotonic() - began), flush=True)
    exits = [engine.close() for engine in pair]

    elapsed = time.monotonic() - began
    print("games played: %d of %d" % (totals["games"], args.games))
    print("plies: %d (longest game %d), engine thinking %.0fs, wall %.0fs" % (
        totals["plies"], totals["longest"], totals["thinking"], elapsed))
    print("endings: " + ", ".join("%s %d" % kv for kv in sorted(totals["ends"].items())))
    print("illegal moves: %d" % len(totals["illegal"]))
    for x in totals["illegal"]:
        print("  " + x)
    print("crashes: %d" % len(totals["crash"]))
    for x in totals["crash"]:
        print("  " + x)
    print("hangs: %d" % len(totals["hang"]))
    for x in totals["hang"]:
        print("  " + x)
    print("engine complaints: %d" % len(totals["notes"]))
    for x in totals["notes"][:20]:
        print("  " + x)
    print("deepest game stack (model): %d of %d records" % (totals["stack"], PLY_STACK_COUNT))
    print("exit codes after quit: %s" % exits)
    faults = totals["illegal"] or totals["crash"] or totals["hang"] or long_fault \
        or any(code != 0 for code in exits)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
