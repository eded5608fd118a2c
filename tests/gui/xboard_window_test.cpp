// Drogun under the real xboard as a user meets it: a game from a set-up position, and a real
// board window under Xvfb driven through xboard's own keys (Move Now, Edit Game, Backward,
// Machine White, Retract Move) while Drogun thinks. xboard's debug log shows what each side
// said and when; the game xboard saves shows what it accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/engine_process.h"
#include "support/programs.h"
#include "support/referee.h"
#include "support/source_tree.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An ordinary middlegame, White to move, whose en passant capture (exd6) a set-up that drops
// the FEN's en passant square would lose.
const fs::path PositionFile = SourceDir / "tests/gui/data/en_passant_middlegame.fen";
constexpr const char* SetUpFen = "r1bqkb1r/pp3ppp/2n1pn2/2ppP3/3P4/2P2N2/PP3PPP/RNBQKB1R w KQkq d6";

// One line of protocol traffic in xboard's debug log, "<ms> >first : go": the milliseconds
// since xboard started, who spoke, and what.
struct Traffic {
    long ms;
    bool fromEngine;     // '<' the engine said it, '>' xboard sent it
    std::string engine;  // "first" or "second"
    std::string text;
};

std::vector<Traffic> readTraffic(const fs::path& log) {
    static const std::regex line(R"re((\d+) ([<>])(first|second)\s*: ?(.*))re");
    std::vector<Traffic> lines;
    const std::string text = readText(log);
    // A line still being written has no line end yet; the next read takes it whole.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::smatch m;
        const std::string one = text.substr(start, end - start);
        if (std::regex_match(one, m, line)) lines.push_back({std::stol(m[1]), m[2] == "<", m[3], m[4]});
    }
    return lines;
}

bool isThinkingLine(const std::string& text) {
    static const std::regex thinking(R"re(\d+ [-+]?\d+ \d+ \d+ .*)re");
    return std::regex_match(text, thinking);
}

bool isCoordinateMove(const std::string& text) {
    static const std::regex move(R"re([a-h][1-8][a-h][1-8][qrbn]?)re");
    return std::regex_match(text, move);
}

// The index of the first line from `from` on that the test accepts, or -1.
int find(const std::vector<Traffic>& lines, std::size_t from, const std::function<bool(const Traffic&)>& test) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (test(lines[i])) return int(i);
    return -1;
}

std::function<bool(const Traffic&)> sent(const std::string& engine, const std::string& text) {
    return [=](const Traffic& t) { return !t.fromEngine && t.engine == engine && t.text == text; };
}

std::function<bool(const Traffic&)> movedBy(const std::string& engine) {
    return [=](const Traffic& t) { return t.fromEngine && t.engine == engine && t.text.rfind("move ", 0) == 0; };
}

// A move of a saved game and the comment xboard put after it.
struct PgnMove {
    std::string san;
    std::string comment;
};

// The moves of the first game in a PGN file, without move numbers and result; comments that
// come before the first move (xboard's board diagram of a set-up position) are left out.
std::vector<PgnMove> pgnMoves(const std::string& pgn) {
    static const std::regex token(R"re(\{[^}]*\}|\([^)]*\)|[^\s(){}]+)re");
    static const std::regex noMove(R"re(\d+\.+|1-0|0-1|1/2-1/2|\*)re");
    std::vector<PgnMove> moves;
    const std::size_t body = pgn.find("\n\n");
    if (body == std::string::npos) return moves;
    const std::string text = pgn.substr(body + 2, pgn.find("\n[", body) - body - 2);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        const std::string t = it->str();
        if (t[0] == '{') {
            if (!moves.empty() && moves.back().comment.empty()) moves.back().comment = t;
        } else if (t[0] != '(' && !std::regex_match(t, noMove)) {
            moves.push_back({t, ""});
        }
    }
    return moves;
}

