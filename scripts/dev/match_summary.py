#!/usr/bin/env python3
"""Summary of engine matches played under xboard.

    match_summary.py [--engine NAME] [--debug-log LOG]... [--drogun-log LOG]... GAMES.pgn...

Per engine: wins, draws and losses, and how its games ended (illegal move, time forfeit,
crash, mate, draw rules, adjudication, resignation); per pairing with the reference engine
(--engine, default Drogun): the score and the Elo difference with its 95% error margin.

xboard does not report a crash as such: the dead engine simply loses on time. With the
debug log of the match (xboard -debug -nameOfDebugFile LOG, in the same order as the PGN
files), a game lost on time by an engine that never answered again is counted as a crash.
The counts of faults (illegal moves, crashes, time forfeits and protocol errors) end the
output in one line each, so that tests and scripts can read them.

With Drogun's own log of the match (Drogun.log in its working directory, --drogun-log), the
draws by repetition are told apart by how Drogun went into them: a draw it entered while its
search still scored its position above +0.50 (a won game thrown away) is counted apart from
the others. Drogun prints no thinking output, so its scores come only from that log.
"""

import argparse
import math
import re
import sys
from collections import Counter, defaultdict

# Categories of how a game ended, tried in this order on the last comment of the game.
CATEGORIES = [
    ("illegal move", re.compile(r"invalid move|illegal move|forfeit", re.I)),
    ("crash", re.compile(r"error writing|exited unexpectedly|crash", re.I)),
    ("time forfeit", re.compile(r"on time|time forfeit|flag", re.I)),
    ("mate", re.compile(r"mate(?!rial)|checkmate", re.I)),
    ("draw rules", re.compile(r"repetition|50.move|fifty|insufficient|material|stalemate|"
                              r"draw", re.I)),
    ("adjudication", re.compile(r"adjudicat", re.I)),
    ("resignation", re.compile(r"resign", re.I)),
]
FAULTS = ("illegal move", "crash", "time forfeit")


class Game:
    def __init__(self, tags, reason):
        self.white = tags.get("White", "?")
        self.black = tags.get("Black", "?")
        self.result = tags.get("Result", "*")
        self.reason = reason
        self.category = classify(reason)

    def loser(self):
        return {"1-0": self.black, "0-1": self.white}.get(self.result)

    def loser_colour(self):
        return {"1-0": "black", "0-1": "white"}.get(self.result)


def classify(reason):
    for name, pattern in CATEGORIES:
        if pattern.search(reason):
            return name
    return "other"


def read_games(path):
    """The games of a PGN file: their tags and the comment before the result."""
    games = []
    tags = {}
    movetext = []
    with open(path, encoding="utf-8", errors="replace") as pgn:
        for line in pgn:
            line = line.rstrip("\n")
            tag = re.match(r'^\[(\w+)\s+"(.*)"\]\s*$', line)
            if tag:
                if movetext:
                    games.append(finish_game(tags, movetext))
                    tags, movetext = {}, []
                tags[tag.group(1)] = tag.group(2)
            elif line.strip():
                movetext.append(line)
    if tags:
        games.append(finish_game(tags, movetext))
    return games


def finish_game(tags, movetext):
    text = " ".join(movetext)
    # The termination is the last comment, the one right before the result.
    match = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", text)
    reason = match.group(1).strip() if match else tags.get("Termination", "")
    return Game(tags, reason)


ENGINE_LINE = re.compile(r"^\d+ <(first|second)\s*: ?(.*)$")
GUI_LINE = re.compile(r"^\d+ >(first|second)\s*: ?(.*)$")
GAME_END = re.compile(r"^GameEnds\(\d+, (.*), \d+\)$")


