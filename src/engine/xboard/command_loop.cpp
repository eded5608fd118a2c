// The xboard start-up handshake and the command loop.
#include "engine/xboard/command_loop.h"

#include <algorithm>
#include <csignal>
#include <deque>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/session/dev_commands.h"
#include "engine/session/door_input.h"
#include "engine/session/game_session.h"
#include "engine/session/session_queue.h"
#include "engine/session/version.h"
#include "engine/xboard/analysis.h"
#include "engine/xboard/edit_mode.h"
#include "engine/xboard/engine_move.h"
#include "engine/xboard/move_word.h"
#include "engine/xboard/root_moves.h"
#include "engine/xboard/xboard_clock.h"
#include "engine/xboard/xboard_options.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"

namespace {

constexpr const char* BenchmarkFile = "ben.epd";
constexpr unsigned BenchmarkDepth = 9;

// A word read ahead that turned out to be the next command.
std::string pendingWord;

// Force mode: received moves are only played. "new", "go" and the engine's own moves leave it.
bool forceMode = true;
// The side a "white" or "black" asked to move, not yet applied: xboard sends both in turn
// around a "go" when the engine plays Black from a set-up position, and a pair that ends where
// it started must change nothing (see applyRequestedSide).
std::optional<Colour> requestedSide;

// Lines that wait for the engine's own move, in the order they came: carried out once it is
// played, while the words after them that need no wait are carried out as they come.
std::deque<std::string> heldLines;

// The word and the rest of its line, kept to be carried out after the move.
void holdLine(const std::string& word, std::istream& input) {
    std::string rest;
    std::getline(input, rest);
    heldLines.push_back(word + rest + '\n');
}

// The engine is thinking on its own move, not on the opponent's time nor analysing.
bool thinkingOnOwnMove() { return gameSession.Searching() && !gameSession.Pondering(); }
bool ownMoveAnswered() { return !thinkingOnOwnMove(); }

bool startsWith(const std::string& word, const char* command) {
    return word.compare(0, std::strlen(command), command) == 0;
}

bool nextWord(std::istream& input, std::string& word) {
    if (!pendingWord.empty()) {
        word = std::move(pendingWord);
        pendingWord.clear();
        return true;
    }
    return bool(input >> word);
}

// The rest of the command's line, without its line end.
std::string restOfLine(std::istream& input) {
    std::string line;
    std::getline(input, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A command whose numbers do not read is answered and changes nothing.
void ReportBadNumber(const std::string& command, const std::string& rest) {
    const std::string line = Quoted(command + rest, QuotedLineLimit);
    std::printf("Error (bad number): %s\n", line.c_str());
    logLine("-M: Error (bad number): ", line);
}

// The command's fields, when there are `count` of them and each reads as `valid` says.
bool readFields(const std::string& command, const std::string& rest, std::vector<std::string>& fields,
                std::size_t count, bool (*const valid[])(const std::string&)) {
    fields = WordsOf(rest);
    bool readable = fields.size() == count;
    for (std::size_t i = 0; readable && i < count; ++i) readable = valid[i](fields[i]);
    if (!readable) ReportBadNumber(command, rest);
    return readable;
}

// A whole number of a command's single field, saturated far beyond any use.
long long fieldValue(const std::string& field) { return ReadNumber(field, NumberTail::Any).value_or(0); }

bool readOneField(const std::string& command, std::istream& input, bool (*valid)(const std::string&),
                  std::string& field) {
    std::vector<std::string> fields;
    bool (*const checks[])(const std::string&) = {valid};
    if (!readFields(command, restOfLine(input), fields, 1, checks)) return false;
    field = fields[0];
    return true;
}

// Words that only accompany the command before them, logged and never carried out: a GUI's
// comment after "result" or the feature name after "accepted" could read as a command.
void LogRestOfLine(std::istream& input) {
    for (const std::string& word : WordsOf(restOfLine(input))) logLine("::cmd:: ", word);
}

// "otim": the opponent's clock only needs reading.
void ReadOpponentClock(const std::string& command, std::istream& input) {
    std::string clock;
    readOneField(command, input, IsClockText, clock);
}

void ReadTime(const std::string& command, std::istream& input) {
    const std::string rest = restOfLine(input);
    const std::vector<std::string> fields = WordsOf(rest);
    // The opponent's clock ("otim N") comes on a line of its own or after the own clock.
    const bool ownClockRead = !fields.empty() && IsClockText(fields[0]);
    const bool withOpponent = fields.size() == 3 && startsWith(fields[1], "otim") && IsClockText(fields[2]);
    if (!ownClockRead || (fields.size() != 1 && !withOpponent)) {
        ReportBadNumber(command, rest);
        return;
    }
    SetOwnClock(fieldValue(fields[0]));
    if (withOpponent) return;
    // The GUI follows with "otim" and the opponent's clock. Any other word is the next command.
    std::string next;
    if (!(input >> next)) return;
    if (startsWith(next, "otim")) {
        ReadOpponentClock(next, input);
    } else {
        pendingWord = std::move(next);
    }
}

void ReadLevel(const std::string& command, std::istream& input) {
    std::vector<std::string> fields;
    bool (*const checks[])(const std::string&) = {IsCountText, IsBaseText, IsSecondsText};
    if (readFields(command, restOfLine(input), fields, 3, checks))
        SetLevelFromFields(fields[0].c_str(), fields[1].c_str(), fields[2].c_str());
}

void ReadFixedTime(const std::string& command, std::istream& input) {
    std::string seconds;
    if (readOneField(command, input, IsSecondsText, seconds)) SetFixedTime(seconds.c_str());
}

void ReadDepthLimit(const std::string& command, std::istream& input) {
    std::string depth;
    if (readOneField(command, input, IsCountText, depth)) SetDepthLimit(fieldValue(depth));
}

void ReadNodeRate(const std::string& command, std::istream& input) {
    std::string rate;
    if (readOneField(command, input, IsCountText, rate)) nodeRate = std::uint64_t(std::max<long long>(0, fieldValue(rate)));
}

// "memory N": the megabytes the tables may take. The transposition table takes the largest
// power of two within N (1 at least); the pawn cache's fixed 2 MB are left out of the sum, so
// that xboard's usual "memory 64" keeps the table at its own 64 MB rather than halving it. No
// search runs when a command reaches here; the table is empty after it, the book too until the
// next setup ("memory" comes just before "new").
void ReadMemory(const std::string& command, std::istream& input) {
    std::string field;
    if (!readOneField(command, input, IsCountText, field)) return;
    const long long total = fieldValue(field);
    const int megabytes = ResizeTable(int(std::clamp<long long>(total, SmallestTableSize, LargestTableSize)));
    logLine("-M: memory ", total, " MB: transposition table ", megabytes, " MB");
}

void tellIllegalPosition() { std::fputs("tellusererror Illegal position\n", stdout); }

void tellBookError() { std::fputs("tellusererror BOOK ERROR!\n", stdout); }

// A rejected setup leaves no position: the commands that need one say so until the next.
constexpr SetupReplies xboardSetupReplies = {tellIllegalPosition, tellBookError, false};

void SetUp(const char* text) {
    requestedSide.reset();
    gameSession.SetUp(text, xboardSetupReplies);
}

void NewGame() {
    SetUp(initialFen);
    nodeRate = 0;
    StartNewGameClock();
    forceMode = false;
}

void SetBoard(std::istream& input) {
    // The rest of the line, its leading blank and its line end included, whatever its length.
    std::string text;
    std::getline(input, text);
    if (!input.eof()) text += '\n';
    logLine("setboard ", text);
    SetUp(text.c_str());
    forceMode = true;
}

void Quit() { gameSession.Quit(); }

// "edit" ... ".": the men are set up one by one from the position as it stands (an empty board
// when there is none), the side to move kept. Another command before the "." ends the mode
// without it.
void EditPosition(std::istream& input) {
    char fen[FenTextSize] = {};
    if (gameSession.PositionPlayable()) WriteFen(fen);
    EditedBoard board(fen);
    const Colour side = requestedSide.value_or(gameSession.SideToMove());
    std::string word;
    while (nextWord(input, word)) {
        logLine("::cmd:: ", word);
        if (word == ".") break;
        if (startsWith(word, "quit")) {
            pendingWord = std::move(word);
            return;
        }
        if (!board.Apply(word)) {
            const std::string quoted = Quoted(word, QuotedWordLimit);
            std::printf("Error (not an edit command): %s\n", quoted.c_str());
            logLine("-M: not an edit command: ", quoted);
        }
    }
    const std::string edited = board.Fen(side, gameSession.FullmoveNumber());
    logLine("-M: edited position ", edited);
    SetUp(edited.c_str());
    forceMode = true;
}

// "ping N" is answered "pong N". The number is read from the ping's own line only: a bare
// "ping" must not take the next command for its number.
void AnswerPing(std::istream& input) {
    const std::vector<std::string> fields = WordsOf(restOfLine(input));
    if (fields.empty()) {
        std::fputs("Error (ping needs a number): ping\n", stdout);
        logLine("-M: ping without a number");
        return;
    }
    std::printf("pong %s\n", fields[0].c_str());
}

// The engine plays standard chess alone; it says so in its features, and a GUI that asks for
// another variant all the same is told it cannot have it rather than get normal chess.
void ReadVariant(std::istream& input) {
    const std::vector<std::string> fields = WordsOf(restOfLine(input));
    const std::string name = fields.empty() ? std::string() : fields[0];
    if (name == "normal") return;
    const std::string quoted = Quoted(name, QuotedWordLimit);
    std::printf("Error (unsupported variant): variant%s%s\n", quoted.empty() ? "" : " ", quoted.c_str());
    logLine("-M: unsupported variant ", quoted);
}

void Test() {
    SetUp(initialFen);
    SetTestClock();
    forceMode = false;
    PlayEngineMove();
}

// "white" and "black" only name a side here; the position learns of it when it is next
// used. A side that is already to move changes nothing, so xboard's "white" ... "black" around
// a "go" for Black keeps the game, its en-passant square and its takeback record whole. A side
// that does change is an edit of the position: the game goes on from it as it now stands, and
// nothing before it can be taken back (the GUI, which made the edit, cannot either).
void applyRequestedSide() {
    if (!requestedSide) return;
    const Colour side = *requestedSide;
    requestedSide.reset();
    gameSession.SetSideToMove(side);
}

void RequestSide(Colour side) {
    requestedSide = side;
    forceMode = true;
}

// Until a position is set up (after a rejected "setboard"), commands that need one say so.
bool needsPosition(const std::string& word) {
    if (gameSession.PositionPlayable()) return true;
    std::printf("Error (no position; set one up first): %s\n", word.c_str());
    logLine("-M: no position for ", word);
    return false;
}

// The developer's "d", "eval" and "perft N", on the game position as it stands (a GUI sends
// none of them; a person at the console does).
void RunDeveloperCommand(const std::string& word, std::istream& input) {
    const std::vector<std::string> fields = WordsOf(restOfLine(input));
    if (!needsPosition(word)) return;
    std::vector<std::string> lines;
    if (word == "d") {
        lines = BoardLines();
    } else if (word == "eval") {
        lines = EvalLines();
    } else {
        lines = PerftLines(fields.empty() ? 0 : int(ReadNumber(fields[0]).value_or(0)));
    }
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    std::fputs(text.c_str(), stdout);
}

// "undo" takes back one move (xboard sends it in force mode), "remove" the last move of each
// side; either way the engine goes on in the mode it was in.
void TakeBackMoves(int count, const char* command) {
    applyRequestedSide();
    gameSession.TakeBack(count, command);
}

void ReportIllegalMove(const std::string& word) {
    const std::string quoted = Quoted(word, QuotedWordLimit);
    std::printf("Illegal move: %s\n", quoted.c_str());
    logLine("-M: Illegal move: ", quoted);
}

// A word shaped like a move is played only when it is exactly a legal move of the game
// position; in force mode the engine does not answer it.
void ReceiveMove(const std::string& word) {
    applyRequestedSide();
    if (!needsPosition(word)) return;
    const Move move = ParseGameMoveWord(word);
    if (move == NoMove || !gameSession.PlayMove(move)) {
        ReportIllegalMove(word);
        return;
    }
    if (!forceMode) PlayEngineMove();
}

void Go() {
    applyRequestedSide();
    forceMode = false;
    if (needsPosition("go")) PlayEngineMove();
}

// Commands of xboard's that the engine has no use for, whose arguments are only logged: a
// feature's name, a player's name or a rating could read as a move or a command.
bool takesArguments(const std::string& word) {
    for (const char* command : {"accepted", "rejected", "name", "rating", "ics", "cores", "egtpath",
                                "protover", "setscore", "xboard", "random", "computer", "draw",
                                "bk", "pause", "resume", "playother", "lift", "put",
                                "hover", "usermove"})
        if (word == command) return true;
    return false;
}

// The commands an analysis leaves alone are still commands: they are not answered as unknown.
bool knownCommand(const std::string& word) {
    for (const char* prefix : {"time", "go", "new", "result", "level", "force", "setboard", "quit", "white", "black"})
        if (startsWith(word, prefix)) return true;
    for (const char* command : {"ping", "post", "nopost", "hard", "easy", "otim", "st", "sd", "memory", "nps", "?",
                                "benchmark", "test", "undo", "remove", "analyze", "variant", "edit", "exit", ".",
                                "d", "eval", "perft", "option", "exclude", "include", "hint"})
        if (word == command) return true;
    return takesArguments(word);
}

// A first word the engine does not know is answered as the protocol asks, and nothing else on
// its line is carried out: its arguments could read as a move ("exclude d2d4").
void RejectUnknownCommand(const std::string& word, std::istream& input) {
    LogRestOfLine(input);
    const std::string quoted = Quoted(word, QuotedWordLimit);
    std::printf("Error (unknown command): %s\n", quoted.c_str());
    logLine("-M: Error (unknown command): ", quoted);
}

// A line the analysis does not act on: nothing on it is read as a move.
void IgnoreWhileAnalysing(const std::string& word, std::istream& input) {
    if (knownCommand(word)) {
        LogRestOfLine(input);
    } else {
        RejectUnknownCommand(word, input);
    }
}

// In analysis mode the words that change the position stop the search, act as in force mode
// and start the analysis of the new position; "exit" leaves the mode, "." asks how far the
// search has come. Nothing else is carried out, "quit" and "ping" apart. False after "quit".
bool DispatchWhileAnalysing(const std::string& word, std::istream& input) {
    const bool move = ShapedLikeMove(word);
    if (startsWith(word, "quit")) {
        LeaveAnalysis();
        Quit();
        return false;
    }
    if (word == "exit") {
        LeaveAnalysis();
        forceMode = true;
    } else if (word == ".") {
        PrintAnalysisStatus();
    } else if (word == "ping") {
        AnswerPing(input);
    } else if (word == "exclude" || word == "include" || word == "option") {
        // The analysis starts again with the new root moves or setting.
        PauseAnalysis();
        if (word == "option") {
            ReadOption(input);
        } else {
            ReadExclusion(word, input);
        }
        ResumeAnalysis();
    } else if (move && !IsCoordinateText(word)) {
        // No move of any position: the analysis goes on.
        ReportIllegalMove(word);
    } else if (move || word == "undo" || startsWith(word, "new") || startsWith(word, "setboard")) {
        PauseAnalysis();
        if (move) {
            forceMode = true;
            ReceiveMove(word);
        } else if (word == "undo") {
            gameSession.TakeBack(1, "undo");
        } else if (startsWith(word, "new")) {
            NewGame();
        } else {
            SetBoard(input);
        }
        forceMode = true;
        ResumeAnalysis();
    } else {
        IgnoreWhileAnalysing(word, input);
    }
    return true;
}

// Words carried out at once while the engine thinks, on its own move or on the opponent's
// time, since they change nothing it thinks about. The reply a pondering expected turns it
// into the engine's own search. Anything else stops the search first (no move is printed for
// it, and a pondering's expected reply is taken back) or waits for its move.
bool DispatchWhileThinking(const std::string& word, std::istream& input, bool& handled) {
    handled = true;
    const bool pondering = gameSession.Pondering();
    if (word == "?") {
        // Only the engine's own move can be asked for; a pondering has none to give. A move
        // asked for is a move like any other: the pondering after it starts as after any.
        if (!pondering) {
            gameSession.MoveNow();
            gameSession.WaitForMove(false);
        }
    } else if (startsWith(word, "quit")) {
        Quit();
        return false;
    } else if (ShapedLikeMove(word) && pondering && !IsCoordinateText(word)) {
        // No move of any position: the pondering goes on.
        ReportIllegalMove(word);
    } else if (ShapedLikeMove(word) && pondering) {
        const ClockReport clock = XboardClockReport(gameSession.FullmoveNumber());
        if (gameSession.PonderHit(word.c_str(), &clock)) return true;
        // Not the expected reply: the pondering ends, its reply is taken back, and the move
        // is played as it came.
        gameSession.Cancel();
        handled = false;
    } else if (startsWith(word, "force") || startsWith(word, "new") || startsWith(word, "setboard") ||
               word == "undo" || word == "remove" || startsWith(word, "result") ||
               startsWith(word, "white") || startsWith(word, "black") || word == "edit" ||
               (word == "easy" && pondering)) {
        // These change the game: the search ends without a move. Words held back for the move
        // came before them and are carried out first.
        gameSession.Cancel();
        if (!heldLines.empty()) {
            holdLine(word, input);
        } else {
            handled = false;
        }
    } else if (startsWith(word, "time")) {
        ReadTime(word, input);
    } else if (word == "otim") {
        ReadOpponentClock(word, input);
    } else if (word == "hint" && pondering) {
        AnswerHint();
    } else if (word == "easy") {
        // Not pondering yet: none may start after the move.
        gameSession.RefusePondering();
        handled = false;
    } else if (word == "post" || word == "nopost" || word == "hard" || word == "accepted" ||
               word == "rejected" || word == "computer" || (word == "ping" && pondering)) {
        handled = false;
    } else if (pondering) {
        // A pondering would never end by itself: it ends here, and the word is carried out.
        gameSession.WaitForMove();
        handled = false;
    } else {
        // On the engine's own move the rest waits for the move, "ping" too: a GUI that pings to
        // know the engine has caught up must not hear so before the move. No pondering starts
        // after the move then, as the words held back need the engine idle; after a "ping"
        // alone it may (a ping while pondering is answered at once).
        if (word != "ping") gameSession.RefusePondering();
        holdLine(word, input);
    }
    return true;
}

// Carries out one word; false after "quit".
bool Dispatch(const std::string& word, std::istream& input) {
    if (Analysing()) return DispatchWhileAnalysing(word, input);
    if (gameSession.Searching()) {
        bool handled = false;
        if (!DispatchWhileThinking(word, input, handled)) return false;
        if (handled) return true;
    }
    if (startsWith(word, "time")) {
        ReadTime(word, input);
    } else if (ShapedLikeMove(word)) {
        // Only a word of a move's shape is parsed as one: "new" or "quit" never reads the game.
        ReceiveMove(word);
    } else if (startsWith(word, "go")) {
        Go();
    } else if (startsWith(word, "new")) {
        NewGame();
    } else if (startsWith(word, "result")) {
        // The GUI tells how the game ended; the game stays, for takebacks, until "new".
        forceMode = true;
        LogRestOfLine(input);
    } else if (startsWith(word, "level")) {
        ReadLevel(word, input);
    } else if (startsWith(word, "force")) {
        forceMode = true;
    } else if (startsWith(word, "setboard")) {
        SetBoard(input);
    } else if (startsWith(word, "quit")) {
        Quit();
        return false;
    } else if (startsWith(word, "white")) {
        RequestSide(White);
    } else if (startsWith(word, "black")) {
        RequestSide(Black);
    } else if (word == "ping") {
        AnswerPing(input);
    } else if (word == "post") {
        postThinking = true;
    } else if (word == "nopost") {
        postThinking = false;
    } else if (word == "hard") {
        gameSession.SetPonderAfterMove(true);
    } else if (word == "easy") {
        gameSession.SetPonderAfterMove(false);
    } else if (word == "otim") {
        ReadOpponentClock(word, input);
    } else if (word == "st") {
        ReadFixedTime(word, input);
    } else if (word == "sd") {
        ReadDepthLimit(word, input);
    } else if (word == "memory") {
        ReadMemory(word, input);
    } else if (word == "nps") {
        ReadNodeRate(word, input);
    } else if (word == "?") {
        // Nothing to move now: the engine is not thinking.
    } else if (word == "benchmark") {
        gameSession.RunTestSuite(BenchmarkFile, BenchmarkDepth);
        forceMode = true;
    } else if (word == "test") {
        Test();
    } else if (word == "undo") {
        TakeBackMoves(1, "undo");
    } else if (word == "remove") {
        TakeBackMoves(2, "remove");
    } else if (word == "analyze") {
        applyRequestedSide();
        EnterAnalysis();
    } else if (word == "variant") {
        ReadVariant(input);
    } else if (word == "edit") {
        EditPosition(input);
    } else if (word == "d" || word == "eval" || word == "perft") {
        RunDeveloperCommand(word, input);
    } else if (word == "option") {
        ReadOption(input);
    } else if (word == "exclude" || word == "include") {
        ReadExclusion(word, input);
    } else if (word == "hint") {
        AnswerHint();
    } else if (knownCommand(word)) {
        LogRestOfLine(input);
    } else {
        RejectUnknownCommand(word, input);
    }
    return true;
}

// The lines held back for the engine's move, in order; false after "quit". A line that must
// wait again (a search started by one before it) is held again, behind those still waiting.
bool carryOutHeldLines() {
    std::deque<std::string> lines;
    lines.swap(heldLines);
    for (const std::string& line : lines) {
        std::istringstream text(line);
        std::string word;
        if (!(text >> word)) continue;
        if (!Dispatch(word, text)) return false;
    }
    return true;
}

}  // namespace

namespace {

// The GUI's first word, for the greeting.
std::string greetedWith;

// The GUI waits for the features until done=1, which comes after the tables are built. The
// engine answers ping while it thinks, so xboard can tell a move meant for a game that has
// moved on; SIGINT is ignored (the engine reads commands while it thinks), and so is SIGTERM
// (see Handshake). The GUI sets the tables' size with "memory".
void announceFeatures() {
    if (greetedWith.compare(0, 6, "xboard") != 0)
        std::fputs("Engine works only with xboard protocol ver. 2\n", stdout);
    std::printf("\nfeature done=0\nfeature setboard=1\nfeature ping=1\nfeature analyze=1\n"
                "feature sigint=0\nfeature sigterm=0\nfeature memory=1\nfeature nps=1\nfeature variants=\"normal\"\n"
                "feature myname=\"Drogun %s\"\n",
                drogunVersion);
    PrintExcludeFeature();
    PrintOptionFeatures();
}

}  // namespace

bool Handshake(const std::string& word) {
    greetedWith = word;
    // xboard ends an engine with "quit" and, unless told otherwise (feature sigterm=0), a
    // SIGTERM right after it, which kills a thinking engine before it has read the word: the
    // Log would miss it. "quit" is carried out at once in every state, so the signal is not
    // needed.
    std::signal(SIGTERM, SIG_IGN);
    gameSession.Start(xboardDoor, announceFeatures);
    std::fputs("feature done=1\n", stdout);
    return true;
}

void RunCommands(std::istream& input) {
    std::string first;
    input >> first;
    RunCommands(input, first);
}

void RunCommands(std::istream& source, const std::string& firstWord) {
    pendingWord.clear();
    forceMode = true;
    requestedSide.reset();
    postThinking = false;
    nodeRate = 0;
    Handshake(firstWord);
    heldLines.clear();
    SessionInput input(source, ApplySearchEvent);
    std::string word;
    for (;;) {
        if (!heldLines.empty() && pendingWord.empty()) {
            if (ownMoveAnswered()) {
                if (!carryOutHeldLines()) return;
                continue;
            }
            // Read on while the move is awaited; its answer ends the wait.
            if (!input.LineBefore(ownMoveAnswered)) continue;
        }
        if (!nextWord(input, word)) break;
        logLine("::cmd:: ", word);
        if (!Dispatch(word, input)) return;
    }
    // At the end of input the GUI is gone: the move being thought about is still given (an
    // analysis or a pondering has none to give), and what waited for it is carried out; then
    // the engine leaves as on "quit" rather than wait forever.
    if (Analysing()) LeaveAnalysis();
    gameSession.WaitForMove(!heldLines.empty());
    if (!carryOutHeldLines()) return;
    if (Analysing()) LeaveAnalysis();
    gameSession.WaitForMove();
    Quit();
}
