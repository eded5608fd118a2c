#!/usr/bin/env python3
"""How Drogun played: one HTML page drawn from its log.

    drogun-report [-o report.html] [--debug-log debug.log] [--slot first|second] [--text]
                  Drogun.log [games.pgn]

Drogun tells the GUI nothing but its moves; Drogun.log, in its working directory, holds every
word it read and every decision of its searches. This script splits the log into games (a
game starts at each "new", "result" and "setboard"), and writes for each game a table with
one row per move (book or searched, depth, score, nodes, the principal variation, the marks
for extra time after a fail low and for a table move that differed from the search's) and
SVG charts of the score, the depth, the nodes and the clock. The page is one self-contained
file: inline CSS and SVG, no script, no network.

With a PGN (for instance the games.pgn of scripts/dev/match.sh) the moves show in SAN with the
players and the result; each log game is matched to the PGN game that holds its moves.

The log keeps the word "time" but not the clock that follows it. The clock columns come
from xboard's debug log (xboard -debug), given with --debug-log: the clock xboard reported
before each move, and the time between xboard's command and Drogun's reply. --slot says
whether Drogun was xboard's first engine (the default, as in scripts/dev/match.sh) or second.

--text prints the parsed games as plain text instead of writing the page.
"""

import argparse
import math
import os
import re
import sys
from xml.sax.saxutils import escape

# The shared module lies beside this file; no bytecode is left in an installed tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from drogun_chess import (Board, INITIAL_FEN, RESULTS, coordinate_text,  # noqa: E402
                          line_san, move_label, read_pgn_file, read_pgn_text)

ENGINE = "Drogun"
# The search scores a side mated at distance d from the root as d - 8100.
MATE_BASE = 8100
MATE_ZONE = 7900

# ------------------------------------------------------------------------------------------
# The log.

COORDINATE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbnQRBN]?$")
KEY_LINE = re.compile(r"^[0-9a-f]{1,8} [0-9a-f]{1,8}$")
ITERATION = re.compile(r"^-E:N= (\d+)\t(\d+):\t(-?\d+)\t(.*)$")
ENGINE_MOVE = re.compile(r"^move (\S+)\tscore: (-?\d+)$")
BOOK_MOVE = re.compile(r"^-M: move\(book\): (\S+)$")
TOOK_BACK = re.compile(r"^-M: (\w+): (?:took back((?: \S+)*)|not enough moves to take back)$")
TABLE_SIZE = re.compile(r"^-M: (table of \d+ MB|memory \d+ MB: transposition table \d+ MB)$")
# Words that take the next word as their argument, each logged on a line of its own.
ONE_ARGUMENT = ("accepted", "rejected", "protover")


class Search:
    def __init__(self, line, fen):
        self.line = line
        self.fen = fen
        self.iterations = []      # (nodes, depth, score, pv)
        self.final_nodes = None
        self.table_score = None
        self.extra_time = False    # the engine granted extra time after a fail low
        self.ended_after_extra = False
        self.different_move = False
        self.fail_low_short = False
        self.mate_score = None
        self.not_in_table = False


class Ply:
    def __init__(self, coord, line, engine, book=False, search=None, score=None):
        self.coord = coord
        self.line = line
        self.engine = engine
        self.book = book
        self.search = search
        self.score = score        # the score of the "move" line, Drogun's view, centipawns
        self.stand_in = False      # the search left no legal move; the first legal move played
        self.san = None
        self.label = ""           # "12." or "12..."
        self.white = None
        self.clock = None         # Drogun's clock before the move, centiseconds
        self.other_clock = None
        self.used = None          # milliseconds between xboard's command and the reply
        self.board = None         # the position before the move, where the replay knows it
        self.taken_back = None     # the line of the log that took the move back

    def depth(self):
        if self.search and self.search.iterations:
            return self.search.iterations[-1][1]
        return None

    def nodes(self):
        if not self.search:
            return None
        if self.search.final_nodes is not None:
            return self.search.final_nodes
        return self.search.iterations[-1][0] if self.search.iterations else None

    def pv(self):
        """The last iteration's line as the engine wrote it, in coordinates."""
        if self.search and self.search.iterations:
            return self.search.iterations[-1][3].strip()
        return ""

    def pv_san(self):
        """The line as a person reads it: SAN with move numbers from the position the search
        started in. The engine ends a line it could not follow in its table with "NOE", a
        line into mate with "#" and one into stalemate with its result; the mate sign is in
        the SAN already and "NOE" says no more than that the line ends."""
        words = self.pv().split()
        end = ""
        if words and words[-1] == "NOE":
            words.pop()
        elif words and words[-1] == "#":
            words.pop()
        elif "(stalemate)" in words:
            words = words[:words.index("1/2")] if "1/2" in words else words
            end = " stalemate"
        text, done = line_san(self.board, words)
        return text + end if text else end.strip()

    def marks(self):
        marks = []
        s = self.search
        if s:
            if s.extra_time:
                marks.append("extra time after fail low")
            if s.ended_after_extra:
                marks.append("iteration finished in the extra time")
            if s.different_move:
                marks.append("table move differed")
            if s.fail_low_short:
                marks.append("fail low, not enough time")
            if s.mate_score is not None:
                marks.append("mate found")
            if not s.iterations:
                # Stopped before its first iteration ended: the move is what the table held
                # for the position, or without an entry the front of the root list.
                marks.append("no iteration ended: %s" % (
                    "first root move" if s.not_in_table else "table move"))
        if self.stand_in:
            marks.append("no move from the search: first legal move")
        return marks


class Game:
    def __init__(self, number, line, start):
        self.number = number
        self.line = line           # first line of the game in the log
        self.last_line = line
        self.start = start         # what started it: "the start of the log", "new", ...
        self.fen = INITIAL_FEN
        self.plies = []            # every move in the order the log has them, taken back or not
        self.result = []           # the words after "result" that ended it
        self.notes = []
        self.analysis = 0          # searches of the analysis mode
        self.moveless = 0          # searches that ended without a move
        self.pgn = None            # the matched PGN game
        self.board_ok = True

    def played(self):
        """The moves that stayed on the board."""
        return [p for p in self.plies if p.taken_back is None]

    def engine_white(self):
        sides = [p.white for p in self.plies if p.engine and p.white is not None]
        if not sides:
            return None
        return sides.count(True) >= sides.count(False)