def debug_games(path):
    """The games of a debug log: per game its end reason, which program played white, and
    for each program whether it stopped answering."""
    with open(path, encoding="utf-8", errors="replace") as log:
        lines = [line.rstrip("\n") for line in log]
    ends = []
    start = 0
    ended = False
    for index, line in enumerate(lines):
        if line.startswith("Reset("):
            start, ended = index, False
            continue
        match = GAME_END.match(line)
        if match and not ended and match.group(1) != "(null)":
            ends.append((start, index, match.group(1)))
            ended = True
    games = []
    for start, end, reason in ends:
        white = None
        last_order = {}
        for index in range(start, end):
            engine = ENGINE_LINE.match(lines[index])
            if engine and white is None and re.match(r"move\s", engine.group(2)):
                white = engine.group(1)
            gui = GUI_LINE.match(lines[index])
            if gui:
                last_order[gui.group(1)] = index
        # A live engine speaks again after the game: a late move, a pong, the moves of the
        # next game. A dead one is only written to, or xboard fails to reach it.
        # After the last game xboard quits at once, and an engine that merely overstepped
        # has no time left to speak; there, output up to the end (thinking lines) shows an
        # engine alive, since a dead one writes nothing.
        last = (start, end, reason) == ends[-1]
        silent = {}
        for program in ("first", "second"):
            after = any((m := ENGINE_LINE.match(line)) and m.group(1) == program
                        for line in lines[end + 1:])
            during = any((m := ENGINE_LINE.match(line)) and m.group(1) == program
                         for line in lines[last_order.get(program, start) + 1:end])
            silent[program] = not after and not (last and during)
        games.append({"reason": reason, "white": white, "silent": silent})
    return games, protocol_errors(lines), program_names(lines)


MYNAME = re.compile(r'\bmyname="([^"]*)"')


def program_names(lines):
    """The names xboard's first and second programs give themselves (feature myname)."""
    names = {}
    for line in lines:
        engine = ENGINE_LINE.match(line)
        if engine and engine.group(2).startswith("feature"):
            named = MYNAME.search(engine.group(2))
            if named:
                names.setdefault(engine.group(1), named.group(1))
    return names


def protocol_errors(lines):
    """Complaints of an engine about what the GUI sent it ("Error ...", "Illegal move")."""
    errors = Counter()
    for line in lines:
        engine = ENGINE_LINE.match(line)
        if engine and re.match(r"(Error|Illegal move)", engine.group(2)):
            errors[engine.group(1)] += 1
    return errors


def mark_crashes(games, debug):
    """Turns time losses into crashes where the loser never answered again."""
    position = 0
    for game in games:
        for index in range(position, len(debug)):
            if debug[index]["reason"] == game.reason:
                position = index + 1
                entry = debug[index]
                break
        else:
            continue
        if game.category != "time forfeit" or entry["white"] is None:
            continue
        black = "second" if entry["white"] == "first" else "first"
        loser = entry["white"] if game.loser_colour() == "white" else black
        if entry["silent"].get(loser):
            game.category = "crash"
            game.reason += " (the engine stopped answering)"


KEY_LINE = re.compile(r"^[0-9a-f]{1,8} [0-9a-f]{1,8}$")
SEARCHED_MOVE = re.compile(r"^move (\S+)\tscore: (-?\d+)$")
# Above this score (centipawns, Drogun's view) a draw is a game thrown away.
WINNING_SCORE = 50


def drogun_log_games(path):
    """The games of Drogun's log, each from "new" to "result": the position keys after every
    game move in order, which of them followed Drogun's own move (with the search score, or
    None for a book move), and the result text the GUI sent. A game the log leaves without a
    result (the match's last one, when Drogun was still thinking as the GUI sent "result" and
    "quit" and was ended before it read them) is kept with the result None."""
    games = []
    game = None
    result_words = None
    with open(path, encoding="utf-8", errors="replace") as log:
        lines = [line.rstrip("\n") for line in log]
    for index, line in enumerate(lines):
        if line == "::cmd:: new":
            game = {"keys": [], "drogun": {}, "result": ""}
            result_words = None
            continue
        if game is None:
            continue
        if line == "::cmd:: result":
            result_words = []
            games.append(game)
            continue
        if result_words is not None:
            # The words of "result 1/2-1/2 {Draw by repetition}" come one command each.
            if line.startswith("::cmd:: ") and not game["result"].endswith("}") and (
                    result_words or line[8:] in ("1-0", "0-1", "1/2-1/2", "*")):
                result_words.append(line[8:])
                game["result"] = " ".join(result_words)
            continue
        if KEY_LINE.match(line):
            game["keys"].append(line)
            following = lines[index + 1] if index + 1 < len(lines) else ""
            searched = SEARCHED_MOVE.match(following)
            if searched:
                game["drogun"][len(game["keys"]) - 1] = int(searched.group(2))
            elif following.startswith("-M: move(book): "):
                game["drogun"][len(game["keys"]) - 1] = None
    if game is not None and result_words is None and game["keys"]:
        game["result"] = None
        games.append(game)
    return games


