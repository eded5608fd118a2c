#!/usr/bin/env python3
"""Remakes report_fixture.log and report_fixture.pgn by playing the real engine.

    make_report_fixture.py ENGINE DIRECTORY

Three games in one run of the engine: a game from the start with book moves and searched
moves, a second game after "new" in which the engine mates, and a "setboard" game on a clock
of 2.2 s a move, where the extra time after a fail low could show (it is rare: the committed
fixture has none). The PGN holds the first and third games and one game that is not in the
log. The opponent's moves come from fixed lists (the first legal one), so the games are plain
but reproducible up to the engine's timing.
"""

import os
import shutil
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "scripts"))
import drogun_chess as report  # noqa: E402

engine, directory = sys.argv[1], sys.argv[2]
os.makedirs(directory, exist_ok=True)
shutil.copy(os.path.join(here, "..", "..", "..", "data", "Drogun.book"), directory)
process = subprocess.Popen([os.path.abspath(engine)], cwd=directory, stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, text=True, bufsize=1)


def send(line):
    process.stdin.write(line + "\n")
    process.stdin.flush()


def reply():
    """The engine's move, and a result line if one follows it."""
    while True:
        line = process.stdout.readline()
        if not line:
            raise SystemExit("the engine ended")
        if line.startswith("move "):
            return line.split()[1]
        if line[:3] in ("1-0", "0-1", "1/2"):
            return None


def pick(board, wishes):
    for wish in wishes:
        move = board.coordinate(wish)
        if move:
            return move
    return board.legal_moves()[0]


pgn = []


def record(tags, board0, moves, result):
    board = board0.copy()
    text = []
    for move in moves:
        if board.white:
            text.append("%d." % board.fullmove)
        elif not text:
            text.append("%d..." % board.fullmove)
        text.append(board.san(move))
        board = board.play(move)
    pgn.append("\n".join('[%s "%s"]' % item for item in tags) + "\n\n" +
               " ".join(text + [result]) + "\n")


send("xboard")
send("protover 2")
send("accepted setboard")

# Game 1: the engine is white, book moves then searches.
send("new")
send("level 40 0:10 0")
send("post")
board = report.Board()
start = board.copy()
moves = []
send("time 1000 otim 1000")
send("go")
black = ["e7e5", "b8c6", "g8f6", "f8c5", "d7d6", "e8g8", "c8g4", "h7h6", "a7a6", "d8e7"]
clock = 1000
for turn in range(8):
    move = board.coordinate(reply())
    moves.append(move)
    board = board.play(move)
    answer = pick(board, black)
    moves.append(answer)
    board = board.play(answer)
    clock -= 40
    send("time %d otim %d" % (clock, clock))
    send(report.coordinate_text(answer))
move = board.coordinate(reply())
moves.append(move)
send("force")
send("result 1/2-1/2 {Game drawn by agreement}")
record([("White", "Drogun"), ("Black", "Fixed list"), ("Result", "1/2-1/2")], start, moves,
       "1/2-1/2")

# Game 2: the engine is black and searches until it is given a mate in one.
send("new")
send("time 1000 otim 1000")
board = report.Board()
clock = 1000
for turn, wish in enumerate(["f2f3", "a2a3", "h2h3", "b2b3", "g2g4", "a3a4", "h3h4"]):
    move = None
    for candidate in board.legal_moves() if turn >= 2 else []:
        after = board.play(candidate)
        if any(not after.play(m).legal_moves() and after.play(m).in_check()
               for m in after.legal_moves()):
            move = candidate
            break
    move = move or pick(board, [wish])
    board = board.play(move)
    send("time %d otim %d" % (clock, clock))
    clock -= 30
    send(report.coordinate_text(move))
    board = board.play(board.coordinate(reply()))
    if not board.legal_moves():
        reply()  # the engine's result line after its mate
        break
send("result 0-1 {Black mates}")

# Game 3: a set-up position on a long clock (moves of 2.2 s).
fen = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 9"
send("new")
send("force")
send("setboard " + fen)
send("level 1 0 0")
board = report.Board(fen)
start = board.copy()
moves = []
send("time 320 otim 320")
send("go")
for turn in range(2):
    move = board.coordinate(reply())
    moves.append(move)
    board = board.play(move)
    answer = pick(board, ["d6d5", "c8e6", "a7a6", "d8a5"])
    moves.append(answer)
    board = board.play(answer)
    send("time 320 otim 320")
    send(report.coordinate_text(answer))
moves.append(board.coordinate(reply()))
send("quit")
process.wait(timeout=60)
record([("White", "Drogun"), ("Black", "Fixed list"), ("Result", "*"), ("SetUp", "1"),
        ("FEN", fen)], start, moves, "*")
pgn.insert(1, '[White "Somebody"]\n[Black "Else"]\n[Result "*"]\n\n1. d4 d5 2. c4 *\n')
with open(os.path.join(directory, "report_fixture.pgn"), "w") as out:
    out.write("\n".join(pgn))
os.replace(os.path.join(directory, "Drogun.log"), os.path.join(directory, "report_fixture.log"))