class LogReport:
    """The games of a log, with what the log says about how it was split and what it held
    that the report does not know."""

    def __init__(self):
        self.games = []
        self.line_count = 0
        self.notes = []
        self.unknown = []          # (line number, text)
        self.empty_segments = 0
        self.split_words = {}
        self.uci = False


def read_log(path):
    with open(path, "rb") as stream:
        data = stream.read()
    text = data.decode("utf-8", errors="replace")
    lines = text.split("\n")
    truncated = bool(lines) and lines[-1] != ""
    if lines and lines[-1] == "":
        lines.pop()
    return [line.rstrip("\r") for line in lines], truncated


def parse_log(lines, truncated, clocks=None):
    report = LogReport()
    report.line_count = len(lines)
    if not lines:
        report.notes.append("The log is empty: the engine has read nothing yet, or it was "
                            "started in another directory.")
        return report
    if truncated:
        report.notes.append("The last line (%d) is incomplete and was left out: the engine "
                            "was still writing, or it was stopped." % len(lines))
        lines = lines[:-1]

    segments = []
    game = Game(1, 1, "the start of the log")
    search = None
    pending = None            # a received move word waiting for its key line
    argument_words = 0
    in_result = False
    brace_depth = 0
    analyzing = False
    engine_moves = 0
    last_time = None           # the aligned clock of the last "time" command
    stand_in = False           # the next engine move stands in for a missing search result
    uci = {"mode": None}      # the "position" command being read, in a UCI session
    command_index = 0

    def new_game(line_number, start):
        nonlocal game, search, pending
        close_search()
        segments.append(game)
        game = Game(len(segments) + 1, line_number, start)
        search = None
        pending = None
        report.split_words[start] = report.split_words.get(start, 0) + 1

    def close_search():
        nonlocal search
        if search is not None:
            if analyzing:
                game.analysis += 1
            else:
                game.moveless += 1
            search = None

    def take_back(count, line_number, word):
        """A log without the engine's own word on a takeback: the moves go as the command
        asks, as far as there are moves."""
        taken = 0
        for ply in reversed(game.plies):
            if taken == count:
                break
            if ply.taken_back is None:
                ply.taken_back = line_number
                taken += 1
        game.notes.append("line %d: \"%s\" took back %d %s." % (
            line_number, word, taken, "move" if taken == 1 else "moves"))

    def took_back(word, moves, line_number):
        """The engine's own line on a takeback: the moves it names, last ones of the game, are
        drawn as taken back; a takeback it refused takes nothing back."""
        standing = [p for p in game.plies if p.taken_back is None]
        named = moves.split()
        if moves == "" or [p.coord for p in standing[len(standing) - len(named):]] != named:
            game.notes.append("line %d: the engine took back %s with \"%s\"; this report "
                              "had %s as the last moves." % (
                                  line_number, " ".join(named) or "nothing", word,
                                  " ".join(p.coord for p in standing[-len(named):]) or
                                  "no moves"))
        for ply in standing[len(standing) - len(named):] if named else []:
            ply.taken_back = line_number
        game.notes.append("line %d: \"%s\" took back %s." % (
            line_number, word, " ".join(named)))

    def add_engine_move(ply):
        nonlocal engine_moves, last_time
        if clocks is not None:
            # A clock belongs to the one move that follows its "time" command.
            ply.clock, ply.other_clock = last_time if last_time else (None, None)
            last_time = None
            if engine_moves < len(clocks.replies) and not clocks.lost:
                reply_move, used = clocks.replies[engine_moves]
                if reply_move == ply.coord:
                    ply.used = used
                else:
                    clocks.lost = True
                    report.notes.append(
                        "Engine move %d of the log (%s, line %d) is %s in the debug log: "
                        "the clocks from there on are left out." % (
                            engine_moves + 1, ply.coord, ply.line, reply_move))
        engine_moves += 1
        game.plies.append(ply)

    def uci_word(word, number):
        """UCI sends the whole game with every "position": the moves after "moves" rebuild
        the game, and a position that does not continue the game before starts a new one."""
        nonlocal game
        if word == "ucinewgame":
            new_game(number, word)
            return
        if word == "position":
            uci.update(mode="position", fen=[], moves=[], line=number)
            return
        mode = uci["mode"]
        if mode == "fen" and len(uci["fen"]) < 6 and word != "moves" \
                and not COORDINATE.match(word):
            uci["fen"].append(word)
            return
        if mode in ("position", "fen") and word in ("startpos", "fen", "moves"):
            if word == "startpos":
                uci["fen"] = INITIAL_FEN.split()
            uci["mode"] = word if word != "startpos" else "position"
            return
        if mode == "moves" and COORDINATE.match(word):
            uci["moves"].append(word)
            return
        if mode is None:
            return
        uci["mode"] = None
        fen = " ".join(uci["fen"]) or INITIAL_FEN
        moves = uci["moves"]
        known = [p.coord for p in game.played()]
        if game.fen != fen or moves[:len(known)] != known:
            new_game(uci["line"], "position")
            game.fen = fen
            known = []
        for coord in moves[len(known):]:
            game.plies.append(Ply(coord, uci["line"], engine=False))

    for number, line in enumerate(lines, 1):
        game.last_line = number
        if line.startswith("::cmd:: "):
            word = line[8:]
            aligned = clocks.commands.get(command_index) if clocks else None
            command_index += 1
            if pending is not None:
                game.notes.append("line %d: the received move %s was not played." % (
                    pending[1], pending[0]))
                pending = None
            if argument_words:
                argument_words -= 1
                continue
            if in_result:
                if brace_depth or word in RESULTS or word.startswith("{"):
                    brace_depth = max(0, brace_depth + word.count("{") - word.count("}"))
                    if segments:
                        segments[-1].result.append(word)
                    continue
                in_result = False
            if report.uci:
                uci_word(word, number)
                continue
            # The engine takes a command by its first letters: "newgame" is "new".
            if word.startswith("new") or word.startswith("result"):
                kind = "result" if word.startswith("result") else "new"
                new_game(number, kind)
                if kind == "result":
                    in_result, brace_depth = True, 0
            elif word.startswith("setboard"):
                new_game(number, "setboard")
            elif word.startswith("time"):
                if aligned:
                    last_time = aligned
            elif word in ("undo", "remove"):
                close_search()
                # The engine says on the next line what it took back, or that it could not.
                following = lines[number] if number < len(lines) else ""
                if not re.match(r"^-M: %s: (took back|not enough moves)" % word, following):
                    take_back(1 if word == "undo" else 2, number, word)
            elif word == "analyze":
                analyzing = True
            elif word == "exit" or word.startswith("force") or word.startswith("go"):
                close_search()
                if word == "exit":
                    analyzing = False
            elif word in ONE_ARGUMENT:
                argument_words = 1
            elif word in ("uci", "ucinewgame", "isready") and not game.plies:
                report.uci = True
                report.notes.append("line %d: a UCI session (\"%s\"); its moves are read from "
                                    "the \"position\" commands." % (number, word))
                uci_word(word, number)
            elif COORDINATE.match(word):
                pending = (word, number)
        elif KEY_LINE.match(line):
            if pending is not None:
                game.plies.append(Ply(pending[0], pending[1], engine=False))
                pending = None
        elif line.startswith("-FEN:\t"):
            close_search()
            search = Search(number, line[6:].strip())
        elif ITERATION.match(line):
            match = ITERATION.match(line)
            if search is None:
                search = Search(number, None)
            search.iterations.append((int(match.group(1)), int(match.group(2)),
                                      int(match.group(3)), match.group(4)))
        elif ENGINE_MOVE.match(line):
            match = ENGINE_MOVE.match(line)
            ply = Ply(match.group(1), number, engine=True, search=search,
                      score=int(match.group(2)))
            ply.stand_in = stand_in
            stand_in = False
            search = None
            add_engine_move(ply)
        elif BOOK_MOVE.match(line):
            close_search()
            add_engine_move(Ply(BOOK_MOVE.match(line).group(1), number, engine=True, book=True))
        elif line.startswith("-M: pondering: took back "):
            # The reply the pondering expected did not come: it was never one of the game's.
            pass
        elif line == "-M: ponder hit":
            # The reply the pondering expected: played on the board before it came, so it has
            # no key line of its own.
            if pending is not None:
                game.plies.append(Ply(pending[0], pending[1], engine=False))
                pending = None
        elif TOOK_BACK.match(line):
            match = TOOK_BACK.match(line)
            if match.group(2) is not None:
                took_back(match.group(1), match.group(2).strip(), number)
            else:
                game.notes.append("line %d: \"%s\" took nothing back: the engine had not "
                                  "enough moves to take back." % (number, match.group(1)))
        elif line.startswith("setboard "):
            game.fen = line[9:].strip()
        elif line.startswith("--- MATE: ") and search is not None:
            search.mate_score = int(line[10:]) if re.match(r"^-?\d+$", line[10:]) else 0
        elif line.startswith("-E:NF= ") and search is not None:
            search.final_nodes = int(line[7:]) if line[7:].isdigit() else None
        elif line.startswith("-***HT: ") and search is not None:
            search.table_score = int(line[8:]) if re.match(r"^-?\d+$", line[8:]) else None
        elif line == "-E: DIFFERENT MOVE" and search is not None:
            search.different_move = True
        elif line == "FAIL LOW !!!!!!!!!!!!! not enough time" and search is not None:
            search.fail_low_short = True
        elif line == "-E: Ended ply after extra time" and search is not None:
            search.ended_after_extra = True
        elif line == "-M: FL - Extra time":
            if search is not None:
                search.extra_time = True
        elif line == "*" * 117:
            if search is not None:
                search.not_in_table = True
        elif line.startswith("-M: Illegal move: "):
            pending = None
            game.notes.append("line %d: the engine refused the illegal move %s." % (
                number, line[18:]))
        elif line == "-M: tellusererror Illegal position":
            game.notes.append("line %d: the engine refused the position of \"setboard\"." %
                              number)
            game.fen = None
        elif line == "-M: no legal move from the search, the first legal move stands in":
            stand_in = True
        elif line == "-M: no position to play in":
            game.notes.append("line %d: the engine had no position to play in." % number)
        elif (line.startswith("-M: time for the move: ") or line.startswith("-M: pondering on ") or
              line.startswith("-M: side to move set to ") or line.startswith("-M: no position for ") or
              line.startswith("-M: option refused: ") or line == "-M: the game is drawn by rule; claimed" or
              TABLE_SIZE.match(line) or
              line.startswith("-E: no iteration ended and the table's move repeats")):
            # What the clock gave a move, the pondering, the side commands, the claims, the
            # table's size (xboard's "memory" sets it before every game): nothing the report
            # shows.
            pass
        elif line == "-\ttellusererror BOOK ERROR!" or line == "":
            # The book covers only the initial position: a "setboard" game always has this.
            pass
        else:
            report.unknown.append((number, line))
    close_search()
    if pending is not None:
        game.plies.append(Ply(pending[0], pending[1], engine=False))
        game.notes.append("line %d: the last received move %s has no key line after it; it "
                          "is shown as played." % (pending[1], pending[0]))
    segments.append(game)

    for segment in segments:
        if segment.plies or segment.analysis:
            report.games.append(segment)
        else:
            report.empty_segments += 1
            report.notes.extend(segment.notes)
    for index, played in enumerate(report.games, 1):
        played.number = index
        replay(played)
    if report.unknown:
        report.notes.append("%d %s of the log %s not known to this report and %s left out "
                            "(first at line %d: \"%s\")." % (
                                len(report.unknown),
                                "line" if len(report.unknown) == 1 else "lines",
                                "is" if len(report.unknown) == 1 else "are",
                                "is" if len(report.unknown) == 1 else "are",
                                report.unknown[0][0], shorten(report.unknown[0][1], 80)))
    if not report.games:
        report.notes.append("The log holds no moves.")
    return report


