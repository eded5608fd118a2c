// The game review (scripts/drogun-review) with the engine as built: the classes of the moves
// of small games (a queen left hanging, a mate missed and a mate walked into, a forced reply,
// book moves, a stalemate), a file of several games some of which cannot be read, input that
// is no PGN at all, and the outputs: JSON, an annotated PGN that pgn-extract reads back
// without a word of complaint, and a page whose SVG parses as XML.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/programs.h"
#include "support/script_run.h"
#include "support/source_tree.h"

namespace fs = std::filesystem;

namespace {

const fs::path Script = SourceDir / "scripts/drogun-review";
const fs::path Data = SourceDir / "tests/scripts/data";

// The review of a PGN at a shallow depth (the sanitizer builds run this too), with the
// arguments given, by the engine of this build.
ScriptRun review(const EngineDirectory& dir, const fs::path& pgn, const std::string& arguments) {
    return runIn(dir, "python3 " + quoted(Script) + " " + quoted(pgn) + " --depth 4 --engine " +
                          quoted(DROGUN_BINARY) + " " + arguments);
}

// One line per move of the review's JSON read from standard input:
// "game number san class book=0|1 forced=0|1 best=SAN after=EVAL", and one line per
// skipped game.
const char* const MovesScript =
    "import json, sys\n"
    "data = json.load(sys.stdin)\n"
    "def text(s):\n"
    "    if s is None: return '-'\n"
    "    if 'cp' in s: return 'cp%d' % s['cp']\n"
    "    if s['mate'] == 0: return 'mated' if s['mated'] else 'mate'\n"
    "    return 'mate%d' % s['mate']\n"
    "for g in data['games']:\n"
    "    print('game %d start %s' % (g['game'], g['start']))\n"
    "    for m in g['moves']:\n"
    "        print('%d %s %s %s book=%d forced=%d best=%s after=%s' % (g['game'], m['number'],\n"
    "              m['san'], m['class'], m['book'], m['forced'],\n"
    "              m['best']['san'] if m['best'] else '-', text(m['after'])))\n"
    "    for side in ('white', 'black'):\n"
    "        s = g['summary'][side]\n"
    "        print('%d %s blunders=%d mistakes=%d inaccuracies=%d accuracy=%s acpl=%s' % (\n"
    "              g['game'], side, s['blunder'], s['mistake'], s['inaccuracy'],\n"
    "              s['accuracy'], s['acpl']))\n"
    "for text in data['skipped']:\n"
    "    print('skipped ' + text)\n";

std::string movesOf(const EngineDirectory& dir, const std::string& json) {
    dir.writeFile("moves.py", MovesScript);
    dir.writeFile("review.json", json);
    return runIn(dir, "python3 moves.py < review.json").out;
}

// The annotated PGN on one line: where its lines break depends on the length of the words.
std::string flat(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

void expectPieces(const std::string& text, const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces)
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

// pgn-extract reads the file and writes its games again; what it says goes to its log, which
// must stay empty. Returns the games it wrote, or a skip reason as the first line.
std::string pgnExtract(const EngineDirectory& dir, const fs::path& pgn) {
    const ScriptRun run = runIn(dir, "PATH=\"$PATH:/usr/games\" pgn-extract -s -l extract.log " +
                                         quoted(pgn) + " -o extracted.pgn");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.readFile("extract.log"), "") << readText(pgn);
    return dir.readFile("extracted.pgn");
}

#define REQUIRE_PYTHON()                                                                   \
    do {                                                                                   \
        if (!haveProgram("python3"))                                                       \
            GTEST_SKIP() << "python3 is missing: the review cannot run";                   \
    } while (false)

}  // namespace

// 2... Qg5 leaves the queen to the knight: a blunder, with a better move and its line; the
// first moves are Drogun's book and are not judged; the knight taking the queen is the
// engine's own choice and is not marked.
TEST(DrogunReview, MarksAHangingQueenAsABlunderWithTheBetterMove) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run =
        review(dir, Data / "review_queen.pgn", "--json --pgn-out annotated.pgn -o review.html");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "quiet when standard error is no terminal";
    const std::string moves = movesOf(dir, run.out);
    expectPieces(moves, {"1 1. e4 None book=1", "1 1... e5 None book=1", "1 2. Nf3 None book=1",
                         "1 2... Qg5 blunder book=0 forced=0", "1 3. Nxg5 None book=0",
                         "1 black blunders=1 mistakes=0", "1 white blunders=0 mistakes=0 "
                         "inaccuracies=0 accuracy=100.0 acpl=0"});
    EXPECT_EQ(moves.find("2... Qg5 blunder book=0 forced=0 best=Qg5"), std::string::npos);

    const std::string pgn = flat(dir.readFile("annotated.pgn"));
    // The opening is named from data/openings where its named line ends, as tags too.
    expectPieces(pgn, {"[Event \"Review test\"]", "[Annotator \"Drogun", "2... Qg5 $4 {",
                       "Blunder: ", " was best.} (2... ", ") 3. Nxg5 {", "} 1-0 ",
                       "[ECO \"C40\"]", "[Opening \"King's Knight Opening\"]",
                       "2. Nf3 {C40 King's Knight Opening} 2... Qg5"});
    const std::string html = dir.readFile("review.html");
    expectPieces(html, {"Qg5??", "blunder", "0.00368208", "103.1668",
                        "Opening: <b>C40 King's Knight Opening</b>"});
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