def repeats_before(keys, index):
    """How often the position after move `index` occurred before with the same side to move."""
    return sum(1 for earlier in range(index - 2, -1, -2) if keys[earlier] == keys[index])


def repetition_entries(games):
    """The draws by repetition of Drogun's log, each with the scores Drogun went into it with:
    those of its last moves before the draw that returned to a position seen before, and of
    its searched move just before them. A draw counts as entered from a winning score when
    Drogun made such a move and one of those scores is above +0.50. A game the GUI ended as
    drawn counts as a repetition when its result says so or when its last position occurred
    twice before; so does a game the log leaves without a result whose last position occurred
    twice before."""
    draws = []
    for number, game in enumerate(games, 1):
        keys = game["keys"]
        if not keys:
            continue
        if game["result"] is None:
            # No result in the log: only the board tells, a third occurrence is a draw.
            by_repetition = repeats_before(keys, len(keys) - 1) >= 2
        elif game["result"].startswith("1/2-1/2"):
            by_repetition = ("repetition" in game["result"].lower()
                            or repeats_before(keys, len(keys) - 1) >= 2)
        else:
            continue
        if not by_repetition:
            continue
        # A move Drogun made in a position already there for the third time came after the
        # draw (the opponent's move completed it, and the claim came with that move).
        own = [i for i in sorted(game["drogun"]) if i == 0 or repeats_before(keys, i - 1) < 2]
        run = []
        while own and repeats_before(keys, own[-1]) >= 1:
            run.insert(0, own.pop())
        before = [i for i in own if game["drogun"][i] is not None][-1:]
        scores = [game["drogun"][i] for i in before + run if game["drogun"][i] is not None]
        draws.append({"game": number, "entered": bool(run), "scores": scores,
                      "winning": bool(run) and any(s > WINNING_SCORE for s in scores)})
    return draws


def is_reference(name, engine):
    """Whether a player of the PGN is the reference engine: its name, or its name followed by
    a version, as xboard names an engine from its myname ("Drogun 1.0.0")."""
    return name == engine or name.startswith(engine + " ")


def elo(score):
    return -400.0 * math.log10(1.0 / score - 1.0)


