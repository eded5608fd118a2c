"""Game review: where a game was won and lost, move by move, as Drogun sees it.

    drogun-review GAME.pgn [-o review.html] [--pgn-out annotated.pgn]
                  [--movetime MS | --depth N] [--json] [--engine PATH] [--book FILE]
                  [--openings DIR] [--order forward|backward] [--quiet]

Drogun searches every position of every game in the PGN through its UCI door (`drogun --uci`,
one engine process for the whole file), from the game's last position back to its first, the
table kept within a game: a search then knows what the table learnt of the moves after it, as
the point of a combination is seen at its finish before its start. Each move gets the
evaluation before and after it from the mover's view, the engine's best move with a short
line, and a class by how much the mover's expected score dropped:

    expected score (percent) = 50 + 50 * (2 / (1 + exp(-0.00368208 * cp)) - 1)

with cp the evaluation in centipawns from the mover's view, the curve lichess uses; a forced
mate counts 100, being mated 0. A drop of 5 points or more is an inaccuracy (?!), 10 a mistake
(?), 15 a blunder (??). Mates are judged as mates: a forced mate let go is a blunder unless a
winning position stays (700 cp or more: a mistake; 1000 or more: an inaccuracy), and a move
into a forced mate against the mover is judged the same way from the position it spoiled.
Book moves (the moves of Drogun's opening book, as long as the game follows it) and forced
moves (the only legal reply) are not judged.

Every mark is checked before it is printed: the position before the move is searched again
for the move played and the better one alone, a line each (MultiPV 2 within searchmoves), so
that one search of one depth and one table scores both; longer (up to eight times the time,
within the time of the first pass for all the checks together; or three plies deeper), and
the mark stands only as far as the better move still beats the played one by the mark's
margin. A mate is said in words ("Checkmate is now unavoidable", "Mate in 3 was missed",
"Lost forced mate"). --order forward searches from the first move on instead: on eight famous
games at 1000 ms a position it marked 28 moves, 14 of them as Stockfish at depth 20 would,
against 18 of 31 from the end back (at depth 5: 7 of 21 against 14 of 25).

A side's accuracy is the mean over its judged moves of
    103.1668 * exp(-0.04354 * drop) - 3.1669   (clamped to 0..100)
lichess's per-move accuracy, averaged plainly; its average loss is the mean of the
centipawns each judged move gave away against the better move (scores clamped to +-1000, a
mate counting 1000).

The opening is the longest named line of data/openings (TSV files of ECO code, name and
moves, the lists the book is built from; --openings DIR for others) the game follows from
its first move: named where that line ends, on the page, as a comment and as the PGN tags
ECO and Opening. Each marked move has an SVG board of the position before it, the move
played (red) and the better one (green) as arrows. Where the PGN has [%clk] or [%emt]
commands, a graph shows the time left on each clock, or the time each move took.

Writes an HTML page (-o, default review.html) with an evaluation graph in SVG, the move list
and a figure per side; --pgn-out writes the game with NAGs, the evaluations as comments (with
the game's clock commands) and the better move as a variation; --json prints the same data on standard output (the page is
then written only when -o is given). A game that cannot be read (an illegal or ambiguous
move, a bad FEN tag, a move text cut short) is named on standard error with its move and
skipped; the others are reviewed, and the exit status is 1. On a terminal, a line on
standard error shows the position (or the mark being checked) and the time left; --quiet
silences it.

Python 3 standard library only.
"""

import argparse
import json
import math
import os
import queue
import re
import shutil
import sys
import tempfile
import time
from xml.sax.saxutils import escape

# The shared module lies beside this file; no bytecode is left in an installed tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from drogun_chess import (INITIAL_FEN, PGN_TOKEN, Board, EngineProcess, PgnError,  # noqa: E402
                          coordinate_text, line_san, move_label, read_pgn_file,
                          read_pgn_text, replay_pgn, uci_position)

PROGRAM = "drogun-review"
DEFAULT_MOVETIME = 1000          # milliseconds a position: a 40-move game in 2-3 min, checked
# The engine scores a side mated at d plies from the root as d - 8100.
MATE_BASE = 8100
MATE_ZONE = 7900
# A mark is checked by a search this many times longer, or this many plies deeper: a search
# of two root moves goes a ply deeper in the time of one of the position after a move.
CHECK_FACTOR = 8
CHECK_PLIES = 3
LINE_PLIES = 6                   # moves of the engine's line shown beside a better move

# Classes by drop in expected score, in percentage points: (least drop, name, NAG, mark).
CLASSES = [(15.0, "blunder", 4, "??"), (10.0, "mistake", 2, "?"), (5.0, "inaccuracy", 6, "?!")]
MARKS = {name: mark for _, name, _, mark in CLASSES}
RANK = {name: len(CLASSES) - rank for rank, (_, name, _, _) in enumerate(CLASSES)}
NAGS = {name: nag for _, name, nag, _ in CLASSES}
# A forced mate let go, or a move into one: judged by the evaluation on the other side.
MATE_LOST = [(1000, "inaccuracy"), (700, "mistake")]


class Failure(Exception):
    """A problem that ends the whole run, with its message."""


# ------------------------------------------------------------------------------------------
# Evaluations, from one side's view: ("cp", centipawns), ("mate", n) when the side mates in
# n moves (0: it has given mate) and ("mated", n) when it is mated in n (0: it is mated now).

def negate(score):
    if score is None:
        return None
    kind, value = score
    if kind == "cp":
        return ("cp", -value)
    return ("mated" if kind == "mate" else "mate", value)


def mate_sign(score):
    """+1 when the score's side mates, -1 when it is mated, 0 when no mate."""
    if score is None or score[0] == "cp":
        return 0
    return 1 if score[0] == "mate" else -1


def expected(score):
    """The expected score in percent of the side whose view the score is."""
    sign = mate_sign(score)
    if sign:
        return 100.0 if sign > 0 else 0.0
    cp = max(-1000, min(1000, score[1]))
    return 50 + 50 * (2 / (1 + math.exp(-0.00368208 * cp)) - 1)


def score_text(score):
    if score is None:
        return ""
    kind, value = score
    if kind == "cp":
        return "%+.2f" % (value / 100.0)
    if value == 0:
        return "mate" if kind == "mate" else "mated"
    return ("+#%d" if kind == "mate" else "-#%d") % value


def white_view(score, white):
    return score if white else negate(score)


def score_json(score):
    """{"cp": n}, or {"mate": n} with n < 0 when the side is mated; mate given or suffered
    on the board is {"mate": 0, "mated": true or false}."""
    if score is None:
        return None
    kind, value = score
    if kind == "cp":
        return {"cp": value}
    if value == 0:
        return {"mate": 0, "mated": kind == "mated"}
    return {"mate": value if kind == "mate" else -value}


def centipawns(score):
    """A score as centipawns for the average loss: clamped to a won or lost position, a
    mate counting as the clamp, as the sites that print the figure count it."""
    sign = mate_sign(score)
    if sign:
        return 1000 * sign
    return max(-1000, min(1000, score[1]))