// A mark's check scores the move played and the better one by one search of two lines; the
// searches after it, of the next game here, are of one line again and read as before: the same
// game twice is reviewed twice alike, its blunder checked both times.
TEST(DrogunReview, ChecksAMarkWithoutChangingTheSearchesAfterIt) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const std::string game = readText(Data / "review_queen.pgn");
    dir.writeFile("twice.pgn", game + "\n" + game);
    const ScriptRun run = review(dir, dir.path() / "twice.pgn", "--json");
    ASSERT_EQ(run.status, 0) << run.err;
    dir.writeFile("review.json", run.out);
    dir.writeFile("alike.py",
                  "import json\n"
                  "games = json.load(open('review.json'))['games']\n"
                  "moves = [[(m['san'], m['class'], m['before'], m['after'], m['best'], m['depth'])\n"
                  "          for m in g['moves']] for g in games]\n"
                  "print(len(games), 'alike' if moves[0] == moves[1] else 'differ',\n"
                  "      [m[1] for m in moves[1] if m[1]])\n"
                  "if moves[0] != moves[1]: print(moves)\n");
    const ScriptRun alike = runIn(dir, "python3 alike.py");
    ASSERT_EQ(alike.status, 0) << alike.err;
    EXPECT_EQ(alike.out, "2 alike ['blunder']\n");
}

// A game from a FEN tag with Black to move: the move numbers go on from the tag; 30... h6
// lets a mate in one go while a rook up (a blunder, Ra1# the better move); 32. Kh2 is the
// only legal reply and is not judged.
TEST(DrogunReview, ReviewsAGameFromAFenTagWithAForcedReplyAndAMissedMate) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run = review(dir, Data / "review_fen.pgn", "--json --pgn-out annotated.pgn");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string moves = movesOf(dir, run.out);
    expectPieces(moves, {"game 1 start r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 30",
                         "1 30... h6 blunder book=0 forced=0 best=Ra1#",
                         "1 32. Kh2 None book=0 forced=1"});
    EXPECT_EQ(moves.find("book=1"), std::string::npos) << "no book from a set-up position";
    const std::string pgn = flat(dir.readFile("annotated.pgn"));
    expectPieces(pgn, {"[SetUp \"1\"]", "[FEN \"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 30\"]",
                       "30... h6 $4", "(30... Ra1#)", "32. Kh2 {", "only move}"});
    // No page without -o when --json is given.
    EXPECT_FALSE(fs::exists(dir.path() / "review.html"));
}

// Mates judged as mates: 7. Be2 walks into a mate in one from a position that was lost but
// not mated (a mistake or a blunder by how lost it was: the evaluation before is the
// engine's at this depth), the game ends on the board with 7... Nf3#, whose position is not
// searched, and the mate shows as a mate, not a number.
TEST(DrogunReview, JudgesMatesAsMates) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run = review(dir, Data / "review_mate.pgn", "--json --pgn-out annotated.pgn");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string moves = movesOf(dir, run.out);
    expectPieces(moves, {"book=0 forced=0 best=Qe2 after=mate-1",
                         "1 7... Nf3# None book=0 forced=0 best=Nf3# after=mate\n"});
    EXPECT_TRUE(moves.find("1 7. Be2 blunder ") != std::string::npos ||
                moves.find("1 7. Be2 mistake ") != std::string::npos)
        << moves;
    const std::string pgn = flat(dir.readFile("annotated.pgn"));
    expectPieces(pgn, {"{Checkmate is now unavoidable (was ", "7... Nf3# {checkmate} 0-1"});
}

