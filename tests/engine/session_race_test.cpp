// Commands fired at the engine with random delays, the way an impatient GUI or a person at one
// fires them: whatever arrives while the engine thinks, ponders or analyses, its game must stay
// the GUI's game. A fixed seed and a bounded count of sequences keep every run alike and short;
// DROGUN_RACE_SEQUENCES sets another count (a long local run). The engine's Log tells in which
// order its command thread took the commands and played its moves; the test replays that order
// on a referee game of its own and checks every engine move against it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_process.h"
#include "support/engine_session.h"
#include "support/referee.h"

namespace {

constexpr int ReplyTimeout = 120;
constexpr std::uint32_t Seed = 20261216;
constexpr int MaxDelayMs = 50;

constexpr const char* InitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Set-up positions without an en-passant square: an opening, a middle game, an ending with
// promotions near, a mate in one for White, a bare-kings draw.
const char* const Positions[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "8/2P3k1/8/8/8/8/5p2/1K6 w - - 0 60",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "8/8/4k3/8/8/3K4/8/8 w - - 0 70",
};

int sequenceCount(int standard) {
    if (const char* count = std::getenv("DROGUN_RACE_SEQUENCES")) return std::atoi(count);
#if defined(__SANITIZE_THREAD__)
    return standard / 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return standard / 3;
#endif
#endif
    return standard;
}

void pause(std::mt19937& random) {
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (MaxDelayMs + 1)));
}

std::string pick(std::mt19937& random, const std::vector<std::string>& choices) {
    return choices[random() % choices.size()];
}

// The game as the GUI believes it, moved on by the commands in the order the engine took them.
struct XboardBelief {
    std::string fen = InitialFen;
    std::vector<std::string> moves;
    char pendingSide = 0;  // 'w' or 'b' from "white"/"black", applied when the game is next used
    bool force = true;
    bool analysing = false;
    bool moveOwed = false;  // a search for the engine's own move may still answer

    void rebuild() const {
        EXPECT_TRUE(referee::setUp(fen.c_str())) << fen;
        for (const std::string& move : moves) EXPECT_TRUE(referee::play(move)) << move;
    }
    // The engine learns of a side asked for when it next uses the game; only asked for (by
    // this test) on a game without moves, whose setup text then names the other side.
    void applyPendingSide() {
        if (pendingSide == 0) return;
        const char side = pendingSide;
        pendingSide = 0;
        rebuild();
        if (referee::sideToMoveLetter()[0] == side) return;
        EXPECT_TRUE(moves.empty());
        const std::size_t blank = fen.find(' ');
        fen[blank + 1] = side;
    }
    void takeBack(std::size_t count) {
        if (moves.size() >= count) moves.resize(moves.size() - count);
    }
    // A move the engine played: only while it owes one, and legal in the game.
    void engineMove(const std::string& move, const std::string& where) {
        EXPECT_TRUE(moveOwed) << "a move the engine did not owe: " << move << where;
        moveOwed = false;
        rebuild();
        EXPECT_TRUE(referee::play(move)) << "the engine played " << move << ", illegal in its game" << where;
        moves.push_back(move);
    }
    // The effect of one command, as the engine took it.
    void command(const std::string& line, const std::string& where) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        const bool isMove = word.size() >= 4 && word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8';
        if (analysing) {
            if (isMove) {
                applyPendingSide();
                rebuild();
                EXPECT_TRUE(referee::play(word)) << word << where;
                moves.push_back(word);
            } else if (word == "undo") {
                takeBack(1);
            } else if (word == "new") {
                *this = XboardBelief{};
                analysing = true;
            } else if (word == "setboard") {
                setBoard(line);
                analysing = true;
            } else if (word == "exit") {
                analysing = false;
                force = true;
            }
            return;
        }
        if (isMove) {
            applyPendingSide();
            rebuild();
            EXPECT_TRUE(referee::play(word)) << word << where;
            moves.push_back(word);
            moveOwed = !force;
        } else if (word == "new") {
            *this = XboardBelief{};
            force = false;
        } else if (word == "setboard") {
            setBoard(line);
        } else if (word == "force") {
            force = true;
            moveOwed = false;
        } else if (word == "white" || word == "black") {
            pendingSide = word[0];
            force = true;
            moveOwed = false;
        } else if (word == "go") {
            applyPendingSide();
            force = false;
            moveOwed = true;
        } else if (word == "undo" || word == "remove") {
            applyPendingSide();
            moveOwed = false;
            takeBack(word == "undo" ? 1 : 2);
        } else if (word == "analyze") {
            applyPendingSide();
            analysing = true;
        }
    }
    void setBoard(const std::string& line) {
        *this = XboardBelief{};
        fen = line.substr(line.find(' ') + 1);
        force = true;
    }
};