bool hasScoreAndDepth(const std::string& comment) {
    static const std::regex scoreDepth(R"re(\{[-+]?\d+\.\d\d/\d+\b.*\})re");
    return std::regex_match(comment, scoreDepth);
}

// The game's moves replayed from the FEN by Drogun's own rules, in coordinates; a move that
// is not legal ends the list early.
std::vector<std::string> replay(const std::string& fen, const std::vector<PgnMove>& moves) {
    std::vector<std::string> played;
    if (!referee::setUp(fen.c_str())) return played;
    for (const PgnMove& move : moves) {
        const std::string coordinate = referee::coordinateOf(move.san);
        if (coordinate.empty() || !referee::play(coordinate)) break;
        played.push_back(coordinate);
    }
    return played;
}

std::string pgnTag(const std::string& pgn, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(pgn, m, std::regex("\\[" + name + " \"([^\"]*)\"\\]"))) return "";
    return m[1];
}

// Faults any game under xboard must be free of, in the whole debug log.
void expectNoFaults(const std::string& debug, const std::string& engine) {
    EXPECT_EQ(debug.find("Illegal move"), std::string::npos);
    EXPECT_EQ(debug.find("BOOK ERROR"), std::string::npos);
    EXPECT_EQ(debug.find("Forfeit"), std::string::npos);
    EXPECT_FALSE(std::regex_search(debug, std::regex("<" + engine + R"re(\s*: *(Error|tellusererror))re")));
}

std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A command run in the background in a process group of its own, ended with the whole group
// when it is destroyed.
class Background {
public:
    explicit Background(const std::string& command) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);
    }
    ~Background() { stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // Whether it ended by itself within the time.
    bool waitForExit(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGTERM);
        if (waitForExit(5s)) return;
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// What the command prints on standard output.
std::string outputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Polls until the test holds; false when the time runs out. A loaded machine may be slow,
// so the limits are generous and the polling ends as soon as the thing is there.
bool waitUntil(std::chrono::seconds limit, const std::function<bool()>& test) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (test()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
}

// An X display of its own (Xvfb), with xboard's board window in it, driven by xdotool.
class Desk {
public:
    explicit Desk(const fs::path& dir)
        : dir_(dir),
          server_("exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp > " +
                  shellQuoted(dir / "display.txt") + " 2> " + shellQuoted(dir / "xvfb.txt")) {
        // Xvfb picks a free display and writes its number once it takes connections.
        waitUntil(30s, [&] {
            const std::string number = readText(dir_ / "display.txt");
            if (number.empty() || number.back() != '\n') return false;
            display_ = ":" + number.substr(0, number.size() - 1);
            return true;
        });
    }

    bool ready() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

    // xdotool on this display; its complaints about the missing window manager go to a file.
    std::string xdotool(const std::string& arguments) const {
        return outputOf("DISPLAY=" + display_ + " xdotool " + arguments + " 2>> " + shellQuoted(dir_ / "xdotool.txt"));
    }

    // The first window whose title matches, or empty.
    std::string window(const std::string& title) const {
        const std::string ids = xdotool("search --onlyvisible --name '" + title + "'");
        return ids.substr(0, ids.find('\n'));
    }

    void key(const std::string& window, const std::string& keys) const { xdotool("key --window " + window + " " + keys); }

    // The whole screen, for a person looking into a failure.
    void screenshot(const std::string& name) const {
        if (haveProgram("import"))
            std::system(("DISPLAY=" + display_ + " import -window root " + shellQuoted(dir_ / (name + ".png")) +
                         " >/dev/null 2>&1")
                            .c_str());
    }

private:
    fs::path dir_;
    Background server_;
    std::string display_;
};

// The legal moves of the referee's game except some, in coordinates.
std::vector<std::string> movesOtherThan(const std::vector<std::string>& avoid) {
    std::vector<std::string> moves;
    for (const std::string& move : referee::legalMoves())
        if (std::find(avoid.begin(), avoid.end(), move) == avoid.end()) moves.push_back(move);
    return moves;
}

// The second move of the PV of the last thinking line before index `before`: the reply the
// engine ponders on. Empty when there is none.
std::string ponderedReply(const std::vector<Traffic>& lines, std::size_t before) {
    for (std::size_t i = before; i-- > 0;) {
        if (!lines[i].fromEngine || !isThinkingLine(lines[i].text)) continue;
        std::istringstream pv(lines[i].text);
        std::string word;
        for (int n = 0; n < 5 && pv >> word; ++n) {}
        return pv >> word ? word : "";
    }
    return "";
}

}  // namespace