// Six games, four of which cannot be read: an illegal move, an ambiguous one, a FEN tag that
// is no position, a game cut off at the end of the file. Each is named with its move on
// standard error and on the page, the two good games (one ending in stalemate) are reviewed,
// and the exit status is 1.
TEST(DrogunReview, ReviewsTheGoodGamesOfAFileWithBrokenOnes) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run = review(dir, Data / "review_several.pgn",
                                 "--json -o review.html --pgn-out annotated.pgn");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.find("Traceback"), std::string::npos) << run.err;
    const std::vector<std::string> skipped = {
        "game 2 (Second - Illegal): move 4. Kf5 (line 13) is not a legal move",
        "game 4 (Fourth - Ambiguous): move 3. Nd2 (line 29) is ambiguous",
        "game 5 (Fifth - Bad FEN): its FEN tag \"8/8/8/8/8/8/8/8 w - - 0 1\" is no legal position",
        "game 6 (Sixth - Cut short): its move text stops without a result",
        "after move 3... cxd4"};
    expectPieces(run.err, skipped);
    const std::string moves = movesOf(dir, run.out);
    expectPieces(moves, {"game 1 start", "game 3 start 7k/8/6K1/8/8/8/8/5Q2 w - - 0 60",
                         // A win given away for a stalemate: a forced mate let go.
                         "3 60. Qf7 blunder book=0 forced=0"});
    EXPECT_EQ(moves.find("\n2 1. e4"), std::string::npos) << moves;
    const std::string html = dir.readFile("review.html");
    expectPieces(html, {"Not reviewed", "move 4. Kf5", "Game 1: First - Fine",
                        "Game 3: Third - Stalemate"});
    const std::string pgn = flat(dir.readFile("annotated.pgn"));
    expectPieces(pgn, {"[White \"First\"]",
                       "60. Qf7 $4 {stalemate. Mate in 1 was missed. Blunder: Qf8# was best.}"});
}

// Input that is no PGN, or no file at all: one clear line, never a traceback.
TEST(DrogunReview, RefusesInputThatIsNoPgn) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    dir.writeFile("notes.txt", "Remember to buy milk.\nAnd bread.\n");
    struct Case {
        fs::path file;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {dir.path() / "notes.txt", 1, "no PGN game in it"},
        {SourceDir / "data/Drogun.book", 1, "no PGN game in it"},
        {dir.path() / "missing.pgn", 2, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const ScriptRun run = review(dir, c.file, "-o review.html");
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Traceback"), std::string::npos) << run.err;
    }
    // Options that contradict each other are refused by the parser.
    const ScriptRun both = review(dir, Data / "review_queen.pgn", "--movetime 100");
    EXPECT_EQ(both.status, 2) << both.err;
}

// The annotated PGN of every test game, NAGs, comments and variations, passes pgn-extract
// with an empty log, and it writes every game back.
TEST(DrogunReview, AnnotatedPgnPassesPgnExtract) {
    REQUIRE_PYTHON();
    if (!haveProgram("pgn-extract"))
        GTEST_SKIP() << "pgn-extract is missing: the annotated PGN is not checked (Debian: "
                        "apt-get install pgn-extract)";
    EngineDirectory dir;
    const std::vector<std::pair<std::string, int>> files = {
        {"review_queen.pgn", 1}, {"review_fen.pgn", 1}, {"review_mate.pgn", 1},
        {"review_several.pgn", 2}, {"review_clock.pgn", 2}};
    for (const auto& [name, games] : files) {
        SCOPED_TRACE(name);
        const ScriptRun run = review(dir, Data / name, "--pgn-out annotated.pgn -o review.html");
        ASSERT_LE(run.status, 1) << run.err;
        const std::string extracted = pgnExtract(dir, dir.path() / "annotated.pgn");
        std::size_t count = 0;
        for (std::size_t at = extracted.find("[Event "); at != std::string::npos;
             at = extracted.find("[Event ", at + 1))
            ++count;
        EXPECT_EQ(count, std::size_t(games)) << extracted;
        EXPECT_NE(extracted.find("$4"), std::string::npos) << extracted;
    }
}