// Drives one engine: sends commands, keeps them for the replay, and replays the Log.
class XboardDriver {
public:
    XboardDriver(EngineDirectory& dir, EngineSession& engine) : dir_(dir), engine_(engine) {}

    void send(const std::string& line) {
        sent_.push_back(line);
        engine_.send(line + "\n");
    }

    // Waits until the engine has taken every command sent, then replays the new Log lines.
    // False once the engine is out of step.
    void sync() {
        const std::string ping = "ping " + std::to_string(++pings_);
        send(ping);
        std::string seen;
        const std::optional<std::string> pong = engine_.readUntil("pong " + ping.substr(5), ReplyTimeout, &seen);
        ASSERT_TRUE(pong.has_value()) << "no pong; the engine said:\n" << seen;
        EXPECT_EQ(seen.find("Illegal move"), std::string::npos) << seen << context();
        EXPECT_EQ(seen.find("Error"), std::string::npos) << seen << context();
        replay();
    }

    const XboardBelief& belief() const { return belief_; }
    int mistakes() const { return ::testing::Test::HasFailure() ? 1 : 0; }

private:
    std::string context() const {
        std::string text = "\nlast commands:";
        for (std::size_t i = sent_.size() > 12 ? sent_.size() - 12 : 0; i < sent_.size(); ++i) text += " | " + sent_[i];
        return text;
    }

    void replay() {
        std::ifstream log(dir_.path() / "Drogun.log");
        log.seekg(logOffset_);
        std::string line;
        while (std::getline(log, line)) {
            if (log.eof()) break;  // a line still being written
            logOffset_ = log.tellg();
            if (line.rfind("::cmd:: ", 0) == 0) {
                if (taken_ >= sent_.size()) {
                    ADD_FAILURE() << "the Log has a command not sent: " << line;
                    continue;
                }
                const std::string& command = sent_[taken_++];
                EXPECT_EQ(line.substr(8), command.substr(0, command.find(' '))) << context();
                belief_.command(command, context());
            } else if (line.rfind("move ", 0) == 0) {
                belief_.engineMove(line.substr(5, line.find('\t') - 5), context());
            } else if (line.rfind("-M: move(book): ", 0) == 0) {
                belief_.engineMove(line.substr(16), context());
            }
        }
    }

    EngineDirectory& dir_;
    EngineSession& engine_;
    std::vector<std::string> sent_;
    std::size_t taken_ = 0;
    std::streamoff logOffset_ = 0;
    int pings_ = 0;
    XboardBelief belief_;
};

// One sequence: a few commands with random delays between them. Only the first may be a move
// of the GUI's or "go": only then does the test know the game for certain (no own search runs
// after a sync; a pondering or an analysis may).
void xboardSequence(XboardDriver& driver, std::mt19937& random) {
    const XboardBelief& belief = driver.belief();
    XboardBelief now = belief;
    now.applyPendingSide();
    now.rebuild();
    const std::vector<std::string> legal = referee::legalMoves();
    std::vector<std::string> first = {"go", "undo", "remove", "new", "force", "hard", "easy", "post",
                                      "?", "analyze", "exit", "."};
    first.push_back("setboard " + std::string(Positions[random() % std::size(Positions)]));
    if (belief.moves.empty() && !belief.analysing) {
        first.push_back("white");
        first.push_back("black");
    }
    if (!legal.empty()) {
        // Moves are what a GUI sends most.
        for (int i = 0; i < 6; ++i) first.push_back(pick(random, legal));
    }
    if (belief.analysing) first = {"exit", "undo", "new", ".", legal.empty() ? "undo" : pick(random, legal)};
    // "draw" and "bk" wait for the engine's own move, and hold none of the others behind them.
    const std::vector<std::string> later = {"?", "ping 0", "undo", "remove", "force", "new", "hard", "easy",
                                            "time 500", "post", "nopost", "st 0.05", "draw", "bk"};
    const std::string opening = pick(random, first);
    driver.send(opening);
    // An analysis carries out no clock command: its number would read as a command of its own.
    const bool analysing = (belief.analysing && opening != "exit") || opening == "analyze";
    const int more = int(random() % 4);
    for (int i = 0; i < more; ++i) {
        pause(random);
        std::string command = pick(random, later);
        if (analysing && (command == "time 500" || command == "st 0.05")) command = "ping 0";
        driver.send(command);
    }
    pause(random);
    driver.sync();
}