// A two-engine match of one game from the position file: Fairy-Max plays White, the side to
// move, and Drogun Black. xboard sets the position up in Drogun with its en passant square,
// and takes every move Drogun plays to the end of the game.
TEST(XboardWindow, DrogunPlaysBlackFromAPositionFile) {
    if (!haveProgram("xvfb-run") || !haveProgram("xboard"))
        GTEST_SKIP() << "xvfb-run or xboard is missing (apt-get install xboard xvfb): no games under xboard";
    ASSERT_TRUE(haveProgram("fairymax")) << "fairymax is missing (apt-get install fairymax)";

    EngineDirectory dir;
    fs::create_directories(dir.path() / "drogun");
    fs::create_directories(dir.path() / "fairymax");
    fs::create_directories(dir.path() / "home");
    fs::copy_file(SourceDir / "data/Drogun.book", dir.path() / "drogun/Drogun.book");
    const fs::path pgnFile = dir.path() / "game.pgn";
    const fs::path log = dir.path() / "debug.log";
    const std::string command =
        "cd " + shellQuoted(dir.path()) + " && HOME=" + shellQuoted(dir.path() / "home") +
        " PATH=\"$PATH:/usr/games\" timeout -s KILL 300 xvfb-run -a xboard -noGUI -xexit -popupExitMessage false"
        " -saveSettingsOnExit false -xponder -autoCallFlag true -mg 1 -tc 0:20 -inc 0 -lpf " +
        shellQuoted(PositionFile) + " -fcp " +
        shellQuoted(SourceDir / "scripts/dev/fairymax-without-computer") + " -fd " + shellQuoted(dir.path() / "fairymax") +
        " -fn Fairy-Max -scp " + shellQuoted(DROGUN_BINARY) + " -sd " + shellQuoted(dir.path() / "drogun") +
        " -sn Drogun -sgf " + shellQuoted(pgnFile) + " -debug -nameOfDebugFile " + shellQuoted(log) +
        " > xboard.txt 2>&1";
    std::system(command.c_str());

    const std::string debug = readText(log);
    const std::string pgn = readText(pgnFile);
    ASSERT_FALSE(pgn.empty()) << "xboard saved no game\n" << readText(dir.path() / "xboard.txt");
    expectNoFaults(debug, "second");

    // Drogun got the position whole, en passant square included.
    const std::vector<Traffic> lines = readTraffic(log);
    const int setUp = find(lines, 0, sent("second", std::string("setboard ") + SetUpFen + " 0 1"));
    ASSERT_GE(setUp, 0) << debug;

    // Every move of Drogun went on to Fairy-Max as the next move it was sent.
    // Only a move that ended the game goes nowhere.
    int drogunMoves = 0;
    for (int i = find(lines, 0, movedBy("second")); i >= 0;) {
        ++drogunMoves;
        const std::string move = lines[std::size_t(i)].text.substr(5);
        const int passed = find(lines, std::size_t(i) + 1, [](const Traffic& t) {
            return !t.fromEngine && t.engine == "first" && isCoordinateMove(t.text);
        });
        const int next = find(lines, std::size_t(i) + 1, movedBy("second"));
        if (passed >= 0 || next >= 0) {
            EXPECT_EQ(passed >= 0 ? lines[std::size_t(passed)].text : "", move);
        }
        i = next;
    }

    // The saved game: a finished game from the set-up position, Drogun by name as Black, legal
    // by Drogun's own rules, and its moves with the score and depth it reported.
    EXPECT_EQ(pgnTag(pgn, "Black"), "Drogun") << pgn;
    EXPECT_EQ(pgnTag(pgn, "FEN").rfind(SetUpFen, 0), 0u) << pgn;
    EXPECT_EQ(pgnTag(pgn, "SetUp"), "1") << pgn;
    EXPECT_TRUE(std::regex_match(pgnTag(pgn, "Result"), std::regex("1-0|0-1|1/2-1/2"))) << pgn;
    EXPECT_EQ(pgn.find("White wins on time"), std::string::npos) << pgn;
    const std::vector<PgnMove> moves = pgnMoves(pgn);
    EXPECT_EQ(replay(pgnTag(pgn, "FEN"), moves).size(), moves.size()) << pgn;
    int blackMoves = 0;
    int annotated = 0;
    for (std::size_t i = 1; i < moves.size(); i += 2) {
        ++blackMoves;
        annotated += hasScoreAndDepth(moves[i].comment);
    }
    EXPECT_EQ(blackMoves, drogunMoves) << pgn;
    EXPECT_GE(blackMoves, 5) << pgn;
    EXPECT_GE(annotated * 4, blackMoves * 3) << pgn;
}