def replay(game):
    """Move numbers, sides and SAN from the game's start position. A move taken back leaves
    the board before the next move is played, so the moves after it start from where it did."""
    try:
        board = Board(game.fen) if game.fen else None
    except (ValueError, IndexError):
        board = None
    if board is None:
        game.notes.append("The start position of this game could not be read; its moves are "
                          "shown as the log has them.")
        game.board_ok = False
        return
    stack = []                # (ply, the board after it), the moves on the board
    start = board
    lost = False              # a move was not legal: no board from there on
    for ply in game.plies:
        while stack and stack[-1][0].taken_back is not None and stack[-1][0].taken_back < ply.line:
            stack.pop()
        before = stack[-1][1] if stack else start
        if before is None:
            # The side and number go on from the last move there was a board for.
            last = stack[-1][0]
            ply.white = not last.white
            number = int(last.label.rstrip(".")) + (0 if last.white else 1)
            ply.label = move_label(number, ply.white)
            stack.append((ply, None))
            continue
        ply.white = before.white
        ply.label = move_label(before.fullmove, before.white)
        move = before.coordinate(ply.coord)
        if move is None:
            if not lost:
                game.notes.append("line %d: %s is not a legal move here; SAN stops there." % (
                    ply.line, ply.coord))
            lost = True
            game.board_ok = False
            stack.append((ply, None))
            continue
        ply.board = before
        ply.san = before.san(move)
        stack.append((ply, before.play(move)))