TEST(SessionRace, XboardGameStaysTheGuisWhateverTheTiming) {
    std::mt19937 random(Seed);
    const int sequences = sequenceCount(300);
    const auto started = std::chrono::steady_clock::now();
    for (int done = 0; done < sequences && !::testing::Test::HasFailure();) {
        // A fresh engine now and then, so that a game's start is raced too.
        EngineDirectory dir;
        EngineSession engine(dir);
        // Every word after the first is in the Log, where the replay expects only the test's own.
        engine.send("xboard\n");
        ASSERT_TRUE(engine.readUntil("feature done=1", ReplyTimeout));
        XboardDriver driver(dir, engine);
        driver.send("new");
        driver.send(random() % 2 ? "st 0.03" : "sd 3");
        driver.send("hard");
        driver.sync();
        for (int i = 0; i < 100 && done < sequences && !::testing::Test::HasFailure(); ++i, ++done)
            xboardSequence(driver, random);
        engine.send("quit\n");
        EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
        EXPECT_EQ(engine.errors(), "");
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    std::printf("%d xboard sequences in %lld s\n", sequences, static_cast<long long>(seconds.count()));
}

// UCI: every "go" gets exactly one "bestmove", legal in the position it was for, whatever
// comes while it searches or ponders ("stop", "ponderhit", "isready", another "position" or
// "go").
TEST(SessionRace, UciAnswersEveryGoOnceAndLegally) {
    std::mt19937 random(Seed + 1);
    const int sequences = sequenceCount(300);
    EngineDirectory dir;
    EngineSession engine(dir, {"--uci"});
    engine.send("uci\nisready\n");
    ASSERT_TRUE(engine.readUntil("readyok", ReplyTimeout));
    // The positions of the "go" commands not yet answered, in order.
    std::vector<std::pair<std::string, std::vector<std::string>>> owed;
    std::string fen = InitialFen;
    std::vector<std::string> moves;
    std::string lastSent;
    auto positionText = [&] {
        std::string text = fen == InitialFen ? "position startpos" : "position fen " + fen;
        if (!moves.empty()) text += " moves";
        for (const std::string& move : moves) text += " " + move;
        return text;
    };
    auto answered = [&](const std::string& line) {
        ASSERT_FALSE(owed.empty()) << "a bestmove without a go: " << line << " after " << lastSent;
        const auto [goFen, goMoves] = owed.front();
        owed.erase(owed.begin());
        std::istringstream words(line);
        std::string bestmove, move, ponderWord, ponder;
        words >> bestmove >> move >> ponderWord >> ponder;
        ASSERT_TRUE(referee::setUp(goFen.c_str()));
        for (const std::string& played : goMoves) ASSERT_TRUE(referee::play(played));
        if (move == "0000") {
            EXPECT_TRUE(referee::legalMoves().empty()) << line;
            return;
        }
        EXPECT_TRUE(referee::play(move)) << line << " after " << lastSent;
        if (!ponder.empty()) {
            EXPECT_TRUE(referee::play(ponder)) << line;
        }
    };
    for (int done = 0; done < sequences && !::testing::Test::HasFailure(); ++done) {
        // A new position now and then: a set-up one, or the game moved on by a legal move.
        if (random() % 3 == 0) {
            fen = random() % 2 ? InitialFen : Positions[random() % std::size(Positions)];
            moves.clear();
        } else {
            ASSERT_TRUE(referee::setUp(fen.c_str()));
            for (const std::string& move : moves) ASSERT_TRUE(referee::play(move));
            const std::vector<std::string> legal = referee::legalMoves();
            if (!legal.empty() && moves.size() < 40) moves.push_back(pick(random, legal));
        }
        lastSent = positionText();
        engine.send(lastSent + "\n");
        const std::vector<std::string> goes = {"go movetime 30", "go depth 3", "go infinite", "go ponder wtime 500 btime 500",
                                               "go wtime 300 btime 300", "go ponder movetime 40"};
        const int searches = 1 + int(random() % 2);
        for (int s = 0; s < searches; ++s) {
            lastSent = pick(random, goes);
            engine.send(lastSent + "\n");
            owed.emplace_back(fen, moves);
            pause(random);
            const std::vector<std::string> during = {"stop", "ponderhit", "isready", "stop", "ponderhit"};
            const int more = int(random() % 3);
            for (int i = 0; i < more; ++i) {
                lastSent = pick(random, during);
                engine.send(lastSent + "\n");
                pause(random);
            }
        }
        // "stop" ends whatever runs, and "isready" comes after its answer.
        engine.send("stop\nisready\n");
        for (;;) {
            const std::optional<std::string> line = engine.readLine(ReplyTimeout);
            ASSERT_TRUE(line.has_value()) << "the engine went silent after " << lastSent;
            if (line->rfind("bestmove ", 0) == 0) answered(*line);
            if (*line == "readyok" && owed.empty()) break;
            EXPECT_EQ(line->find("illegal"), std::string::npos) << *line;
        }
    }
    engine.send("quit\n");
    EXPECT_EQ(engine.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(engine.errors(), "");
}

}  // namespace