// The page, its evaluation graphs and board diagrams are well-formed XML: one graph per
// reviewed game, with a dot for each marked move, and a board before each marked move.
TEST(DrogunReview, PageAndGraphAreWellFormedXml) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run = review(dir, Data / "review_several.pgn", "-o review.html");
    ASSERT_EQ(run.status, 1) << run.err;
    dir.writeFile("check_xml.py",
                  "import sys, xml.etree.ElementTree as ET\n"
                  "root = ET.parse(sys.argv[1]).getroot()\n"
                  "svg = '{http://www.w3.org/2000/svg}'\n"
                  "pictures = root.findall('.//' + svg + 'svg')\n"
                  "for picture in pictures:\n"
                  "    ET.fromstring(ET.tostring(picture))\n"
                  "def kind(name):\n"
                  "    return [p for p in pictures if p.get('class') == name]\n"
                  "dots = root.findall('.//' + svg + 'circle')\n"
                  "boards = kind('board')\n"
                  "arrows = [len([g for g in b.iter(svg + 'g')\n"
                  "               if g.get('class', '').startswith('arrow-')]) for b in boards]\n"
                  "print('graphs', len(kind('graph')), 'dots', 'some' if dots else 'none',\n"
                  "      'boards', 'as many' if len(boards) == len(dots) else len(boards),\n"
                  "      'arrows', sorted(set(arrows)))\n");
    const ScriptRun xml = runIn(dir, "python3 check_xml.py review.html");
    ASSERT_EQ(xml.status, 0) << xml.err;
    // A board before each marked move, with its two arrows: the move played and the better.
    EXPECT_NE(xml.out.find("graphs 2 dots some boards as many arrows [2]"), std::string::npos)
        << xml.out;
}

// On a terminal the review shows its progress on standard error: the game, the position or
// the mark being checked and the time left (run under script(1), which gives it a terminal);
// --quiet silences it.
TEST(DrogunReview, ShowsProgressOnATerminal) {
    REQUIRE_PYTHON();
    if (!haveProgram("script"))
        GTEST_SKIP() << "script (util-linux) is missing: no terminal to run the review on";
    EngineDirectory dir;
    const std::string command = "python3 " + quoted(Script) + " " +
                                quoted(Data / "review_queen.pgn") + " --depth 4 --engine " +
                                quoted(DROGUN_BINARY) + " -o review.html";
    dir.writeFile("review.sh", command + "\n");
    const ScriptRun run = runIn(dir, "script -qec 'sh review.sh' /dev/null");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    expectPieces(run.out, {"game 1 of 1, position 1 of 6", "position 6 of 6", "s left",
                           "checking mark 1 of ", "1 of 1 games reviewed"});
    dir.writeFile("quiet.sh", command + " --quiet\n");
    const ScriptRun quiet = runIn(dir, "script -qec 'sh quiet.sh' /dev/null");
    ASSERT_EQ(quiet.status, 0) << quiet.out << quiet.err;
    EXPECT_EQ(quiet.out, "");
}

// The clocks of the PGN: %clk gives a line per side of the time left, %emt a bar per move of
// the time it took; the annotated PGN keeps the clock commands; a game without them has no
// clock graph.
TEST(DrogunReview, DrawsTheClocksOfThePgn) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run =
        review(dir, Data / "review_clock.pgn", "-o review.html --pgn-out annotated.pgn");
    ASSERT_EQ(run.status, 0) << run.err;
    dir.writeFile("clocks.py",
                  "import sys, xml.etree.ElementTree as ET\n"
                  "svg = '{http://www.w3.org/2000/svg}'\n"
                  "root = ET.parse(sys.argv[1]).getroot()\n"
                  "for c in root.iter(svg + 'svg'):\n"
                  "    if c.get('class') != 'clock': continue\n"
                  "    print('clock lines', len(c.findall(svg + 'polyline')), 'bars',\n"
                  "          len(c.findall(svg + 'rect')))\n");
    const ScriptRun clocks = runIn(dir, "python3 clocks.py review.html");
    ASSERT_EQ(clocks.status, 0) << clocks.err;
    EXPECT_EQ(clocks.out, "clock lines 2 bars 0\nclock lines 0 bars 5\n");
    expectPieces(flat(dir.readFile("annotated.pgn")),
                 {"1. f3 {book [%clk 0:02:59]}", "[%clk 0:01:40]} 0-1", "[%emt 0:01:05]}"});

    const ScriptRun plain = review(dir, Data / "review_queen.pgn", "-o plain.html");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(dir.readFile("plain.html").find("class=\"clock\""), std::string::npos);
}