def mate_words(move):
    """What a mark means in words where a mate decides it, else None: the mover walked into a
    forced mate, or let one go (by its length where the better move mates quickly)."""
    before, after = move.checked or (move.before, move.after)
    if mate_sign(after) < 0 and mate_sign(before) >= 0:
        return "Checkmate is now unavoidable"
    if mate_sign(before) > 0 and mate_sign(after) <= 0:
        length = before[1]
        if length <= 5:
            return "Mate in %d was missed" % length
        return "Lost forced mate"
    return None


def accuracy(drop):
    return max(0.0, min(100.0, 103.1668 * math.exp(-0.04354 * drop) - 3.1669))


# ------------------------------------------------------------------------------------------
# The engine.

def info_score(text):
    """(multipv line or 0, score from the mover's view, depth, line in coordinates) of an
    engine's "info" line with a score, else None."""
    words = text.split()
    if not words or words[0] != "info" or "score" not in words:
        return None
    at = words.index("score")
    try:
        kind, value = words[at + 1], int(words[at + 2])
    except (IndexError, ValueError):
        return None
    if kind not in ("cp", "mate"):
        return None
    if kind == "cp" and abs(value) >= MATE_ZONE:
        # A mate the engine gave in centipawns: mate at d plies scores 8100 - d.
        value = (MATE_BASE - abs(value) + 1) // 2 * (1 if value > 0 else -1)
        kind = "mate"
    score = ("cp", value) if kind == "cp" else \
        ("mate", value) if value > 0 else ("mated", -value)
    depth = int(words[words.index("depth") + 1]) if "depth" in words else None
    which = int(words[words.index("multipv") + 1]) if "multipv" in words else 0
    line = words[words.index("pv") + 1:] if "pv" in words else []
    return which, score, depth, line