# ------------------------------------------------------------------------------------------
# xboard's debug log: the clocks.

class Clocks:
    def __init__(self):
        self.commands = {}   # index of a "::cmd::" word -> (own clock, other clock), cs
        self.replies = []    # (move, milliseconds from xboard's command to the reply)
        self.lost = False
        self.notes = []


def read_debug_log(path, slot, words):
    """Aligns the words the log holds with the lines xboard sent: the log keeps the word
    "time" but not its number, xboard's debug log keeps both."""
    clocks = Clocks()
    sent = []
    pattern = re.compile(r"^(\d+) ([<>])%s\s*: ?(.*)$" % re.escape(slot))
    with open(path, encoding="utf-8", errors="replace") as stream:
        entries = []
        for line in stream:
            match = pattern.match(line.rstrip("\n"))
            if match:
                entries.append((int(match.group(1)), match.group(2), match.group(3).strip()))
    # The log holds only the engine's last run: start after the last "xboard" sent.
    start = 0
    for index, (_, direction, text) in enumerate(entries):
        if direction == ">" and text == "xboard":
            start = index + 1
    entries = entries[start:]
    last_sent = None
    for stamp, direction, text in entries:
        if direction == ">":
            sent.append(text)
            last_sent = stamp
        else:
            match = re.match(r"^move\s+(\S+)", text)
            if match:
                clocks.replies.append((match.group(1),
                                       stamp - last_sent if last_sent is not None else None))
    position = 0
    matched = 0
    for index, word in enumerate(words):
        for candidate in range(position, min(position + 4, len(sent))):
            fields = sent[candidate].split()
            if fields and fields[0] == word:
                position = candidate + 1
                matched += 1
                if word.startswith("time") and len(fields) > 1:
                    other = None
                    if position < len(sent) and sent[position].startswith("otim"):
                        other_fields = sent[position].split()
                        if len(other_fields) > 1 and re.match(r"^-?\d+$", other_fields[1]):
                            other = int(other_fields[1])
                    if re.match(r"^-?\d+$", fields[1]):
                        clocks.commands[index] = (int(fields[1]), other)
                break
    if words and matched < len(words) // 2:
        clocks.notes.append("Only %d of the %d commands of the log were found in the debug "
                            "log: is it the debug log of this run?" % (matched, len(words)))
    return clocks


# ------------------------------------------------------------------------------------------
# PGN.

class PgnGame:
    def __init__(self, number, tags):
        self.number = number
        self.tags = tags
        self.sans = []
        self.coords = []
        self.result = tags.get("Result", "*")
        self.fen = tags.get("FEN", INITIAL_FEN)
        self.problem = None
        self.used = False


def read_pgn(path):
    """The PGN's games with their moves as far as they can be read: a game is matched to
    the log by its first moves, so a broken game keeps the moves before the break."""
    games = []
    for read in read_pgn_text(read_pgn_file(path)):
        game = PgnGame(read.number, dict(read.tags))
        try:
            board = Board(game.fen)
        except (ValueError, IndexError):
            game.problem = "its FEN tag cannot be read"
            games.append(game)
            continue
        for word, _ in read.words:
            move = board.parse_san(word)
            if move is None:
                game.problem = "its move %s cannot be read" % word
                break
            game.sans.append(word)
            game.coords.append(coordinate_text(move))
            board = board.play(move)
        games.append(game)
    return games


def match_pgn(report, pgn_games):
    for game in report.games:
        coords = [p.coord.lower() for p in game.played()]
        try:
            key = Board(game.fen).key() if game.fen else None
        except (ValueError, IndexError):
            key = None
        best = None
        for candidate in pgn_games:
            if candidate.used or not candidate.coords:
                continue
            try:
                if Board(candidate.fen).key() != key:
                    continue
            except (ValueError, IndexError):
                continue
            common = min(len(coords), len(candidate.coords))
            if coords[:common] != candidate.coords[:common]:
                continue
            gap = abs(len(coords) - len(candidate.coords))
            if best is None or gap < best[0]:
                best = (gap, candidate)
            if gap == 0:
                break
        if best is None:
            game.notes.append("No game of the PGN holds the moves of this game.")
            continue
        game.pgn = best[1]
        best[1].used = True
        if best[0]:
            game.notes.append("PGN game %d holds %d half-moves, the log %d." % (
                best[1].number, len(best[1].coords), len(coords)))
        for ply, san in zip(game.played(), best[1].sans):
            ply.san = san


# ------------------------------------------------------------------------------------------
# Scores.

def is_mate(score):
    return score is not None and abs(score) >= MATE_ZONE


def mate_text(score):
    """+#3: the side whose view the score is mates in 3 moves; -#2: it is mated in 2."""
    distance = max(0, MATE_BASE - abs(score))
    moves = (distance + 1) // 2
    return ("+#%d" if score > 0 else "-#%d") % moves


def pawns(score):
    if score is None:
        return ""
    if is_mate(score):
        return mate_text(score)
    return "%+.2f" % (score / 100.0)


def white_score(ply):
    if ply.score is None or ply.white is None:
        return None
    return ply.score if ply.white else -ply.score


def shorten(text, length):
    return text if len(text) <= length else text[:length - 3] + "..."


def seconds(centiseconds):
    return "" if centiseconds is None else "%.2f" % (centiseconds / 100.0)


def milliseconds(value):
    return "" if value is None else "%.2f" % (value / 1000.0)


# ------------------------------------------------------------------------------------------
# Text output.