// Installed as `make install` puts it (the Debian package's layout), the review finds the
// engine and the book beside its own place, with no option naming them.
TEST(DrogunReview, InstalledReviewFindsItsEngineAndBook) {
    REQUIRE_PYTHON();
    if (!haveProgram("make")) GTEST_SKIP() << "make is missing: nothing to install with";
    EngineDirectory dir;
    const ScriptRun install =
        runIn(dir, "make -s -C " + quoted(SourceDir) + " install-files DESTDIR=" +
                       quoted(dir.path() / "stage") + " PREFIX=/usr BINDIR=/usr/games BUILD_DIR=" +
                       quoted(DROGUN_BINARY_DIR));
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    const ScriptRun run =
        runIn(dir, quoted(dir.path() / "stage/usr/games/drogun-review") + " " +
                       quoted(Data / "review_queen.pgn") + " --depth 3 --json");
    ASSERT_EQ(run.status, 0) << run.err;
    expectPieces(movesOf(dir, run.out),
                 {"1 1. e4 None book=1", "1 2... Qg5 blunder book=0"});
    // The named openings are installed beside the book, where the review finds them.
    EXPECT_NE(run.out.find("\"eco\": \"C40\""), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir.path() / "stage/usr/libexec/drogun/__pycache__"));
}

// Eight famous games (the Immortal, the Evergreen, the Opera Game, Reti v Tartakower, Lasker v
// Thomas, the Game of the Century, Deep Blue v Kasparov 1997 and Kasparov v Topalov 1999)
// against the facts of a stronger engine (review_famous_stockfish.tsv: Stockfish 15.1 at
// depth 20, the score of the best move and of the move played in every position). A mark
// agrees when Stockfish's two scores, judged by the review's own rules, give the same mark or
// a worse one; no ?? may fall on a move within 30 cp of the best. The game is searched from
// its end back with the table kept, so that a search sees what the table learnt of the moves
// after it, and each mark is checked by a longer search of the move played and the better
// one. At this shallow depth the search from the first move on marks 21 moves, 7 of them
// rightly, among them the queen sacrifice 11. Qxh7+ that mates in eight; from the end back it
// marks 25, 14 of them rightly, the sacrifice not among them, and finds the point of the
// Immortal Game's finish, 18... Bxg1 where Qxa1+ was better.
TEST(DrogunReview, MarksOnFamousGamesAgreeWithAStrongerEngine) {
    REQUIRE_PYTHON();
    EngineDirectory dir;
    const ScriptRun run = runIn(dir, "python3 " + quoted(Script) + " " +
                                         quoted(Data / "review_famous.pgn") +
                                         " --depth 5 --json --engine " + quoted(DROGUN_BINARY));
    ASSERT_EQ(run.status, 0) << run.err;
    dir.writeFile("review.json", run.out);
    dir.writeFile(
        "agree.py",
        "import json, os, sys\n"
        "sys.dont_write_bytecode = True\n"
        "sys.path.insert(0, os.path.dirname(sys.argv[2]))\n"
        "import drogun_review as review\n"
        "def score(cp):\n"
        "    if abs(cp) < 9000: return ('cp', cp)\n"
        "    return ('mate', 10000 - cp) if cp > 0 else ('mated', cp + 10000)\n"
        "class Fact: pass\n"
        "facts = {}\n"
        "for row in open(sys.argv[1]):\n"
        "    words = row.rstrip('\\n').split('\\t')\n"
        "    if row.startswith('#') or words[0] == 'game': continue\n"
        "    fact = Fact()\n"
        "    fact.uci, fact.best = words[2], words[3]\n"
        "    fact.cp = int(words[4]) - int(words[5])\n"
        "    fact.before, fact.after = score(int(words[4])), score(int(words[5]))\n"
        "    facts[(int(words[0]), int(words[1]))] = fact\n"
        "marks = agree = close = 0\n"
        "for game in json.load(open('review.json'))['games']:\n"
        "    for m in game['moves']:\n"
        "        if not m['class']: continue\n"
        "        fact = facts[(game['game'], m['ply'])]\n"
        "        assert fact.uci == m['san'], (fact.uci, m['san'])\n"
        "        klass = review.judge(fact)\n"
        "        marks += 1\n"
        "        agree += klass is not None and review.RANK[klass] >= review.RANK[m['class']]\n"
        "        close += m['class'] == 'blunder' and fact.cp < 30\n"
        "        print('mark %d %s %s %s' % (game['game'], m['number'], m['san'], m['class']))\n"
        "print('agree %d of %d' % (agree, marks))\n"
        "print('close blunders %d' % close)\n"
        "print('half agree' if marks and 2 * agree >= marks else 'fewer than half agree')\n");
    const ScriptRun check = runIn(dir, "python3 agree.py " +
                                           quoted(Data / "review_famous_stockfish.tsv") + " " +
                                           quoted(Script));
    ASSERT_EQ(check.status, 0) << check.err;
    expectPieces(check.out, {"close blunders 0\n", "half agree\n", "mark 1 18... Bxg1 "});
    EXPECT_EQ(check.out.find("mark 5 11. Qxh7+"), std::string::npos) << check.out;
}
