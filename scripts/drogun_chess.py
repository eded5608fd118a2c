"""The chess the game report, the game review and the soak's referee share: a small board that
replays games, writes and reads SAN, reads PGN with errors that name the game and the move,
turns an engine's coordinate line into SAN with move numbers, and talks to an engine process.

A module, not a program: drogun_report.py and drogun_review.py import it from their own folder,
dev/soak_referee.py from the folder above its own. Python 3 standard library only.
"""

import queue
import re
import subprocess
import threading

INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
RESULTS = ("1-0", "0-1", "1/2-1/2", "*")

KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING_STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK_RAYS = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_RAYS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def square_name(square):
    return "abcdefgh"[square % 8] + str(square // 8 + 1)


def square_index(name):
    return "abcdefgh".index(name[0]) + 8 * (int(name[1]) - 1)


def on_board(file, rank):
    return 0 <= file < 8 and 0 <= rank < 8


class Board:
    """A position: squares 0..63 from a1 to h8, each "." or a FEN piece letter. Moves are
    (from, to, promotion letter or "")."""

    def __init__(self, fen=INITIAL_FEN):
        fields = fen.split()
        if len(fields) < 2:
            raise ValueError("too few fields")
        rows = fields[0].split("/")
        if len(rows) != 8:
            raise ValueError("not eight rows")
        self.squares = ["."] * 64
        for row_index, row in enumerate(rows):
            file = 0
            for char in row:
                if char.isdigit():
                    file += int(char)
                elif char in "PNBRQKpnbrqk" and file < 8:
                    self.squares[(7 - row_index) * 8 + file] = char
                    file += 1
                else:
                    raise ValueError("bad row")
            if file != 8:
                raise ValueError("bad row length")
        if self.squares.count("K") != 1 or self.squares.count("k") != 1:
            raise ValueError("not one king each")
        if any(self.squares[s] in "Pp" for s in list(range(8)) + list(range(56, 64))):
            raise ValueError("a pawn on the first or last rank")
        if fields[1] not in ("w", "b"):
            raise ValueError("bad side")
        self.white = fields[1] == "w"
        self.castling = "" if len(fields) < 3 or fields[2] == "-" else fields[2]
        if not re.match(r"^[KQkq]*$", self.castling):
            raise ValueError("bad castling field")
        ep = fields[3] if len(fields) > 3 else "-"
        self.ep = square_index(ep) if re.match(r"^[a-h][36]$", ep) else None
        self.halfmove = int(fields[4]) if len(fields) > 4 and fields[4].isdigit() else 0
        self.fullmove = int(fields[5]) if len(fields) > 5 and fields[5].isdigit() else 1
        self.fullmove = max(self.fullmove, 1)
        if self.in_check(not self.white):
            raise ValueError("the side not to move is in check")

    def copy(self):
        other = Board.__new__(Board)
        other.squares = list(self.squares)
        other.white = self.white
        other.castling = self.castling
        other.ep = self.ep
        other.halfmove = self.halfmove
        other.fullmove = self.fullmove
        return other

    def placement(self):
        rows = []
        for rank in range(7, -1, -1):
            row = ""
            empty = 0
            for piece in self.squares[rank * 8:rank * 8 + 8]:
                if piece == ".":
                    empty += 1
                    continue
                if empty:
                    row += str(empty)
                    empty = 0
                row += piece
            rows.append(row + (str(empty) if empty else ""))
        return "/".join(rows)

    def fen(self):
        return "%s %s %s %s %d %d" % (
            self.placement(), "w" if self.white else "b", self.castling or "-",
            square_name(self.ep) if self.ep is not None else "-", self.halfmove, self.fullmove)

    def key(self):
        """Placement, side and castling: what two records of one position agree on."""
        rows = []
        for rank in range(7, -1, -1):
            rows.append("".join(self.squares[rank * 8:rank * 8 + 8]))
        return "/".join(rows) + (" w " if self.white else " b ") + "".join(
            sorted(self.castling))

    def own(self, piece, white):
        return piece != "." and piece.isupper() == white

    def attacked(self, square, by_white):
        file, rank = square % 8, square // 8
        pawn, knight, king = ("P", "N", "K") if by_white else ("p", "n", "k")
        pawn_rank = rank - 1 if by_white else rank + 1
        for df in (-1, 1):
            if on_board(file + df, pawn_rank) and self.squares[pawn_rank * 8 + file + df] == pawn:
                return True
        for steps, piece in ((KNIGHT_STEPS, knight), (KING_STEPS, king)):
            for df, dr in steps:
                if on_board(file + df, rank + dr) and self.squares[(rank + dr) * 8 + file + df] == piece:
                    return True
        for rays, pieces in ((ROOK_RAYS, "RQ"), (BISHOP_RAYS, "BQ")):
            if not by_white:
                pieces = pieces.lower()
            for df, dr in rays:
                f, r = file + df, rank + dr
                while on_board(f, r):
                    piece = self.squares[r * 8 + f]
                    if piece != ".":
                        if piece in pieces:
                            return True
                        break
                    f, r = f + df, r + dr
        return False

    def in_check(self, white=None):
        white = self.white if white is None else white
        king = self.squares.index("K" if white else "k")
        return self.attacked(king, not white)

    def pseudo_moves(self):
        moves = []
        white = self.white
        for square, piece in enumerate(self.squares):
            if not self.own(piece, white):
                continue
            file, rank = square % 8, square // 8
            kind = piece.upper()
            if kind == "P":
                step = 1 if white else -1
                last_rank = 7 if white else 0
                targets = []
                ahead = square + 8 * step
                if 0 <= ahead < 64 and self.squares[ahead] == ".":
                    targets.append(ahead)
                    start_rank = 1 if white else 6
                    two_ahead = square + 16 * step
                    if rank == start_rank and self.squares[two_ahead] == ".":
                        targets.append(two_ahead)
                for df in (-1, 1):
                    if on_board(file + df, rank + step):
                        target = (rank + step) * 8 + file + df
                        victim = self.squares[target]
                        if (victim != "." and not self.own(victim, white)) or target == self.ep:
                            targets.append(target)
                for target in targets:
                    if target // 8 == last_rank:
                        moves.extend((square, target, promo) for promo in "qrbn")
                    else:
                        moves.append((square, target, ""))
            elif kind in "NK":
                for df, dr in (KNIGHT_STEPS if kind == "N" else KING_STEPS):
                    if on_board(file + df, rank + dr):
                        target = (rank + dr) * 8 + file + df
                        if not self.own(self.squares[target], white):
                            moves.append((square, target, ""))
            else:
                rays = {"R": ROOK_RAYS, "B": BISHOP_RAYS, "Q": ROOK_RAYS + BISHOP_RAYS}[kind]
                for df, dr in rays:
                    f, r = file + df, rank + dr
                    while on_board(f, r):
                        target = r * 8 + f
                        victim = self.squares[target]
                        if self.own(victim, white):
                            break
                        moves.append((square, target, ""))
                        if victim != ".":
                            break
                        f, r = f + df, r + dr
        moves.extend(self.castlings())
        return moves

    def castlings(self):
        moves = []
        home = 4 if self.white else 60
        king, rook = ("K", "R") if self.white else ("k", "r")
        if self.squares[home] != king or self.in_check():
            return moves
        for right, rook_square, between, passing in (("K", 7, (5, 6), (5, 6)),
                                                     ("Q", 0, (1, 2, 3), (3, 2))):
            if not self.white:
                right = right.lower()
                rook_square += 56
                between = tuple(s + 56 for s in between)
                passing = tuple(s + 56 for s in passing)
            if right not in self.castling or self.squares[rook_square] != rook:
                continue
            if any(self.squares[s] != "." for s in between):
                continue
            if any(self.attacked(s, not self.white) for s in passing):
                continue
            moves.append((home, passing[1], ""))
        return moves

    def play(self, move):
        """The position after a move, which must be one of pseudo_moves."""
        frm, to, promo = move
        after = self.copy()
        squares = after.squares
        piece = squares[frm]
        capture = squares[to] != "."
        if piece in "Pp" and to == self.ep and squares[to] == ".":
            squares[to - 8 if self.white else to + 8] = "."
            capture = True
        if piece in "Kk" and abs(to - frm) == 2:
            rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
            squares[rook_to], squares[rook_from] = squares[rook_from], "."
        squares[to] = piece
        squares[frm] = "."
        if promo:
            squares[to] = promo.upper() if self.white else promo
        after.ep = None
        if piece in "Pp" and abs(to - frm) == 16:
            after.ep = (frm + to) // 2
        lost = {4: "KQ", 60: "kq", 0: "Q", 7: "K", 56: "q", 63: "k"}
        after.castling = "".join(c for c in self.castling
                                 if c not in lost.get(frm, "") + lost.get(to, ""))
        after.halfmove = 0 if capture or piece in "Pp" else self.halfmove + 1
        if not self.white:
            after.fullmove += 1
        after.white = not self.white
        return after

    def legal_moves(self):
        return [m for m in self.pseudo_moves() if not self.play(m).in_check(self.white)]

    def coordinate(self, text):
        """The legal move that coordinate text such as e2e4 or e7e8q names, else None."""
        match = re.match(r"^([a-h][1-8])([a-h][1-8])([qrbnQRBN]?)$", text)
        if not match:
            return None
        move = (square_index(match.group(1)), square_index(match.group(2)),
                match.group(3).lower())
        return move if move in self.legal_moves() else None

    def san(self, move):
        frm, to, promo = move
        piece = self.squares[frm].upper()
        if piece == "K" and abs(to - frm) == 2:
            text = "O-O" if to > frm else "O-O-O"
        elif piece == "P":
            text = ""
            if frm % 8 != to % 8:
                text = square_name(frm)[0] + "x"
            text += square_name(to)
            if promo:
                text += "=" + promo.upper()
        else:
            rivals = [m for m in self.legal_moves() if m[1] == to and m[0] != frm
                      and self.squares[m[0]].upper() == piece]
            text = piece
            if rivals:
                if all(m[0] % 8 != frm % 8 for m in rivals):
                    text += square_name(frm)[0]
                elif all(m[0] // 8 != frm // 8 for m in rivals):
                    text += square_name(frm)[1]
                else:
                    text += square_name(frm)
            if self.squares[to] != ".":
                text += "x"
            text += square_name(to)
        after = self.play(move)
        if after.in_check():
            text += "#" if not after.legal_moves() else "+"
        return text

    def read_san(self, text):
        """(move, None) for the legal move SAN text names, else (None, "illegal") or
        (None, "ambiguous"). Takes the usual slips: 0-0, e8Q, a missing or extra x, P."""
        core = re.sub(r"[+#!?]+$", "", text.strip())
        if core in ("O-O", "0-0", "O-O-O", "0-0-0"):
            long = core.count("-") == 2
            home = 4 if self.white else 60
            wanted = [m for m in self.legal_moves()
                      if m[0] == home and self.squares[home] in "Kk"
                      and m[1] == home + (-2 if long else 2)]
            return (wanted[0], None) if wanted else (None, "illegal")
        match = re.match(r"^([NBRQKP]?)([a-h]?)([1-8]?)x?-?([a-h][1-8])(?:=?([NBRQnbrq]))?$",
                         core)
        if not match:
            return None, "illegal"
        piece, from_file, from_rank, target, promo = match.groups()
        piece = piece or "P"
        to = square_index(target)
        promo = (promo or "").lower()
        candidates = []
        for move in self.legal_moves():
            frm = move[0]
            if move[1] != to or self.squares[frm].upper() != piece or move[2] != promo:
                continue
            if from_file and square_name(frm)[0] != from_file:
                continue
            if from_rank and square_name(frm)[1] != from_rank:
                continue
            candidates.append(move)
        if len(candidates) == 1:
            return candidates[0], None
        return None, "ambiguous" if candidates else "illegal"

    def parse_san(self, text):
        return self.read_san(text)[0]


def san_core(text):
    return re.sub(r"[+#!?=]", "", text).replace("0", "O")


def coordinate_text(move):
    return square_name(move[0]) + square_name(move[1]) + move[2]


def uci_position(start_fen, moves):
    """The UCI command that sets up the game from start_fen with the coordinate moves."""
    command = "position startpos" if start_fen == INITIAL_FEN else "position fen " + start_fen
    return command + (" moves " + " ".join(moves) if moves else "")


def move_label(fullmove, white):
    return "%d." % fullmove if white else "%d..." % fullmove


def line_san(board, coordinates):
    """An engine's line of coordinate moves as a person reads it: SAN with move numbers
    ("12... Nf6 13. c4"). Where a word is no legal move (an end mark of the engine's, or a
    line that went wrong) the rest stays as the engine wrote it. Returns (text, count of the
    moves that became SAN)."""
    words = coordinates.split() if isinstance(coordinates, str) else list(coordinates)
    parts = []
    done = 0
    for index, word in enumerate(words):
        move = board.coordinate(word) if board is not None else None
        if move is None:
            parts.extend(words[index:])
            break
        if board.white or not parts:
            parts.append(move_label(board.fullmove, board.white))
        parts.append(board.san(move))
        board = board.play(move)
        done += 1
    return " ".join(parts), done


# ------------------------------------------------------------------------------------------
# PGN.

class PgnGame:
    """One game of a PGN file as written: its tags, its move text's SAN words (with the
    number of the file line of each) and how its text ended."""

    def __init__(self, number, line):
        self.number = number
        self.line = line              # the file line where the game starts
        self.tags = {}
        self.tag_order = []
        self.words = []               # (SAN word, file line)
        self.result = None            # the termination marker, None when the text has none
        self.problem = None           # what is wrong with the text itself

    def title(self):
        return "%s - %s" % (self.tags.get("White", "?"), self.tags.get("Black", "?"))

    def start_fen(self):
        return self.tags.get("FEN", INITIAL_FEN)


PGN_TOKEN = re.compile(r'\s+|\{[^}]*\}?|;[^\n]*|\[|\]|"(?:[^"\\]|\\.)*"?|\(|\)|\$\d+|'
                       r'\d+\.+|1-0|0-1|1/2-1/2|\*|[^\s{};\[\]()"]+')


def read_pgn_text(text):
    """The games of a PGN text. A game's problem says what is wrong with its text (an
    unclosed comment, a move text that stops without a result); the moves are checked when
    the game is replayed (replay_pgn)."""
    games = []
    game = None
    line = 1
    depth = 0                 # variations open
    in_tag = False
    tag_parts = []
    position = 0
    while position < len(text):
        match = PGN_TOKEN.match(text, position)
        token = match.group(0) if match else text[position]
        start = line
        line += token.count("\n")
        position += len(token)
        if token.isspace():
            continue
        if token.startswith("%") and (position - len(token) == 0
                                      or text[position - len(token) - 1] == "\n"):
            # An escape line: the rest of the line is not PGN.
            end = text.find("\n", position)
            position = len(text) if end < 0 else end
            continue
        if token == "[":
            if game is None or game.words or game.result is not None:
                if game is not None and game.result is None and game.problem is None:
                    game.problem = "its move text stops without a result"
                game = PgnGame(len(games) + 1, start)
                games.append(game)
            in_tag, tag_parts = True, []
            continue
        if in_tag:
            if token == "]":
                in_tag = False
                if len(tag_parts) == 2 and re.match(r"^\w+$", tag_parts[0]) and \
                        tag_parts[1].startswith('"'):
                    value = tag_parts[1][1:-1] if tag_parts[1].endswith('"') and \
                        len(tag_parts[1]) > 1 else tag_parts[1][1:]
                    value = value.replace('\\"', '"').replace("\\\\", "\\")
                    game.tags[tag_parts[0]] = value
                    game.tag_order.append(tag_parts[0])
                elif game.problem is None:
                    game.problem = "a tag on line %d cannot be read" % start
            else:
                tag_parts.append(token)
            continue
        if game is None or game.result is not None:
            if game is not None and token.startswith(("{", ";")):
                continue
            game = PgnGame(len(games) + 1, start)
            games.append(game)
        if token.startswith("{"):
            if not token.endswith("}") and game.problem is None:
                game.problem = "a comment opened on line %d is never closed" % start
            continue
        if token.startswith(";") or token.startswith("$"):
            continue
        if token == "(":
            depth += 1
            continue
        if token == ")":
            depth = max(0, depth - 1)
            continue
        if depth:
            continue
        if token in RESULTS:
            game.result = token
            continue
        if re.match(r"^\d+\.+$", token):
            continue
        token = re.sub(r"^\d+\.+", "", token)
        if token:
            game.words.append((token, start))
    if game is not None and game.result is None and game.problem is None:
        game.problem = ("its move text stops without a result (the file may be cut short)"
                        if game.words else "it has tags but no move text")
    return games


class PgnError(Exception):
    """A game that cannot be replayed: the message names the move."""


def replay_pgn(game):
    """The start position and the legal moves of a game; raises PgnError naming the move."""
    fen = game.start_fen()
    try:
        board = Board(fen)
    except (ValueError, IndexError) as error:
        raise PgnError("its FEN tag \"%s\" is no legal position (%s)" % (fen, error))
    start = board.copy()
    moves = []
    for word, line in game.words:
        label = move_label(board.fullmove, board.white)
        move, problem = board.read_san(word)
        if move is None:
            raise PgnError("move %s %s (line %d) is %s" % (
                label, word, line, "ambiguous" if problem == "ambiguous"
                else "not a legal move in that position"))
        moves.append(move)
        board = board.play(move)
    return start, moves


def read_pgn_file(path):
    with open(path, "rb") as stream:
        data = stream.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        # PGN's own character set is Latin-1: what is not UTF-8 is read as that.
        text = data.decode("latin-1")
    return text.replace("\r\n", "\n").replace("\r", "\n")


# ------------------------------------------------------------------------------------------
# An engine process.

class EngineProcess:
    """An engine program on pipes, in the working directory given: the lines it writes wait in
    self.lines, read on a thread of their own (None once its output has ended, so that a reader
    sees a crash at once rather than at its timeout)."""

    def __init__(self, arguments, directory, stderr=subprocess.DEVNULL):
        self.process = subprocess.Popen(arguments, cwd=directory, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=stderr, text=True,
                                        bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, text):
        """Writes the line; False when the engine no longer reads its input."""
        try:
            self.process.stdin.write(text + "\n")
            self.process.stdin.flush()
            return True
        except (BrokenPipeError, OSError):
            return False

    def quit(self):
        """Sends quit and gives the engine 10 s to end before it is killed; its exit status."""
        EngineProcess.send(self, "quit")
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return self.process.returncode