def text_report(report, out):
    out.write("log: %d lines, %d games, %d empty segments\n" % (
        report.line_count, len(report.games), report.empty_segments))
    for note in report.notes:
        out.write("note: %s\n" % note)
    for game in report.games:
        white = game.engine_white()
        side = "white" if white else "black" if white is not None else "no moves of its own"
        out.write("game %d: lines %d-%d, started by %s, %s %s, %d plies" % (
            game.number, game.line, game.last_line, game.start, ENGINE, side, len(game.played())))
        taken = len(game.plies) - len(game.played())
        if taken:
            out.write(", %d taken back" % taken)
        if game.pgn:
            out.write(", PGN game %d %s" % (game.pgn.number, game.pgn.result))
        if game.result:
            out.write(", result command: %s" % " ".join(game.result))
        out.write("\n")
        if game.fen != INITIAL_FEN:
            out.write("  fen: %s\n" % game.fen)
        for ply in game.plies:
            kind = "book" if ply.book else "search" if ply.engine else "received"
            fields = [ply.label, ply.coord, ply.san or "", kind]
            if ply.engine and not ply.book:
                fields += ["depth=%s" % ("none" if ply.depth() is None else ply.depth()),
                           "score=%s" % ply.score,
                           "white=%s" % pawns(white_score(ply)),
                           "nodes=%s" % ("" if ply.nodes() is None else ply.nodes())]
            if ply.engine and (ply.clock is not None or ply.used is not None):
                fields += ["clock=%s" % seconds(ply.clock), "used=%s" % milliseconds(ply.used)]
            fields += ["mark=%s" % mark for mark in ply.marks()]
            if ply.taken_back is not None:
                fields.append("taken-back=line-%d" % ply.taken_back)
            out.write("  " + " ".join(fields) + "\n")
            if ply.pv():
                out.write("    pv: %s\n" % ply.pv_san())
        if game.analysis:
            out.write("  analysis searches: %d\n" % game.analysis)
        if game.moveless:
            out.write("  searches without a move: %d\n" % game.moveless)
        for note in game.notes:
            out.write("  note: %s\n" % note)


# ------------------------------------------------------------------------------------------
# SVG charts.

WIDTH, HEIGHT = 590, 210
LEFT, RIGHT, TOP, BOTTOM = 64, 20, 44, 40