class Engine(EngineProcess):
    """Drogun through its UCI door, in a temporary working directory of its own, where it
    writes its log: the user's files stay untouched."""

    def __init__(self, path):
        self.path = path
        self.directory = tempfile.mkdtemp(prefix="drogun-review-")
        self.name = "Drogun"
        try:
            super().__init__([path, "--uci"], self.directory)
        except OSError as error:
            shutil.rmtree(self.directory, ignore_errors=True)
            raise Failure("cannot start the engine %s: %s" % (path, error.strerror))
        self.send("uci")
        for line in self.until("uciok", 30):
            if line.startswith("id name "):
                self.name = line[8:].strip()

    def send(self, text):
        if not super().send(text):
            raise Failure("the engine %s ended unexpectedly" % self.path)

    def until(self, word, timeout):
        """The lines up to the one that starts with word (included)."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            try:
                line = self.lines.get(timeout=max(left, 0.01))
            except queue.Empty:
                raise Failure("the engine %s gave no \"%s\" within %d s" % (
                    self.path, word, timeout))
            if line is None:
                raise Failure("the engine %s ended unexpectedly (exit status %s)" % (
                    self.path, self.process.wait()))
            seen.append(line)
            if line == word or line.startswith(word + " "):
                return seen

    def new_game(self):
        self.send("ucinewgame")
        self.send("isready")
        self.until("readyok", 30)

    def search(self, start_fen, moves, limit):
        """(score from the mover's view, depth, the line in coordinates, best move) of the
        position after the moves; the score and depth of the last complete iteration. The
        table stays from position to position within a game: what the search learnt of one
        position serves the next (where it already holds the position deep enough, the
        engine reports the table's verdict in its one "info" line)."""
        self.send(uci_position(start_fen, moves))
        if limit[0] == "depth":
            self.send("go depth %d" % limit[1])
            timeout = 600
        else:
            self.send("go movetime %d" % limit[1])
            timeout = limit[1] / 1000.0 + 60
        score, depth, line = None, None, []
        for text in self.until("bestmove", timeout):
            found = info_score(text)
            if found:
                score, depth, line = found[1:]
        best = text.split()[1] if len(text.split()) > 1 else "0000"
        return score, depth, line, best

    def compare(self, start_fen, moves, candidates, limit):
        """{move: score from the mover's view} of the candidate moves of the position after
        the moves, all scored by one search with a line each (MultiPV and searchmoves): the
        same depth and the same table for each, so that their difference is the search's
        own and not that of two searches. The scores are those of the deepest iteration
        that finished every line; {} when there was none."""
        self.send("setoption name MultiPV value %d" % len(candidates))
        self.send(uci_position(start_fen, moves))
        go = "go depth %d" % limit[1] if limit[0] == "depth" else "go movetime %d" % limit[1]
        self.send(go + " searchmoves " + " ".join(candidates))
        timeout = 600 if limit[0] == "depth" else limit[1] / 1000.0 + 60
        iterations = {}
        for text in self.until("bestmove", timeout):
            found = info_score(text)
            if found and found[3] and found[2] is not None:
                iterations.setdefault(found[2], {})[found[3][0]] = found[1]
        self.send("setoption name MultiPV value 1")
        for depth in sorted(iterations, reverse=True):
            if all(move in iterations[depth] for move in candidates):
                return iterations[depth]
        return {}

    def close(self):
        self.quit()
        shutil.rmtree(self.directory, ignore_errors=True)


def find_engine(given):
    """The engine: --engine, else the one installed beside this program (PREFIX/libexec/
    drogun), else the build of the source tree this program lies in."""
    here = os.path.dirname(os.path.realpath(__file__))
    candidates = [given] if given else [
        os.path.join(here, "drogun"), os.path.join(here, "..", "build", "drogun")]
    for path in candidates:
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.abspath(path)
    if given:
        raise Failure("no engine at %s" % given)
    raise Failure("no engine found beside %s nor in the build folder; give --engine PATH "
                  "(the drogun binary, e.g. build/drogun)" % here)


# ------------------------------------------------------------------------------------------
# Drogun's opening book: a line of text with the count of lines, then each line as a count
# byte and that many moves of two bytes, low byte first: to-square in the low six bits,
# from-square in the next six, squares counted from a8 (0) to h1 (63).

def book_square(square):
    """A book square (a8 = 0, h1 = 63) as the board here counts them (a1 = 0, h8 = 63)."""
    return (square & 7) + 8 * (7 - (square >> 3))


def read_book(path):
    """The (position key, move) pairs of the book's lines, or None where it cannot be read."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except OSError:
        return None
    end = data.find(b"\n")
    if end < 0:
        return None
    pairs = set()
    start = Board()
    at = end + 1
    while at < len(data):
        count = data[at]
        at += 1
        if at + 2 * count > len(data):
            break
        board = start
        for i in range(count):
            code = data[at + 2 * i] | (data[at + 2 * i + 1] << 8)
            # The engine checked its book when it was made: the moves are played as they are.
            move = (book_square((code >> 6) & 63), book_square(code & 63), "")
            if board.squares[move[0]] == "." or not board.own(board.squares[move[0]],
                                                                board.white):
                break
            pairs.add((board.key(), coordinate_text(move)))
            board = board.play(move)
        at += 2 * count
    return pairs


def find_book(given):
    here = os.path.dirname(os.path.realpath(__file__))
    if given:
        return given
    for path in (os.path.join(here, "..", "..", "share", "games", "drogun", "Drogun.book"),
                 os.path.join(here, "..", "data", "Drogun.book")):
        if os.path.isfile(path):
            return path
    return None


# ------------------------------------------------------------------------------------------
# The named openings the book is built from: TSV files of ECO code, name and the moves in SAN.

def bare_san(text):
    return text.rstrip("+#!?")


def read_openings(folder):
    """{tuple of SAN moves: (ECO, name)} of the TSV files of the folder; empty where there is
    none to read."""
    lines = {}
    try:
        names = sorted(n for n in os.listdir(folder) if n.endswith(".tsv"))
    except OSError:
        return lines
    for name in names:
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as stream:
                rows = stream.read().splitlines()
        except (OSError, UnicodeDecodeError):
            continue
        for row in rows:
            fields = row.split("\t")
            if len(fields) < 3 or len(fields[0]) != 3 or not fields[0][0] in "ABCDE":
                continue
            moves = tuple(bare_san(word) for word in fields[2].split()
                          if not word.rstrip(".").isdigit())
            # The first list's name of a line stays: later files repeat lines with a longer name.
            lines.setdefault(moves, (fields[0], fields[1]))
    return lines


def find_openings(given):
    """--openings, else the lists installed beside the book (PREFIX/share/games/drogun/
    openings, this program lying in PREFIX/libexec/drogun), else those of the source tree."""
    if given:
        return given
    here = os.path.dirname(os.path.realpath(__file__))
    for path in (os.path.join(here, "..", "..", "share", "games", "drogun", "openings"),
                 os.path.join(here, "..", "data", "openings")):
        if os.path.isdir(path):
            return path
    return None


def name_opening(review, openings):
    """The ECO code and name of the longest named line the game follows from its first move,
    given at that line's last move."""
    if not openings or review.game.tags.get("FEN"):
        return
    sans = tuple(bare_san(m.san) for m in review.moves)
    for plies in range(min(len(sans), max(map(len, openings))), 0, -1):
        found = openings.get(sans[:plies])
        if found:
            review.opening = found + (plies,)
            return


# ------------------------------------------------------------------------------------------
# Clocks: the [%clk h:mm:ss] (time left after the move) and [%emt h:mm:ss] (time the move
# took) commands of the comments after the moves, as the servers and GUIs write them.

CLOCK_COMMAND = re.compile(r"\[%(clk|emt)\s+(\d+):(\d+)(?::(\d+(?:\.\d*)?))?\s*\]")


def read_clocks(text, game, following):
    """{"clk" or "emt": [seconds or None a move]} of the game's move text, the lines from its
    first to the next game's; empty lists where the PGN has no clock."""
    lines = text.split("\n")[game.line - 1:following - 1 if following else None]
    body = "\n".join(line for line in lines if not line.startswith("["))
    clocks = {"clk": [], "emt": []}
    depth, moves = 0, 0
    for match in PGN_TOKEN.finditer(body):
        token = match.group(0)
        if token.isspace():
            continue
        if token == "(":
            depth += 1
        elif token == ")":
            depth = max(0, depth - 1)
        elif depth:
            continue
        elif token.startswith("{"):
            for kind, h, m, sec in CLOCK_COMMAND.findall(token):
                if moves and len(clocks[kind]) < moves:
                    clocks[kind].extend([None] * (moves - len(clocks[kind])))
                    seconds = int(h) * 3600 + int(m) * 60 + float(sec or 0) if sec else \
                        int(h) * 60 + int(m)
                    clocks[kind][moves - 1] = seconds
        elif not token.startswith((";", "$")) and not re.match(r"^\d+\.+$", token) and \
                token not in ("1-0", "0-1", "1/2-1/2", "*"):
            moves += 1
    return {kind: values for kind, values in clocks.items() if any(v is not None
                                                                   for v in values)}


def clock_text(seconds):
    seconds = int(round(seconds))
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


# ------------------------------------------------------------------------------------------
# The review of one game.

class Move:
    def __init__(self, index, board, move):
        self.index = index
        self.board = board              # the position before the move
        self.move = move
        self.white = board.white
        self.label = move_label(board.fullmove, board.white)
        self.san = board.san(move)
        self.uci = coordinate_text(move)
        self.before = None              # mover's view
        self.after = None               # mover's view
        self.depth = None
        self.best = None                # coordinates
        self.best_san = ""
        self.line = ""                  # the engine's line from the position, SAN
        self.book = False
        self.forced = False
        self.klass = None
        self.drop = None
        self.accuracy = None
        self.checked = None             # (best move's, played move's score) of the check

    def loss(self):
        """Centipawns the move gave away against the better move, the mover's view."""
        if self.best == self.uci:
            return 0
        before, after = self.checked or (self.before, self.after)
        return max(0, centipawns(before) - centipawns(after))

    def judged(self):
        return not self.book and not self.forced and self.drop is not None


def judge(move):
    """The class of a move from its evaluations before and after, the mover's view."""
    before, after = move.before, move.after
    drop = max(0.0, expected(before) - expected(after))
    if move.best == move.uci:
        drop = 0.0              # the engine's own choice: a deeper look is no error of the mover
    move.drop = drop
    move.accuracy = accuracy(drop)
    if move.best == move.uci:
        return None
    sign_before, sign_after = mate_sign(before), mate_sign(after)
    if sign_before > 0 and sign_after <= 0:
        # A forced mate let go: what is left decides how bad.
        if sign_after == 0:
            for least, name in MATE_LOST:
                if after[1] >= least:
                    return name
        return "blunder"
    if sign_after < 0 and sign_before >= 0:
        # Into a forced mate: judged by how much there was to spoil.
        if sign_before == 0:
            for least, name in MATE_LOST:
                if before[1] <= -least:
                    return name
        return "blunder"
    if sign_before < 0 and sign_after < 0:
        return None             # mated either way
    for least, name, _, _ in CLASSES:
        if drop >= least:
            return name
    return None


class Review:
    def __init__(self, game, start, moves):
        self.game = game
        self.start = start
        self.moves = []
        board = start
        for index, move in enumerate(moves):
            self.moves.append(Move(index, board, move))
            board = board.play(move)
        self.end = board
        self.end_score = None            # the final position, the side to move's view
        self.opening = None              # (ECO, name, plies) of the named line followed
        self.clocks = {}                 # read_clocks of the game
        self.depths = []
        self.seconds = 0.0

    def end_text(self, move):
        """"checkmate" or "stalemate" after the last move where the game ends so on the
        board, else ""."""
        if move.index != len(self.moves) - 1 or self.end.legal_moves():
            return ""
        return "checkmate" if self.end.in_check() else "stalemate"

    def summary(self):
        sides = {}
        for white in (True, False):
            own = [m for m in self.moves if m.white == white]
            judged = [m for m in own if m.judged()]
            counts = {name: sum(1 for m in own if m.klass == name) for _, name, _, _ in CLASSES}
            sides["white" if white else "black"] = {
                "player": self.game.tags.get("White" if white else "Black", "?"),
                "moves": len(own), "judged": len(judged),
                "book": sum(1 for m in own if m.book), "forced": sum(1 for m in own if m.forced),
                "inaccuracy": counts["inaccuracy"], "mistake": counts["mistake"],
                "blunder": counts["blunder"],
                "accuracy": round(sum(m.accuracy for m in judged) / len(judged), 1)
                if judged else None,
                "acpl": round(sum(m.loss() for m in judged) / len(judged))
                if judged else None}
        return sides


def terminal_score(board):
    """The score of a position with no legal move, the side to move's view, else None."""
    if board.legal_moves():
        return None
    return ("mated", 0) if board.in_check() else ("cp", 0)


def check_limit(limit, marks, spent):
    """The longer search that checks a mark: a few plies deeper, or a few times the time, as
    far as all the checks together take no longer than the first pass did (one search a
    mark): a game of many marks is then reviewed in at most twice the time of one pass."""
    if limit[0] == "depth":
        return ("depth", min(60, limit[1] + CHECK_PLIES))
    share = int(spent * 1000 / max(1, marks))
    return ("movetime", max(limit[1], min(limit[1] * CHECK_FACTOR, share)))


def check_marks(engine, review, start_fen, played, limit, spent, progress):
    """Each mark of the first pass searched again, longer: the position before the move, the
    move played and the better one scored by one search of the two (MultiPV 2 within
    searchmoves), each from the mover's view. Two searches of the two positions after the
    moves disagree by their own depths and tables as much as by the moves; a search of seven
    plies inside a sacrifice sees the material and not its point. The mark stands only as far
    as the longer look still finds the better move better by the mark's margin, and its class
    is what that look finds, never worse than the first pass."""
    marked = [m for m in review.moves if m.klass]
    deeper = check_limit(limit, len(marked), spent)
    began = time.monotonic()
    for count, move in enumerate(marked):
        progress(count, len(marked), time.monotonic() - began, "checking mark")
        if not move.best or move.board.coordinate(move.best) is None:
            continue
        scores = engine.compare(start_fen, played[:move.index], [move.best, move.uci], deeper)
        if not scores:
            continue
        best_score, played_score = scores[move.best], scores[move.uci]
        check = Move(move.index, move.board, move.move)
        check.before, check.after, check.best = best_score, played_score, move.best
        klass = judge(check)
        if klass is not None and RANK[klass] > RANK[move.klass]:
            klass = move.klass
        move.checked = (best_score, played_score)
        move.drop = min(move.drop, check.drop) if klass else check.drop
        move.accuracy = accuracy(move.drop)
        move.klass = klass


def review_game(engine, game, start, moves, limit, book, progress, order="backward"):
    review = Review(game, start, moves)
    began = time.monotonic()
    start_fen = start.fen() if game.tags.get("FEN") else INITIAL_FEN
    played = [m.uci for m in review.moves]
    # Each position is searched once, from its mover's view: the score after a move is the
    # next position's, turned round.
    positions = [m.board for m in review.moves] + [review.end]
    scores = [None] * len(positions)
    # A game of its own: the table starts empty, and keeps what it learns from position to
    # position. From the end backwards, what the table learnt of a combination's finish is
    # there when its first move is searched.
    engine.new_game()
    indices = range(len(positions))
    if order == "backward":
        indices = reversed(indices)
    for count, index in enumerate(indices):
        progress(count, len(positions), time.monotonic() - began)
        board = positions[index]
        final = terminal_score(board)
        if final is not None:
            scores[index] = (final, None, [], None)
            continue
        scores[index] = engine.search(start_fen, played[:index], limit)
    review.seconds = time.monotonic() - began
    # A search that printed no score (a move forced at the root may end before its first
    # iteration) takes the score of the position after its move.
    for index in range(len(scores) - 1, -1, -1):
        if scores[index][0] is None:
            following = scores[index + 1][0] if index + 1 < len(scores) else None
            scores[index] = (negate(following) if following else ("cp", 0),) + scores[index][1:]
    review.end_score = scores[-1][0]
    in_book = book is not None
    for index, move in enumerate(review.moves):
        score, depth, line, best = scores[index]
        move.before = score
        move.after = negate(scores[index + 1][0])
        move.depth = depth
        if depth:
            review.depths.append(depth)
        legal = move.board.legal_moves()
        move.best = best if best and best != "0000" else (line[0] if line else None)
        best_move = move.board.coordinate(move.best) if move.best else None
        if best_move is None and len(legal) == 1:
            best_move = legal[0]
            move.best = coordinate_text(best_move)
        if best_move is not None:
            move.best_san = move.board.san(best_move)
            words = line if line and line[0] == move.best else [move.best]
            move.line = line_san(move.board, words[:LINE_PLIES])[0]
        move.forced = len(legal) == 1
        if in_book and (move.board.key(), move.uci) in book:
            move.book = True
        else:
            in_book = False
        move.klass = judge(move) if not move.book and not move.forced else None
        if move.book or move.forced:
            move.drop, move.accuracy = None, None
    check_marks(engine, review, start_fen, played, limit, review.seconds, progress)
    review.seconds = time.monotonic() - began
    return review


def level_book(review):
    """Without the book file: the first moves of a game from the initial position, while the
    evaluation stays within a third of a pawn, count as the opening's known moves."""
    if review.game.tags.get("FEN"):
        return
    for move in review.moves[:20]:
        if move.klass is not None or any(
                s is None or s[0] != "cp" or abs(s[1]) > 33 for s in (move.before, move.after)):
            break
        move.book = True
        move.drop, move.accuracy = None, None


# ------------------------------------------------------------------------------------------
# The annotated PGN.

SEVEN_TAGS = ("Event", "Site", "Date", "Round", "White", "Black", "Result")


def pgn_string(value):
    return '"%s"' % value.replace("\\", "\\\\").replace('"', '\\"')


def comment_text(text):
    return "{" + text.replace("}", ")").replace("{", "(") + "}"


def wrap(tokens, width=79):
    lines, current = [], ""
    for token in tokens:
        if current and len(current) + 1 + len(token) > width:
            lines.append(current)
            current = token
        else:
            current = current + " " + token if current else token
    if current:
        lines.append(current)
    return "\n".join(lines)


def annotated_pgn(review, engine_name, setting):
    tags = dict(review.game.tags)
    result = review.game.result or "*"
    tags["Result"] = result
    defaults = {"Event": "?", "Site": "?", "Date": "????.??.??", "Round": "?", "White": "?",
                "Black": "?"}
    out = []
    for name in SEVEN_TAGS:
        out.append("[%s %s]" % (name, pgn_string(tags.get(name, defaults.get(name, "?")))))
    for name in review.game.tag_order:
        if name not in SEVEN_TAGS and name != "Annotator":
            out.append("[%s %s]" % (name, pgn_string(tags[name])))
    if review.opening:
        for name, value in zip(("ECO", "Opening"), review.opening):
            if name not in review.game.tags:
                out.append("[%s %s]" % (name, pgn_string(value)))
    out.append("[Annotator %s]" % pgn_string("%s, %s" % (engine_name, setting)))
    tokens = []
    need_number = True
    for move in review.moves:
        if move.white or need_number:
            tokens.append(move.label)
        tokens.append(move.san)
        need_number = False
        if move.klass:
            tokens.append("$%d" % NAGS[move.klass])
        after_text = review.end_text(move) or score_text(white_view(move.after, move.white))
        need_number = True           # every move has a comment after it
        named = review.opening and move.index + 1 == review.opening[2]
        texts, variation = [], None
        if named:
            # The opening's name where its line ends, in place of the word "book".
            texts.append("%s %s" % review.opening[:2])
        if move.book:
            if not named:
                texts.append("book")
        elif move.klass:
            words = mate_words(move)
            if words is None:
                head = "%s (was %s)" % (after_text,
                                        score_text(white_view(move.before, move.white)))
            else:
                # The mate in words, the other side of the move as a number where it is one.
                head = words
                if review.end_text(move):
                    head = "%s. %s" % (review.end_text(move), words)
                elif mate_sign(move.before) == 0:
                    head += " (was %s)" % score_text(white_view(move.before, move.white))
                elif mate_sign(move.after) == 0:
                    head += " (now %s)" % after_text
            texts.append("%s. %s%s" % (
                head, move.klass.capitalize(),
                ": %s was best." % move.best_san if move.best_san else "."))
            variation = move.line
        else:
            text = after_text
            if move.depth and not review.end_text(move):
                text += "/%d" % move.depth
            if move.forced:
                text += ", only move"
            texts.append(text)
        # The game's own clock commands stay, in the move's last comment, for the GUIs that
        # draw them.
        commands = ["[%%%s %s]" % (kind, clock_text(values[move.index]))
                    for kind, values in sorted(review.clocks.items())
                    if move.index < len(values) and values[move.index] is not None]
        if commands:
            texts[-1] += " " + " ".join(commands)
        for text in texts:
            tokens.extend(comment_text(text).split())
        if variation:
            tokens.extend(("(" + variation + ")").split())
    tokens.append(result)
    return "\n".join(out) + "\n\n" + wrap(tokens) + "\n"


# ------------------------------------------------------------------------------------------
# JSON.

def review_json(review):
    game = review.game
    return {
        "game": game.number, "tags": game.tags, "result": game.result,
        "start": review.start.fen(), "seconds": round(review.seconds, 1),
        "depth": {"min": min(review.depths), "max": max(review.depths),
                  "mean": round(sum(review.depths) / len(review.depths), 1)}
        if review.depths else None,
        "summary": review.summary(),
        "clocks": review.clocks,
        "opening": {"eco": review.opening[0], "name": review.opening[1],
                    "plies": review.opening[2]} if review.opening else None,
        "moves": [{
            "ply": m.index + 1, "number": m.label, "side": "white" if m.white else "black",
            "san": m.san, "uci": m.uci, "fen": m.board.fen(),
            "before": score_json(m.before), "after": score_json(m.after),
            "before_white": score_json(white_view(m.before, m.white)),
            "after_white": score_json(white_view(m.after, m.white)),
            "expected_before": round(expected(m.before), 1) if m.before else None,
            "expected_after": round(expected(m.after), 1) if m.after else None,
            "drop": None if m.drop is None else round(m.drop, 1),
            "accuracy": None if m.accuracy is None else round(m.accuracy, 1),
            "class": m.klass, "book": m.book, "forced": m.forced, "depth": m.depth,
            "checked": {"best": score_json(m.checked[0]), "played": score_json(m.checked[1])}
            if m.checked else None,
            "best": {"uci": m.best, "san": m.best_san, "line": m.line} if m.best else None,
        } for m in review.moves]}


# ------------------------------------------------------------------------------------------
# The page.

STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; max-width: 1100px; }
h1 { font-size: 1.5em; } h2 { font-size: 1.25em; margin-top: 2em; border-bottom: 1px solid #999; }
p.small { font-size: 0.85em; color: #555; }
.errors { background: #fde8e8; border-left: 4px solid #c03030; padding: 0.4em 1em; }
table { border-collapse: collapse; font-size: 0.9em; margin: 0.8em 0; }
th, td { border: 1px solid #ccc; padding: 2px 8px; }
th { background: #eee; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
td.line { font-size: 0.9em; color: #444; }
tr.book td { background: #eef6ee; color: #555; }
.inaccuracy { color: #b08000; font-weight: bold; }
.mistake { color: #d06000; font-weight: bold; }
.blunder { color: #c01010; font-weight: bold; }
svg.graph { background: #fcfcfc; border: 1px solid #ddd; }
svg .white { fill: #f4f4f4; } svg .black { fill: #555; }
svg .curve { fill: none; stroke: #1f5fbf; stroke-width: 1.8; }
svg .mid { stroke: #999; stroke-dasharray: 4 3; }
svg .grid { stroke: #e0e0e0; }
svg .tick { font-size: 10px; fill: #444; }
svg .dot-inaccuracy { fill: #e0b000; } svg .dot-mistake { fill: #f07000; }
svg .dot-blunder { fill: #d01010; }
svg.clock { background: #fcfcfc; border: 1px solid #ddd; }
svg polyline.clock-white { fill: none; stroke: #c8a040; stroke-width: 2; }
svg polyline.clock-black { fill: none; stroke: #303030; stroke-width: 2; }
svg rect.clock-white { fill: #e0c070; } svg rect.clock-black { fill: #404040; }
tr.diagram td { background: #fafafa; }
svg.board { display: block; margin: 0.3em 0; }
svg.board .light { fill: #eeeed2; } svg.board .dark { fill: #8ca2ad; }
svg.board .coord { font-size: 10px; fill: #555; }
svg.board .piece { font-size: 31px; stroke: #000; stroke-width: 0.8;
  font-family: "DejaVu Sans", "Segoe UI Symbol", "Noto Sans Symbols2", sans-serif; }
svg.board .wp { fill: #fff; } svg.board .bp { fill: #000; }
svg.board .arrow-played line { stroke: #d02020; stroke-width: 6; stroke-opacity: 0.7; }
svg.board .arrow-played polygon { fill: #d02020; fill-opacity: 0.7; }
svg.board .arrow-best line { stroke: #15a015; stroke-width: 6; stroke-opacity: 0.7; }
svg.board .arrow-best polygon { fill: #15a015; fill-opacity: 0.7; }
"""

GRAPH_W, GRAPH_H = 860, 240
CLOCK_H = 160
G_LEFT, G_RIGHT, G_TOP, G_BOTTOM = 44, 12, 14, 28


def eval_graph(review):
    """White's expected score after each move, 0 to 100 percent, the marked moves as dots."""
    count = max(len(review.moves), 1)
    span = GRAPH_W - G_LEFT - G_RIGHT
    height = GRAPH_H - G_TOP - G_BOTTOM

    def x(ply):
        return G_LEFT + span * ply / count

    def y(percent):
        return G_TOP + height * (100 - percent) / 100.0

    first = review.moves[0].before if review.moves else None
    start_white = review.start.white
    points = [(0, expected(white_view(first, start_white)) if first else 50.0)]
    for move in review.moves:
        points.append((move.index + 1, expected(white_view(move.after, move.white))))
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" class="graph" width="%d" height="%d" '
             'viewBox="0 0 %d %d" role="img">' % (GRAPH_W, GRAPH_H, GRAPH_W, GRAPH_H),
             "<title>White's expected score after each move</title>",
             '<rect x="%d" y="%d" width="%d" height="%d" class="black"/>' % (
                 G_LEFT, G_TOP, span, height)]
    area = ["%.1f,%.1f" % (x(0), y(0))] + ["%.1f,%.1f" % (x(p), y(v)) for p, v in points] + \
        ["%.1f,%.1f" % (x(points[-1][0]), y(0))]
    parts.append('<polygon class="white" points="%s"/>' % " ".join(area))
    for percent in (25, 50, 75):
        parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" class="%s"/>' % (
            G_LEFT, y(percent), GRAPH_W - G_RIGHT, y(percent),
            "mid" if percent == 50 else "grid"))
    for percent in (0, 25, 50, 75, 100):
        parts.append('<text x="%d" y="%.1f" class="tick" text-anchor="end">%d%%</text>' % (
            G_LEFT - 4, y(percent) + 3, percent))
    parts.append('<polyline class="curve" points="%s"/>' % " ".join(
        "%.1f,%.1f" % (x(p), y(v)) for p, v in points))
    step = max(1, int(math.ceil(len(review.moves) / 2 / 15.0)))
    for move in review.moves:
        if move.white and (move.board.fullmove - 1) % step == 0:
            parts.append('<text x="%.1f" y="%d" class="tick" text-anchor="middle">%d</text>' % (
                x(move.index + 1), GRAPH_H - 10, move.board.fullmove))
    for move in review.moves:
        if move.klass:
            value = expected(white_view(move.after, move.white))
            parts.append('<circle cx="%.1f" cy="%.1f" r="4.5" class="dot-%s"><title>%s %s%s '
                         '(%s): %s was best</title></circle>' % (
                             x(move.index + 1), y(value), move.klass, escape(move.label),
                             escape(move.san), MARKS[move.klass], move.klass,
                             escape(move.best_san)))
    parts.append("</svg>")
    return "\n".join(parts)


# The board: White at the bottom, pieces as the chess glyphs of the page's font, drawn filled
# in the side's colour with an outline so that one glyph set serves both sides.
SQUARE = 36
BOARD_EDGE = 14
GLYPHS = {"k": "\u265a", "q": "\u265b", "r": "\u265c", "b": "\u265d", "n": "\u265e",
          "p": "\u265f"}


def square_centre(square):
    return (BOARD_EDGE + SQUARE * (square % 8) + SQUARE / 2.0,
            SQUARE * (7 - square // 8) + SQUARE / 2.0)


def arrow(move, kind):
    """A move as an arrow from the middle of its square to near the middle of the other, the
    head drawn as a polygon of its own (no marker ids to clash between diagrams)."""
    (x1, y1), (x2, y2) = square_centre(move[0]), square_centre(move[1])
    length = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / length, (y2 - y1) / length
    tip_x, tip_y = x2 - ux * 6, y2 - uy * 6
    base_x, base_y = tip_x - ux * 13, tip_y - uy * 13
    head = [(tip_x, tip_y), (base_x - uy * 8, base_y + ux * 8), (base_x + uy * 8, base_y - ux * 8)]
    return ('<g class="arrow-%s"><line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f"/>'
            '<polygon points="%s"/></g>' % (kind, x1, y1, base_x, base_y,
                                            " ".join("%.1f,%.1f" % p for p in head)))


def board_diagram(move):
    """The position before a marked move, the move played and the better one as arrows."""
    board = move.board
    size = BOARD_EDGE + 8 * SQUARE
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" class="board" width="%d" height="%d" '
             'viewBox="0 0 %d %d" role="img">' % (size, size + BOARD_EDGE, size,
                                                   size + BOARD_EDGE),
             "<title>%s</title>" % escape("Before %s %s%s: %s" % (
                 move.label, move.san, MARKS.get(move.klass, ""), board.fen()))]
    for square in range(64):
        x, y = BOARD_EDGE + SQUARE * (square % 8), SQUARE * (7 - square // 8)
        light = (square % 8 + square // 8) % 2 == 1
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" class="%s"/>' % (
            x, y, SQUARE, SQUARE, "light" if light else "dark"))
    for file in range(8):
        parts.append('<text x="%.1f" y="%d" class="coord" text-anchor="middle">%s</text>' % (
            BOARD_EDGE + SQUARE * file + SQUARE / 2.0, 8 * SQUARE + 11, "abcdefgh"[file]))
    for rank in range(8):
        parts.append('<text x="%d" y="%.1f" class="coord" text-anchor="middle">%d</text>' % (
            BOARD_EDGE // 2, SQUARE * (7 - rank) + SQUARE / 2.0 + 4, rank + 1))
    for square, piece in enumerate(board.squares):
        if piece == ".":
            continue
        x, y = square_centre(square)
        parts.append('<text x="%.1f" y="%.1f" class="piece %s" text-anchor="middle">%s</text>'
                     % (x, y + 11, "wp" if piece.isupper() else "bp", GLYPHS[piece.lower()]))
    better = board.coordinate(move.best) if move.best and move.best != move.uci else None
    if better:
        parts.append(arrow(better, "best"))
    parts.append(arrow(move.move, "played"))
    parts.append("</svg>")
    return "\n".join(parts)


def clock_graph(review):
    """The clock of each side after its moves (from %clk), else the time each move took
    (from %emt); None where the PGN has neither."""
    kind = "clk" if "clk" in review.clocks else "emt" if "emt" in review.clocks else None
    if kind is None:
        return None
    values = review.clocks[kind]
    count = max(len(review.moves), 1)
    top = max(v for v in values if v is not None) or 1
    span = GRAPH_W - G_LEFT - G_RIGHT
    height = CLOCK_H - G_TOP - G_BOTTOM

    def x(ply):
        return G_LEFT + span * ply / count

    def y(seconds):
        return G_TOP + height * (1 - seconds / top)

    what = "time left on each side's clock" if kind == "clk" else "time each move took"
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" class="clock" width="%d" height="%d" '
             'viewBox="0 0 %d %d" role="img">' % (GRAPH_W, CLOCK_H, GRAPH_W, CLOCK_H),
             "<title>%s</title>" % escape(what.capitalize())]
    for fraction in (0, 0.5, 1):
        parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" class="grid"/>' % (
            G_LEFT, y(top * fraction), GRAPH_W - G_RIGHT, y(top * fraction)))
        parts.append('<text x="%d" y="%.1f" class="tick" text-anchor="end">%s</text>' % (
            G_LEFT - 4, y(top * fraction) + 3, clock_text(top * fraction)))
    for white in (True, False):
        side = "white" if white else "black"
        points = [(m.index + 1, values[m.index]) for m in review.moves
                  if m.white == white and m.index < len(values) and values[m.index] is not None]
        if kind == "clk" and points:
            parts.append('<polyline class="clock-%s" points="%s"><title>%s</title></polyline>'
                         % (side, " ".join("%.1f,%.1f" % (x(p), y(v)) for p, v in points),
                            side.capitalize()))
        else:
            for ply, value in points:
                parts.append('<rect class="clock-%s" x="%.1f" y="%.1f" width="%.1f" '
                             'height="%.1f"/>' % (side, x(ply - 1), y(value),
                                                  max(1.0, span / count - 1),
                                                  G_TOP + height - y(value)))
    parts.append("</svg>")
    return "\n".join(parts)


def summary_table(review):
    sides = review.summary()
    rows = ['<table><thead><tr><th>side</th><th>player</th><th>inaccuracies ?!</th>'
            '<th>mistakes ?</th><th>blunders ??</th><th>book</th><th>forced</th>'
            '<th>judged</th><th>accuracy</th><th>average loss</th></tr></thead><tbody>']
    for side in ("white", "black"):
        s = sides[side]
        rows.append("<tr><td>%s</td><td>%s</td>%s<td class=\"num\">%s</td>"
                    "<td class=\"num\">%s</td></tr>" % (
                        side.capitalize(), escape(s["player"]), "".join(
                            '<td class="num">%d</td>' % s[key] for key in
                            ("inaccuracy", "mistake", "blunder", "book", "forced", "judged")),
                        "" if s["accuracy"] is None else "%.1f%%" % s["accuracy"],
                        "" if s["acpl"] is None else "%d cp" % s["acpl"]))
    rows.append("</tbody></table>")
    return "\n".join(rows)


def move_table(review):
    rows = ['<table class="moves"><thead><tr><th>move</th><th>played</th><th>before '
            '(mover)</th><th>after (mover)</th><th>class</th><th>Drogun\'s choice and line</th><th>depth</th>'
            '</tr></thead><tbody>']
    for move in review.moves:
        if move.book:
            kind = "book"
        elif move.forced:
            kind = "only move"
        else:
            kind = move.klass or ""
            if move.klass and mate_words(move):
                kind += ": " + mate_words(move).lower()
        cls = ' class="book"' if move.book else ""
        mark = MARKS.get(move.klass, "")
        played = '<span class="%s">%s%s</span>' % (move.klass, escape(move.san), mark) \
            if move.klass else escape(move.san)
        better = escape(move.line) if move.best and move.best != move.uci else \
            ("played" if move.best == move.uci else "")
        if move.klass:
            rows.append('<tr class="diagram"><td colspan="7">%s<p class="small">%s %s%s '
                        '(red) was played; %s (green) was best.</p></td></tr>' % (
                            board_diagram(move), escape(move.label), escape(move.san), mark,
                            escape(move.best_san)))
        rows.append('<tr%s><td class="num">%s</td><td>%s</td><td class="num">%s</td>'
                    '<td class="num">%s</td><td class="%s">%s</td><td class="line">%s</td>'
                    '<td class="num">%s</td></tr>' % (
                        cls, escape(move.label), played, escape(score_text(move.before)),
                        escape(review.end_text(move) or score_text(move.after)),
                        move.klass or "", escape(kind), better,
                        "" if move.depth is None else move.depth))
    rows.append("</tbody></table>")
    return "\n".join(rows)


def html_page(reviews, errors, source, engine_name, setting):
    out = ['<!DOCTYPE html>', '<html xmlns="http://www.w3.org/1999/xhtml" lang="en">',
           '<head><meta charset="utf-8"/><title>Game review: %s</title>' % escape(source),
           '<style>%s</style></head>' % STYLE, '<body>',
           '<h1>Game review: %s</h1>' % escape(os.path.basename(source))]
    out.append('<p class="small">%s searched every position (%s). &#8220;Before&#8221; and '
               '&#8220;after&#8221; are the evaluations in pawns before and after each move '
               'from the mover\'s view (+#n: the mover mates in n; -#n: it is mated in n). '
               'Marks: ?! inaccuracy, ? mistake, ?? blunder; <a href="#judged">how the moves '
               'are judged</a> is at the end of the page.</p>' % (
                   escape(engine_name), escape(setting)))
    if errors:
        out.append('<div class="errors"><p><b>Not reviewed</b></p><ul>%s</ul></div>' % "".join(
            "<li>%s</li>" % escape(text) for text in errors))
    if len(reviews) > 1:
        out.append("<p>Games: %s</p>" % ", ".join(
            '<a href="#game%d">%d. %s</a>' % (r.game.number, r.game.number,
                                             escape(r.game.title())) for r in reviews))
    for review in reviews:
        game = review.game
        facts = [game.tags.get(name) for name in ("Event", "Date") if game.tags.get(name)
                 and "?" not in game.tags.get(name)]
        if game.tags.get("FEN"):
            facts.append("from the position %s" % game.tags["FEN"])
        if review.depths:
            facts.append("depth %d to %d" % (min(review.depths), max(review.depths)))
        facts.append("%.0f s of search" % review.seconds)
        opening = ""
        if review.opening:
            last = review.moves[review.opening[2] - 1]
            opening = '<p class="opening">Opening: <b>%s %s</b>, the named line up to %s %s</p>' % (
                escape(review.opening[0]), escape(review.opening[1]), escape(last.label),
                escape(last.san))
        out.append('<h2 id="game%d">Game %d: %s, %s</h2>' % (
            game.number, game.number, escape(game.title()), escape(game.result or "*")))
        out.append('<p class="small">%s</p>' % escape("; ".join(facts)))
        if opening:
            out.append(opening)
        out.append('<p class="small">White\'s expected score after each move (light: White\'s '
                   'share, dark: Black\'s); dots: the marked moves.</p>')
        out.append(eval_graph(review))
        clocks = clock_graph(review)
        if clocks:
            out.append('<p class="small">%s (White: light line, Black: dark).</p>' % (
                "The time left on each side's clock after its moves" if "clk" in review.clocks
                else "The time each move took"))
            out.append(clocks)
        out.append(summary_table(review))
        out.append(move_table(review))
    out.append('<h2 id="judged">How the moves are judged</h2><ul>'
               '<li>The evaluation cp in centipawns from the mover\'s view becomes an expected '
               'score, 50 + 50 &#183; (2 / (1 + e<sup>&#8722;0.00368208 &#183; cp</sup>) '
               '&#8722; 1) percent, the curve lichess uses (cp clamped to &#177;1000; a forced '
               'mate counts 100, being mated 0).</li>'
               '<li>The drop of that expected score from before the move to after it: 5 points '
               'or more is an inaccuracy (?!), 10 a mistake (?), 15 a blunder (??).</li>'
               '<li>Mates as mates: letting a forced mate go, or walking into one, is a '
               'blunder; a mistake when 7 pawns or more remain for the better side, an '
               'inaccuracy when 10 or more.</li>'
               '<li>The positions are searched from the game\'s end back, the table kept, so '
               'that a search knows what was learnt of the moves after it.</li>'
               '<li>Each mark is checked: the position before the move is searched again, '
               'longer, for the move played and the better one, both scored by that one '
               'search; the mark stands only as far as the better move still wins by the '
               'mark\'s margin.</li>'
               '<li>Average loss of a side: the mean of the centipawns its judged moves gave '
               'away against the better move (cp clamped to &#177;1000, a mate counting '
               '1000).</li>'
               '<li>Not judged: moves of Drogun\'s opening book while the game follows it, the '
               'only legal reply, and the move the engine would have played itself.</li>'
               '<li>Accuracy of a side: the mean over its judged moves of 103.1668 &#183; '
               'e<sup>&#8722;0.04354 &#183; drop</sup> &#8722; 3.1669, clamped to 0&#8211;100 '
               '(lichess\'s per-move formula).</li></ul>')
    out.append("</body></html>")
    return "\n".join(out) + "\n"


# ------------------------------------------------------------------------------------------

class Progress:
    """One line on standard error, rewritten as the review goes, only on a terminal."""

    def __init__(self, games, quiet):
        self.games = games
        self.on = sys.stderr.isatty() and not quiet
        self.width = 0

    def show(self, game, index, total, elapsed, what="position"):
        if not self.on:
            return
        text = "%s: game %d of %d, %s %d of %d" % (PROGRAM, game, self.games, what,
                                                   index + 1, total)
        if index:
            left = elapsed / index * (total - index)
            if what == "position":
                left *= 2           # the checks of the marks take at most as long again
            text += ", about %d s left" % left
        sys.stderr.write("\r" + text.ljust(self.width))
        sys.stderr.flush()
        self.width = len(text)

    def done(self):
        if self.on and self.width:
            sys.stderr.write("\r" + " " * self.width + "\r")
            sys.stderr.flush()


def main(argv):
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Review the games of a PGN file with Drogun: the "
        "evaluation of every move, the inaccuracies, mistakes and blunders with the better "
        "move, an accuracy per side.")
    parser.add_argument("pgn", help="the games, e.g. saved by xboard's File > Save Game")
    parser.add_argument("-o", "--output", help="the HTML page to write (default review.html; "
                        "with --json only when given)")
    parser.add_argument("--pgn-out", help="write the games annotated as PGN to this file")
    limit = parser.add_mutually_exclusive_group()
    limit.add_argument("--movetime", type=int, metavar="MS",
                       help="milliseconds of search per position (default %d)" %
                       DEFAULT_MOVETIME)
    limit.add_argument("--depth", type=int, metavar="N", help="search each position to depth N")
    parser.add_argument("--json", action="store_true", help="print the review as JSON")
    parser.add_argument("--quiet", action="store_true", help="no progress on the terminal")
    parser.add_argument("--order", choices=("forward", "backward"), default="backward",
                        help="search the positions from the last back, the table kept, or "
                        "from the first move on (default backward)")
    parser.add_argument("--engine", help="the drogun binary (default: the installed one)")
    parser.add_argument("--book", help="Drogun's book file (default: the installed one)")
    parser.add_argument("--openings", metavar="DIR", help="the named openings, TSV files of "
                        "ECO, name and moves (default: PREFIX/share/games/drogun/openings "
                        "where installed, else data/openings of the source tree)")
    args = parser.parse_args(argv)
    if args.depth is not None and not 1 <= args.depth <= 60:
        parser.error("--depth must be from 1 to 60")
    if args.movetime is not None and args.movetime < 1:
        parser.error("--movetime must be at least 1")
    limit = ("depth", args.depth) if args.depth else ("movetime",
                                                      args.movetime or DEFAULT_MOVETIME)
    setting = "depth %d" % limit[1] if limit[0] == "depth" else "%d ms a position" % limit[1]

    try:
        text = read_pgn_file(args.pgn)
    except OSError as error:
        print("%s: cannot read %s: %s" % (PROGRAM, args.pgn, error.strerror), file=sys.stderr)
        return 2
    games = read_pgn_text(text)
    errors = []
    ready = []
    for game in games:
        name = "game %d (%s)" % (game.number, game.title())
        try:
            start, moves = replay_pgn(game)
        except PgnError as error:
            errors.append("%s: %s; not reviewed." % (name, error))
            continue
        if game.problem:
            last = ""
            if moves:
                board = start
                for move in moves[:-1]:
                    board = board.play(move)
                last = " after move %s %s" % (move_label(board.fullmove, board.white),
                                              board.san(moves[-1]))
            errors.append("%s: %s%s; not reviewed." % (name, game.problem, last))
            continue
        ready.append((game, start, moves))
    if not games or (not ready and not any(g.tags for g in games)):
        print("%s: %s: no PGN game in it (a PGN file holds tags such as [White \"...\"] and "
              "moves such as 1. e4 e5)" % (PROGRAM, args.pgn), file=sys.stderr)
        return 1
    for error in errors:
        print("%s: %s" % (PROGRAM, error), file=sys.stderr)

    book = None
    reviews = []
    engine_name = "Drogun"
    if ready:
        book_path = find_book(args.book)
        book = read_book(book_path) if book_path else None
        if args.book and book is None:
            print("%s: cannot read the book %s; book moves are the level first moves "
                  "instead" % (PROGRAM, args.book), file=sys.stderr)
        openings_path = find_openings(args.openings)
        openings = read_openings(openings_path) if openings_path else {}
        engine = Engine(find_engine(args.engine))
        engine_name = engine.name
        progress = Progress(len(ready), args.quiet)
        try:
            for count, (game, start, moves) in enumerate(ready, 1):
                try:
                    review = review_game(engine, game, start, moves, limit, book,
                                         lambda i, n, t, w="position":
                                         progress.show(count, i, n, t, w),
                                         args.order)
                except Failure as error:
                    progress.done()
                    errors.append("game %d (%s): %s; not reviewed." % (
                        game.number, game.title(), error))
                    print("%s: %s" % (PROGRAM, errors[-1]), file=sys.stderr)
                    engine.close()
                    engine = Engine(find_engine(args.engine))
                    continue
                if book is None:
                    level_book(review)
                name_opening(review, openings)
                review.clocks = read_clocks(text, game, games[game.number].line
                                            if game.number < len(games) else None)
                reviews.append(review)
        finally:
            progress.done()
            engine.close()

    if args.pgn_out:
        try:
            with open(args.pgn_out, "w", encoding="utf-8") as out:
                out.write("\n".join(annotated_pgn(r, engine_name, setting) for r in reviews))
        except OSError as error:
            print("%s: cannot write %s: %s" % (PROGRAM, args.pgn_out, error.strerror),
                  file=sys.stderr)
            return 2
    if args.json:
        data = {"source": args.pgn, "engine": engine_name, "setting": setting,
                "games": [review_json(r) for r in reviews],
                "skipped": errors}
        json.dump(data, sys.stdout, indent=1)
        sys.stdout.write("\n")
    if args.output or not args.json:
        output = args.output or "review.html"
        try:
            with open(output, "w", encoding="utf-8") as out:
                out.write(html_page(reviews, errors, args.pgn, engine_name, setting))
        except OSError as error:
            print("%s: cannot write %s: %s" % (PROGRAM, output, error.strerror), file=sys.stderr)
            return 2
        if sys.stderr.isatty() and not args.quiet:
            print("%s: %s: %d of %d games reviewed" % (PROGRAM, output, len(reviews),
                                                         len(games)), file=sys.stderr)
    return 1 if errors else 0


def run():
    try:
        return main(sys.argv[1:])
    except Failure as error:
        print("%s: %s" % (PROGRAM, error), file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("\n%s: stopped" % PROGRAM, file=sys.stderr)
        return 130
    except BrokenPipeError:
        sys.stdout = None
        return 1


if __name__ == "__main__":
    sys.exit(run())