// In a real board window, Drogun playing White at a long time control: Move Now while it
// thinks; then, while it thinks again, Edit Game (which stops it without a move), Backward
// and another reply, and Machine White; then Retract Move while it ponders on the user's
// time, and another reply. xboard 4.9 greys out Retract Move while the engine thinks on its
// own move, so Edit Game and Backward are how a user takes a move back then.
TEST(XboardWindow, MoveNowAndRetractWhileDrogunThinks) {
    if (!haveProgram("xvfb-run") || !haveProgram("Xvfb") || !haveProgram("xboard") || !haveProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run, Xvfb, xboard or xdotool is missing (apt-get install xboard xvfb xdotool): "
                        "no board window to drive";

    EngineDirectory dir;
    fs::create_directories(dir.path() / "drogun");
    fs::create_directories(dir.path() / "home");
    fs::copy_file(SourceDir / "data/Drogun.book", dir.path() / "drogun/Drogun.book");
    const fs::path pgnFile = dir.path() / "game.pgn";
    const fs::path log = dir.path() / "debug.log";

    Desk desk(dir.path());
    ASSERT_TRUE(desk.ready()) << "Xvfb did not start: " << readText(dir.path() / "xvfb.txt");
    Background xboard("cd " + shellQuoted(dir.path()) + " && DISPLAY=" + desk.display() + " HOME=" +
                      shellQuoted(dir.path() / "home") +
                      " PATH=\"$PATH:/usr/games\" exec timeout -s KILL 300 xboard -xexit -popupExitMessage false"
                      " -saveSettingsOnExit false -ponder -tc 5 -inc 0 -lpf " +
                      shellQuoted(PositionFile) + " -mode MachineWhite -fcp " + shellQuoted(DROGUN_BINARY) +
                      " -fd " + shellQuoted(dir.path() / "drogun") + " -fn Drogun -sgf " + shellQuoted(pgnFile) +
                      " -debug -nameOfDebugFile " + shellQuoted(log) + " > xboard.txt 2>&1");

    std::vector<Traffic> lines;
    // Waits for a line from index `from` on; its index, or -1 after the time.
    const auto await = [&](std::size_t from, const std::function<bool(const Traffic&)>& test,
                           std::chrono::seconds limit = 60s) {
        int at = -1;
        waitUntil(limit, [&] {
            lines = readTraffic(log);
            at = find(lines, from, test);
            return at >= 0;
        });
        return at;
    };
    const auto thinking = [](const Traffic& t) { return t.fromEngine && t.engine == "first" && isThinkingLine(t.text); };
    const auto deepThinking = [](const Traffic& t) {
        return t.fromEngine && t.engine == "first" && isThinkingLine(t.text) && std::stoi(t.text) >= 5;
    };
    const auto dump = [&] { return readText(log); };

    std::string board;
    ASSERT_TRUE(waitUntil(60s, [&] { return !(board = desk.window("^Drogun")).empty(); }))
        << "no board window titled with Drogun's name\n" << readText(dir.path() / "xboard.txt");
    // Types a move on the board: the first letter opens xboard's type-in box, Return plays it.
    // Its index in the log, sent to Drogun, or -1.
    const auto typeMove = [&](const std::string& move, std::size_t from) {
        desk.xdotool("type --window " + board + " " + move);
        std::string box;
        if (!waitUntil(30s, [&] { return !(box = desk.window("^Type a move$")).empty(); })) return -1;
        desk.key(box, "Return");
        return await(from, sent("first", move));
    };

    // 1. Drogun thinks on its first move (out of its book: the position is set up); Move Now.
    const int go = await(0, sent("first", "go"));
    ASSERT_GE(go, 0) << dump();
    const int set = find(lines, 0, [](const Traffic& t) { return t.text.rfind(std::string("setboard ") + SetUpFen, 0) == 0; });
    EXPECT_GE(set, 0) << "the position was not set up with its en passant square\n" << dump();
    ASSERT_GE(await(std::size_t(go), deepThinking), 0) << dump();
    desk.screenshot("1-thinking");
    desk.key(board, "ctrl+m");
    const int moveNow = await(std::size_t(go), sent("first", "?"));
    ASSERT_GE(moveNow, 0) << "Ctrl+M sent no Move Now\n" << dump();
    const int firstMove = await(std::size_t(go), movedBy("first"));
    ASSERT_GT(firstMove, moveNow) << "Drogun had moved before Move Now\n" << dump();
    EXPECT_LE(lines[std::size_t(firstMove)].ms - lines[std::size_t(moveNow)].ms, 2000)
        << "Drogun took more than 2 s to move after Move Now\n" << dump();
    const std::string drogun1 = lines[std::size_t(firstMove)].text.substr(5);
    ASSERT_TRUE(referee::setUp(SetUpFen));
    ASSERT_TRUE(referee::play(drogun1)) << drogun1;

    // 2. A reply Drogun did not ponder on, so that it thinks afresh; while it thinks, Edit
    // Game: xboard says force, and Drogun must stop without a move.
    const std::string pondered = referee::coordinateOf(ponderedReply(lines, std::size_t(firstMove)));
    const std::vector<std::string> replies = movesOtherThan({pondered});
    ASSERT_GE(replies.size(), 3u);
    const std::string reply1 = replies[0];
    const int sent1 = typeMove(reply1, std::size_t(firstMove));
    ASSERT_GE(sent1, 0) << "the typed move " << reply1 << " did not reach Drogun\n" << dump();
    const int thinking2 = await(std::size_t(sent1), thinking);
    ASSERT_GE(thinking2, 0) << dump();
    desk.key(board, "ctrl+e");
    const int force = await(std::size_t(sent1), sent("first", "force"));
    ASSERT_GE(force, 0) << "Ctrl+E sent no force\n" << dump();
    EXPECT_EQ(find(lines, std::size_t(sent1), movedBy("first")), -1)
        << "Drogun moved before Edit Game stopped it: nothing left to retract\n" << dump();
    desk.screenshot("2-edit-game");

    // 3. Backward takes the reply back (undo); another reply; Machine White, and Drogun moves
    // in the position with that reply.
    desk.key(board, "alt+Left");
    const int undo = await(std::size_t(force), sent("first", "undo"));
    ASSERT_GE(undo, 0) << "Backward sent no undo\n" << dump();
    const std::string reply2 = replies[1];
    const int sent2 = typeMove(reply2, std::size_t(undo));
    ASSERT_GE(sent2, 0) << "the typed move " << reply2 << " did not reach Drogun\n" << dump();
    desk.key(board, "ctrl+w");
    const int go3 = await(std::size_t(sent2), sent("first", "go"));
    ASSERT_GE(go3, 0) << "Ctrl+W did not set Drogun going\n" << dump();
    const int thirdMove = await(std::size_t(go3), movedBy("first"), 120s);
    ASSERT_GE(thirdMove, 0) << dump();
    // Drogun said nothing of a move from Edit Game until it was told to go again.
    EXPECT_EQ(find(lines, std::size_t(force), movedBy("first")), thirdMove) << dump();
    const std::string drogun2 = lines[std::size_t(thirdMove)].text.substr(5);
    EXPECT_TRUE(referee::play(reply2));
    EXPECT_TRUE(referee::play(drogun2)) << drogun2 << " is not legal after " << drogun1 << " " << reply2;
    desk.screenshot("3-after-backward");

    // 4. Drogun ponders on the user's time; Retract Move takes back its move and the reply
    // (remove), and it must not move in the position it pondered on.
    const int pondering = await(std::size_t(thirdMove), thinking, 30s);
    EXPECT_GE(pondering, 0) << "Drogun did not ponder after its move\n" << dump();
    desk.key(board, "ctrl+x");
    const int remove = await(std::size_t(thirdMove), sent("first", "remove"));
    ASSERT_GE(remove, 0) << "Ctrl+X sent no remove\n" << dump();
    desk.screenshot("4-retracted");
    ASSERT_TRUE(referee::setUp(SetUpFen));
    ASSERT_TRUE(referee::play(drogun1));
    const std::string reply3 = replies[2];
    const int sent3 = typeMove(reply3, std::size_t(remove));
    ASSERT_GE(sent3, 0) << "the typed move " << reply3 << " did not reach Drogun\n" << dump();
    const int fourthMove = await(std::size_t(sent3), movedBy("first"), 120s);
    ASSERT_GE(fourthMove, 0) << dump();
    EXPECT_EQ(find(lines, std::size_t(remove), movedBy("first")), fourthMove)
        << "Drogun moved between Retract Move and the next reply\n" << dump();
    const std::string drogun3 = lines[std::size_t(fourthMove)].text.substr(5);
    EXPECT_TRUE(referee::play(reply3));
    EXPECT_TRUE(referee::play(drogun3)) << drogun3 << " is not legal after " << drogun1 << " " << reply3;
    desk.screenshot("5-last-move");

    // 5. Exit (Ctrl+Q): xboard saves the game as its board has it.
    desk.key(board, "ctrl+q");
    EXPECT_TRUE(xboard.waitForExit(60s)) << "xboard did not exit on Ctrl+Q";
    xboard.stop();

    const std::string debug = dump();
    expectNoFaults(debug, "first");
    EXPECT_FALSE(std::regex_search(debug, std::regex("Error"))) << debug;

    const std::string pgn = readText(pgnFile);
    EXPECT_TRUE(std::regex_match(pgnTag(pgn, "White"), std::regex("Drogun( .*)?"))) << pgn;
    EXPECT_EQ(pgnTag(pgn, "FEN").rfind(SetUpFen, 0), 0u) << pgn;
    const std::vector<PgnMove> moves = pgnMoves(pgn);
    EXPECT_EQ(replay(pgnTag(pgn, "FEN"), moves), (std::vector<std::string>{drogun1, reply3, drogun3})) << pgn;
    ASSERT_FALSE(moves.empty()) << pgn;
    EXPECT_TRUE(hasScoreAndDepth(moves[0].comment)) << pgn;

    if (HasFailure()) {
        // The screenshots and logs outlive the test's directory for a person to look at.
        const fs::path kept = fs::temp_directory_path() / ("drogun-xboard-window-" + std::to_string(getpid()));
        std::error_code ignored;
        fs::copy(dir.path(), kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
        ADD_FAILURE() << "screenshots, debug log and saved game kept in " << kept;
    }
}