class Chart:
    def __init__(self, title, game, y_min, y_max, y_label):
        self.title = title
        self.game = game
        self.count = max(len(game.plies), 2)
        self.y_min, self.y_max = y_min, y_max
        self.y_label = y_label
        self.body = []

    def x(self, index):
        return LEFT + (WIDTH - LEFT - RIGHT) * (index + 0.5) / self.count

    def y(self, value):
        value = min(max(value, self.y_min), self.y_max)
        span = (self.y_max - self.y_min) or 1
        return TOP + (HEIGHT - TOP - BOTTOM) * (self.y_max - value) / span

    def add(self, element):
        self.body.append(element)

    def render(self, y_ticks, legend=()):
        parts = ['<svg xmlns="http://www.w3.org/2000/svg" class="chart" width="%d" height="%d" '
                 'viewBox="0 0 %d %d" role="img">' % (WIDTH, HEIGHT, WIDTH, HEIGHT),
                 '<title>%s</title>' % escape(self.title),
                 '<text x="%d" y="16" class="ctitle">%s</text>' % (LEFT, escape(self.title))]
        bottom = HEIGHT - BOTTOM
        for value, label in y_ticks:
            y = self.y(value)
            parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" class="grid"/>' % (
                LEFT, y, WIDTH - RIGHT, y))
            parts.append('<text x="%d" y="%.1f" class="ytick">%s</text>' % (
                LEFT - 6, y + 4, escape(label)))
        parts.append('<text transform="translate(14 %d) rotate(-90)" class="alabel">%s</text>'
                     % ((TOP + bottom) // 2, escape(self.y_label)))
        # Moves on the x axis: a tick at every few full moves, labelled with the move number.
        plies = self.game.plies
        numbers = [(i, p.label) for i, p in enumerate(plies) if p.white is not False]
        step = max(1, int(math.ceil(len(numbers) / 12.0)))
        for i, label in numbers[::step]:
            x = self.x(i)
            parts.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" class="axis"/>' % (
                x, bottom, x, bottom + 4))
            parts.append('<text x="%.1f" y="%d" class="xtick">%s</text>' % (
                x, bottom + 16, escape(label.rstrip("."))))
        parts.append('<text x="%d" y="%d" class="alabel">move</text>' % (
            (LEFT + WIDTH - RIGHT) // 2, HEIGHT - 6))
        # Book moves along the x axis.
        for i, ply in enumerate(plies):
            if ply.book:
                parts.append('<rect x="%.1f" y="%d" width="5" height="5" class="book">'
                             '<title>%s %s: book</title></rect>' % (
                                 self.x(i) - 2.5, bottom - 6, escape(ply.label),
                                 escape(ply.san or ply.coord)))
        parts.append('<line x1="%d" y1="%d" x2="%d" y2="%d" class="axis"/>' % (
            LEFT, TOP, LEFT, bottom))
        parts.append('<line x1="%d" y1="%d" x2="%d" y2="%d" class="axis"/>' % (
            LEFT, bottom, WIDTH - RIGHT, bottom))
        parts.extend(self.body)
        # The legend on a line of its own under the title.
        x = LEFT
        for cls, label in list(legend) + [("book", "book move")]:
            parts.append('<rect x="%d" y="24" width="10" height="8" class="key-%s"/>' % (x, cls))
            parts.append('<text x="%d" y="32" class="legend">%s</text>' % (x + 14, escape(label)))
            x += 6 * len(label) + 30
        parts.append("</svg>")
        return "\n".join(parts)


def bar_width(chart):
    """The engine moves every other ply: its bars may fill most of two plies' room, but not
    so wide that a few moves become blocks, nor past the chart's edges."""
    return max(2.0, min((WIDTH - LEFT - RIGHT) / chart.count, 14.0))


def engine_indexes(game, searched=True):
    return [(i, p) for i, p in enumerate(game.plies)
            if p.engine and (not searched or not p.book)]


def score_chart(game):
    points = [(i, p, white_score(p)) for i, p in engine_indexes(game) if white_score(p) is not None]
    plain = [abs(s) / 100.0 for _, _, s in points if not is_mate(s)]
    cap = float(math.ceil(min(max([2.0] + plain), 10.0)))
    clipped = any(value > cap for value in plain)
    top = cap * 1.25      # mates are drawn above the cap, at a fixed height
    title = "Score from White's view (pawns%s)" % (", capped at 10" if clipped else "")
    chart = Chart(title, game, -top, top, "pawns, White's view")
    chart.add('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" class="zero"/>' % (
        LEFT, chart.y(0), WIDTH - RIGHT, chart.y(0)))
    coords = []
    for i, ply, score in points:
        value = (top if score > 0 else -top) if is_mate(score) else score / 100.0
        coords.append((chart.x(i), chart.y(value)))
    if len(coords) > 1:
        chart.add('<polyline class="score" points="%s"/>' % " ".join(
            "%.1f,%.1f" % c for c in coords))
    last_label = None
    for (i, ply, score), (x, y) in zip(points, coords):
        cls = "mate" if is_mate(score) else "dot"
        chart.add('<circle cx="%.1f" cy="%.1f" r="2.6" class="%s"><title>%s %s: %s</title>'
                  '</circle>' % (x, y, cls, escape(ply.label), escape(ply.san or ply.coord),
                                 escape(pawns(score))))
        # One label for a run of mates, where it starts: the distances count down from there.
        if is_mate(score) and (last_label is None or x - last_label > 40):
            last_label = x
            chart.add('<text x="%.1f" y="%.1f" class="matelabel">%s</text>' % (
                x, y - 6, escape(mate_text(score))))
    step = 1 if cap <= 4 else 2 if cap <= 8 else 5
    ticks = [(v, "%+d" % v if v else "0") for v in range(-int(cap), int(cap) + 1, step)]
    ticks += [(top, "mate"), (-top, "mated")]
    return chart.render(ticks, [("score", "score"), ("mate", "mate (capped)")])


def depth_chart(game):
    points = [(i, p, p.depth()) for i, p in engine_indexes(game) if p.depth() is not None]
    top = max([4] + [d + 1 for _, _, d in points])
    chart = Chart("Depth reached", game, 0, top, "plies")
    width = bar_width(chart)
    for i, ply, depth in points:
        cls = "extra" if ply.search.extra_time else "bar"
        chart.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" class="%s">'
                  '<title>%s %s: depth %d</title></rect>' % (
                      chart.x(i) - width / 2, chart.y(depth), width,
                      chart.y(0) - chart.y(depth), cls, escape(ply.label),
                      escape(ply.san or ply.coord), depth))
    step = max(1, top // 5)
    return chart.render([(v, str(v)) for v in range(0, top + 1, step)],
                        [("bar", "depth"), ("extra", "extra time after fail low")])


def nodes_chart(game):
    points = [(i, p, p.nodes()) for i, p in engine_indexes(game) if p.nodes()]
    top = max([3] + [int(math.floor(math.log10(n))) + 1 for _, _, n in points])
    chart = Chart("Nodes per move (log scale)", game, 0, top, "nodes")
    width = bar_width(chart)
    for i, ply, nodes in points:
        value = math.log10(max(nodes, 1))
        chart.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" class="nodes">'
                  '<title>%s %s: %d nodes</title></rect>' % (
                      chart.x(i) - width / 2, chart.y(value), width,
                      chart.y(0) - chart.y(value), escape(ply.label),
                      escape(ply.san or ply.coord), nodes))
    labels = {0: "1", 1: "10", 2: "100", 3: "1k", 4: "10k", 5: "100k", 6: "1M", 7: "10M",
              8: "100M", 9: "1G", 10: "10G"}
    return chart.render([(v, labels.get(v, "1e%d" % v)) for v in range(0, top + 1)],
                        [("nodes", "nodes")])


def nice_step(top, count=5):
    """A step of 1, 2 or 5 times a power of ten that gives about count ticks up to top."""
    raw = max(top, 1e-9) / count
    power = 10 ** math.floor(math.log10(raw))
    for factor in (1, 2, 5, 10):
        if factor * power >= raw:
            return factor * power
    return 10 * power


def clock_chart(game):
    clocks = [(i, p) for i, p in engine_indexes(game, searched=False) if p.clock is not None]
    if not clocks:
        return None
    values = [p.clock / 100.0 for _, p in clocks] + [
        p.other_clock / 100.0 for _, p in clocks if p.other_clock is not None]
    step = nice_step(max([1.0] + values))
    top = step * math.ceil(max([1.0] + values) / step)
    chart = Chart("Clock (seconds)", game, 0, top, "seconds")
    own = [(chart.x(i), chart.y(p.clock / 100.0)) for i, p in clocks]
    other = [(chart.x(i), chart.y(p.other_clock / 100.0)) for i, p in clocks
             if p.other_clock is not None]
    for points, cls in ((own, "clock"), (other, "otherclock")):
        if len(points) > 1:
            chart.add('<polyline class="%s" points="%s"/>' % (
                cls, " ".join("%.1f,%.1f" % c for c in points)))
    return chart.render(ticks(top, step), [("clock", ENGINE + "'s clock"),
                                           ("otherclock", "opponent's clock")])


def ticks(top, step):
    count = int(round(top / step))
    return [(k * step, ("%g" % round(k * step, 6))) for k in range(count + 1)]


def used_chart(game):
    """The time of each reply on an axis of its own, scaled to the longest: on the clock's
    axis a second a move is a line of a pixel."""
    used = [(i, p) for i, p in engine_indexes(game, searched=False) if p.used is not None]
    if not used:
        return None
    longest = max([0.001] + [p.used / 1000.0 for _, p in used])
    step = nice_step(longest)
    top = step * math.ceil(longest / step)
    chart = Chart("Time used per move (seconds)", game, 0, top, "seconds")
    width = bar_width(chart)
    for i, ply in used:
        value = ply.used / 1000.0
        chart.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" class="used">'
                  '<title>%s %s: used %.2f s</title></rect>' % (
                      chart.x(i) - width / 2, chart.y(value), width,
                      chart.y(0) - chart.y(value), escape(ply.label),
                      escape(ply.san or ply.coord), value))
    return chart.render(ticks(top, step), [("used", "time used")])


# ------------------------------------------------------------------------------------------
# The page.

STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; max-width: 1200px; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 2em; border-bottom: 1px solid #999; }
p.small, td.small { font-size: 0.85em; color: #555; }
.notes { background: #fff4e0; border-left: 4px solid #e0a030; padding: 0.4em 1em; }
.charts { display: flex; flex-wrap: wrap; gap: 8px; }
svg.chart { background: #fcfcfc; border: 1px solid #ddd; }
svg .ctitle { font-size: 13px; font-weight: bold; }
svg .ytick { font-size: 10px; text-anchor: end; }
svg .xtick { font-size: 10px; text-anchor: middle; }
svg .alabel { font-size: 11px; text-anchor: middle; fill: #444; }
svg .legend { font-size: 10px; }
svg .grid { stroke: #e4e4e4; }
svg .axis { stroke: #333; }
svg .zero { stroke: #888; stroke-dasharray: 3 3; }
svg polyline { fill: none; stroke-width: 1.6; }
svg polyline.score { stroke: #1f5fbf; }
svg polyline.clock { stroke: #1f5fbf; }
svg polyline.otherclock { stroke: #999; stroke-dasharray: 4 3; }
svg .dot, svg .key-score, svg .key-clock { fill: #1f5fbf; }
svg .mate, svg .key-mate { fill: #c0202a; }
svg .matelabel { font-size: 10px; fill: #c0202a; text-anchor: middle; }
svg .book, svg .key-book { fill: #2a9d4a; }
svg .bar, svg .key-bar { fill: #6f8fbf; }
svg .extra, svg .key-extra { fill: #e07020; }
svg .nodes, svg .key-nodes { fill: #8a6fbf; }
svg .used, svg .key-used { fill: #9fc0e0; }
svg .key-otherclock { fill: #999; }
table.moves { border-collapse: collapse; font-size: 0.85em; margin-top: 1em; }
table.moves th { background: #eee; position: sticky; top: 0; }
table.moves th, table.moves td { border: 1px solid #ccc; padding: 2px 6px; vertical-align: top; }
table.moves td.num { text-align: right; font-variant-numeric: tabular-nums; }
table.moves tr.received td { color: #777; background: #fafafa; }
table.moves tr.book td { background: #eef8ee; }
table.moves tr.taken td { color: #999; background: #f4f4f4; }
table.moves tr.taken td:nth-child(3) { text-decoration: line-through; }
td.pv { font-family: monospace; font-size: 0.95em; max-width: 28em; }
td.marks { color: #b04000; }
"""


def row(cells, cls=None):
    attribute = ' class="%s"' % cls if cls else ""
    return "<tr%s>%s</tr>" % (attribute, "".join(cells))


def cell(text, cls=None, title=None):
    attributes = ""
    if cls:
        attributes += ' class="%s"' % cls
    if title:
        attributes += ' title="%s"' % escape(title, {'"': "&quot;"})
    return "<td%s>%s</td>" % (attributes, escape(str(text)))


def game_table(game, with_clocks):
    heads = ["move", "side", "move played", "source", "depth", "score " + ENGINE,
             "score White", "nodes"]
    if with_clocks:
        heads += ["clock had (s)", "time used (s)"]
    heads += ["marks", "principal variation"]
    lines = ['<table class="moves">', "<thead>" + row(["<th>%s</th>" % escape(h)
                                                      for h in heads]) + "</thead>", "<tbody>"]
    for ply in game.plies:
        side = "" if ply.white is None else ("White" if ply.white else "Black")
        played = ply.san or ply.coord
        taken = ply.taken_back is not None
        taken_text = "taken back (log line %d)" % ply.taken_back if taken else ""
        if not ply.engine:
            cells = [cell(ply.label), cell(side), cell(played, title=ply.coord),
                     cell("opponent" if game.engine_white() is not None else "received")]
            if taken:
                cells.append(cell(taken_text, "marks"))
                cells.append('<td colspan="%d"></td>' % (len(heads) - 5))
            else:
                cells.append('<td colspan="%d"></td>' % (len(heads) - 4))
            lines.append(row(cells, "received taken" if taken else "received"))
            continue
        cells = [cell(ply.label), cell(side), cell(played, title=ply.coord)]
        if ply.book:
            cells.append(cell("book"))
            cells += [cell("")] * 4
        else:
            depth = ply.depth()
            nodes = ply.nodes()
            cells += [cell("search"), cell("none" if depth is None else depth, "num"),
                      cell(pawns(ply.score), "num"), cell(pawns(white_score(ply)), "num"),
                      cell("" if nodes is None else "{:,}".format(nodes), "num")]
        if with_clocks:
            cells += [cell(seconds(ply.clock), "num"), cell(milliseconds(ply.used), "num")]
        cells.append(cell("; ".join(ply.marks() + ([taken_text] if taken else [])), "marks"))
        cells.append(cell(ply.pv_san(), "pv", title=ply.pv()))
        classes = (["book"] if ply.book else []) + (["taken"] if taken else [])
        lines.append(row(cells, " ".join(classes) or None))
    lines.append("</tbody></table>")
    return "\n".join(lines)


def game_title(game):
    if game.pgn:
        tags = game.pgn.tags
        return "%s - %s, %s" % (tags.get("White", "?"), tags.get("Black", "?"), game.pgn.result)
    white = game.engine_white()
    if white is None:
        return "%s played no move" % ENGINE
    return "%s with %s" % (ENGINE, "White" if white else "Black")


def html_report(report, log_path, pgn_path, debug_path, pgn_count):
    with_clocks = any(p.clock is not None or p.used is not None
                     for g in report.games for p in g.plies)
    out = ['<!DOCTYPE html>',
           '<html xmlns="http://www.w3.org/1999/xhtml" lang="en">',
           '<head><meta charset="utf-8"/><title>%s: how it played</title>' % ENGINE,
           '<style>%s</style></head>' % STYLE, '<body>',
           '<h1>%s: how it played</h1>' % ENGINE]
    sources = "the log %s (%d lines)" % (log_path, report.line_count)
    if pgn_path:
        sources += ", the PGN %s (%d games)" % (pgn_path, pgn_count)
    if debug_path:
        sources += ", xboard's debug log %s" % debug_path
    out.append("<p>Drawn from %s.</p>" % escape(sources))
    split = ", ".join('"%s" %d' % (word, count) for word, count in sorted(report.split_words.items()))
    shown, empty = len(report.games), report.empty_segments
    out.append("<p>%s</p>" % escape(
        "The log is split into games at every \"new\", \"result\" and \"setboard\" "
        "command%s. %d of the parts hold moves and are shown below; %d hold no move and are "
        "left out (xboard sends \"new\" several times before a game starts, and \"result\" "
        "ends a game before the next \"new\")." % (
            " (" + split + ")" if split else "", shown, empty)))
    if with_clocks:
        out.append("<p>The log has no clock of its own: it keeps the word \"time\" but not "
                   "the clock after it. The clocks come from xboard's debug log: \"clock "
                   "had\" is the clock of the last \"time\" command before the move, \"time "
                   "used\" the time from xboard's last command to the engine's reply.</p>")
    else:
        out.append("<p>The log has no clock of its own: it keeps the word \"time\" but not "
                   "the clock after it, so this report shows no clocks. Give xboard's debug "
                   "log (--debug-log) to add them.</p>")
    out.append("<p>Scores are in pawns: \"score %s\" from the engine's side, \"score "
               "White\" from White's. A mate reads +#n (mates in n moves) or -#n (is mated "
               "in n); the charts draw mates at a fixed height above the largest score. "
               "Marks: \"extra time after fail low\" (the engine gave a failed-low search "
               "more time), \"iteration finished in the extra time\", \"table move "
               "differed\" (the transposition table's move for the root, which is played, "
               "was not the search's first move), \"fail low, not enough time\". Moves "
               "taken back (\"undo\", \"remove\") stay in the table, struck through and "
               "marked with the log line that took them back, and in the charts, in the "
               "order they were played. The principal variation is in SAN from the position "
               "searched; hover over it for the engine's own words.</p>" % ENGINE)
    notes = list(report.notes)
    if notes:
        out.append('<div class="notes"><p><b>Notes on the log</b></p><ul>%s</ul>' % "".join(
            "<li>%s</li>" % escape(n) for n in notes))
        if report.unknown:
            out.append('<p class="small">Unknown lines: %s</p>' % escape(", ".join(
                "%d" % n for n, _ in report.unknown[:40]) + (
                    ", ..." if len(report.unknown) > 40 else "")))
        out.append("</div>")
    if report.games:
        out.append("<p>Games: %s</p>" % ", ".join(
            '<a href="#game%d">%d. %s</a>' % (g.number, g.number, escape(game_title(g)))
            for g in report.games))
    for game in report.games:
        out.append('<h2 id="game%d">Game %d: %s</h2>' % (game.number, game.number,
                                                        escape(game_title(game))))
        facts = ["log lines %d-%d" % (game.line, game.last_line), "started by %s" % game.start]
        if game.fen and game.fen != INITIAL_FEN:
            facts.append("from the position %s" % game.fen)
        if game.pgn:
            facts.append("PGN game %d" % game.pgn.number)
            if game.pgn.tags.get("Date"):
                facts.append(game.pgn.tags["Date"])
        if game.result:
            facts.append("ended by \"result %s\"" % " ".join(game.result))
        engine_moves = [p for p in game.plies if p.engine]
        book = sum(1 for p in engine_moves if p.book)
        facts.append("%d moves of %s, %d from the book" % (len(engine_moves), ENGINE, book))
        if game.analysis:
            facts.append("%d analysis searches" % game.analysis)
        if game.moveless:
            facts.append("%d searches without a move (no legal move)" % game.moveless)
        out.append('<p class="small">%s</p>' % escape("; ".join(facts) + "."))
        if game.notes:
            out.append('<div class="notes"><ul>%s</ul></div>' % "".join(
                "<li>%s</li>" % escape(n) for n in game.notes))
        charts = [score_chart(game), depth_chart(game), nodes_chart(game)]
        charts += [chart for chart in (clock_chart(game), used_chart(game)) if chart]
        out.append('<div class="charts">%s</div>' % "\n".join(charts))
        out.append(game_table(game, with_clocks))
    out.append("</body></html>")
    return "\n".join(out) + "\n"


# ------------------------------------------------------------------------------------------

def main(argv):
    parser = argparse.ArgumentParser(
        prog="drogun-report", description="One HTML page of how Drogun played, drawn from "
        "Drogun.log and, optionally, the PGN of the games.")
    parser.add_argument("log", help="Drogun.log, from the engine's working directory")
    parser.add_argument("pgn", nargs="?", help="the games as PGN (e.g. games.pgn of match.sh)")
    parser.add_argument("-o", "--output", default="report.html",
                        help="the page to write (default report.html)")
    parser.add_argument("--debug-log", help="xboard's debug log of the same run, for clocks")
    parser.add_argument("--slot", choices=("first", "second"), default="first",
                        help="Drogun's place in xboard's debug log (default first)")
    parser.add_argument("--text", action="store_true",
                        help="print the parsed games as text instead of writing the page")
    args = parser.parse_args(argv)

    try:
        lines, truncated = read_log(args.log)
    except OSError as error:
        print("drogun-report: cannot read %s: %s" % (args.log, error.strerror), file=sys.stderr)
        return 2
    clocks = None
    notes = []
    if args.debug_log:
        words = [line[8:] for line in lines[:len(lines) - (1 if truncated else 0)]
                 if line.startswith("::cmd:: ")]
        try:
            clocks = read_debug_log(args.debug_log, args.slot, words)
            notes.extend(clocks.notes)
        except OSError as error:
            notes.append("The debug log %s cannot be read (%s); no clocks." % (
                args.debug_log, error.strerror))
    report = parse_log(lines, truncated, clocks)
    report.notes.extend(notes)
    pgn_games = []
    if args.pgn:
        try:
            pgn_games = read_pgn(args.pgn)
        except OSError as error:
            report.notes.append("The PGN %s cannot be read (%s)." % (args.pgn, error.strerror))
        for game in pgn_games:
            if game.problem:
                report.notes.append("PGN game %d: %s; it is matched by its first %d moves." % (
                    game.number, game.problem, len(game.coords)))
        match_pgn(report, pgn_games)
        unmatched = [g.number for g in pgn_games if not g.used]
        if unmatched:
            report.notes.append("PGN games without a game in the log: %s." % ", ".join(
                str(n) for n in unmatched))

    if args.text:
        try:
            text_report(report, sys.stdout)
            sys.stdout.flush()
        except BrokenPipeError:
            # The reader (head, a pager) has had enough; say nothing more.
            sys.stdout = None
        return 0
    page = html_report(report, args.log, args.pgn, args.debug_log, len(pgn_games))
    try:
        with open(args.output, "w", encoding="utf-8") as out:
            out.write(page)
    except OSError as error:
        print("drogun-report: cannot write %s: %s" % (args.output, error.strerror),
              file=sys.stderr)
        return 2
    print("drogun-report: %s: %d games%s" % (args.output, len(report.games),
                                            ", %d notes" % len(report.notes) if report.notes
                                            else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