def elo_text(wins, draws, losses):
    """The Elo difference of a score with its 95% margin, from the spread of game results."""
    games = wins + draws + losses
    if games == 0:
        return "no games"
    score = (wins + 0.5 * draws) / games
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2
                + losses * score ** 2) / games
    deviation = math.sqrt(variance / games)
    if score <= 0.0 or score >= 1.0:
        # No finite estimate; the bound comes from a score half a game off the extreme.
        bound = elo(min(max(score, 0.5 / games), 1 - 0.5 / games))
        return "%s%.0f (no finite estimate from a %.0f%% score)" % (
            ">" if score >= 1.0 else "<", bound, score * 100)
    # The margin is half the width of the interval; near 0% or 100% the interval is lopsided
    # (and may reach a score of 0 or 1, an infinite Elo), so it is printed too.
    low, high = score - 1.96 * deviation, score + 1.96 * deviation
    low_text = "-inf" if low <= 0.0 else "%+.0f" % elo(low)
    high_text = "+inf" if high >= 1.0 else "%+.0f" % elo(high)
    if low <= 0.0 or high >= 1.0:
        return "%+.0f (95%%: %s to %s)" % (elo(score), low_text, high_text)
    return "%+.0f +/- %.0f (95%%: %s to %s)" % (
        elo(score), (elo(high) - elo(low)) / 2, low_text, high_text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", default="Drogun", help="reference engine (default Drogun)")
    parser.add_argument("--debug-log", action="append", default=[],
                        help="xboard debug log of the match (repeatable, in PGN order)")
    parser.add_argument("--drogun-log", action="append", default=[],
                        help="Drogun.log of the match (repeatable): draws by repetition it "
                             "entered from a winning score")
    parser.add_argument("pgn", nargs="+")
    args = parser.parse_args()

    games = []
    errors_by_name = Counter()
    for index, path in enumerate(args.pgn):
        file_games = read_games(path)
        if index < len(args.debug_log):
            debug, errors, programs = debug_games(args.debug_log[index])
            mark_crashes(file_games, debug)
            names = {g.white for g in file_games} | {g.black for g in file_games}
            # Each program by the name it gave itself, when the PGN has it; otherwise xboard's
            # first program is the reference engine when the file names one.
            if all(programs.get(p) in names for p in ("first", "second")):
                for program in ("first", "second"):
                    errors_by_name[programs[program]] += errors[program]
            else:
                ours = sorted(n for n in names if is_reference(n, args.engine))
                others = sorted(n for n in names if not is_reference(n, args.engine))
                if len(ours) == 1:
                    errors_by_name[ours[0]] += errors["first"]
                    if len(others) == 1:
                        errors_by_name[others[0]] += errors["second"]
        games.extend(file_games)

    if not games:
        print("no games")
        return 1

    record = defaultdict(Counter)      # engine -> wins/draws/losses
    endings = defaultdict(Counter)     # engine -> (won/lost/drawn, category)
    pairs = defaultdict(Counter)       # opponent -> reference's wins/draws/losses
    reasons = Counter()
    for game in games:
        reasons[game.reason] += 1
        for name, colour in ((game.white, "white"), (game.black, "black")):
            if game.result == "1/2-1/2":
                outcome = "draws"
            elif game.result in ("1-0", "0-1"):
                outcome = "losses" if game.loser_colour() == colour else "wins"
            else:
                outcome = "unfinished"
            record[name][outcome] += 1
            endings[name][(outcome, game.category)] += 1
        for ours, opponent in ((game.white, game.black), (game.black, game.white)):
            if not is_reference(ours, args.engine) or is_reference(opponent, args.engine):
                continue
            outcome = ("draws" if game.result == "1/2-1/2" else
                       "unfinished" if game.result not in ("1-0", "0-1") else
                       "losses" if game.loser() == ours else "wins")
            pairs[(ours, opponent)][outcome] += 1

    print("%d games" % len(games))
    for name in sorted(record, key=lambda n: (not is_reference(n, args.engine), n)):
        r = record[name]
        line = "%-24s +%d =%d -%d" % (name, r["wins"], r["draws"], r["losses"])
        if r["unfinished"]:
            line += " (%d unfinished)" % r["unfinished"]
        print(line)
        for (outcome, category), count in sorted(endings[name].items()):
            print("    %-10s by %-13s %d" % (outcome, category, count))
    for ours, opponent in sorted(pairs):
        p = pairs[(ours, opponent)]
        played = p["wins"] + p["draws"] + p["losses"]
        print("%s vs %s: %.1f/%d, Elo %s" % (
            ours, opponent, p["wins"] + 0.5 * p["draws"], played,
            elo_text(p["wins"], p["draws"], p["losses"])))
    print("endings:")
    for reason, count in reasons.most_common():
        print("    %3d  %s" % (count, reason or "(none)"))
    for name in sorted(record, key=lambda n: (not is_reference(n, args.engine), n)):
        lost = endings[name]
        print("faults %s: illegal moves %d, crashes %d, time forfeits %d, protocol errors %d" % (
            name, lost[("losses", "illegal move")], lost[("losses", "crash")],
            lost[("losses", "time forfeit")], errors_by_name[name]))
    if args.drogun_log:
        draws = []
        for path in args.drogun_log:
            draws.extend(dict(entry, log=path) for entry in repetition_entries(drogun_log_games(path)))
        for entry in draws:
            print("    repetition, %s game %d: Drogun's scores %s%s" % (
                entry["log"], entry["game"],
                " ".join("%+d" % score for score in entry["scores"]) or "none",
                "" if entry["entered"] else " (no move of Drogun's repeated)"))
        print("repetition draws entered by Drogun from above +0.50: %d of %d" % (
            sum(entry["winning"] for entry in draws), len(draws)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
