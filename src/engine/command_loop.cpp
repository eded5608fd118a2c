// The xboard start-up handshake and the command loop.
#include "engine/command_loop.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "board/position.h"
#include "board/zobrist.h"
#include "book/game_setup.h"
#include "engine/analysis.h"
#include "engine/game_moves.h"
#include "engine/takeback.h"
#include "engine/time_control.h"
#include "eval/engine_tables.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"
#include "search/search_thread.h"
#include "search/transposition.h"
#include "testsuite/epd_runner.h"

namespace {

struct Feature {
    const char* name;
    const char* value;
};
// The GUI waits for the features until done=1, which comes after the tables are built.
constexpr Feature features[] = {{"done", "0"}, {"setboard", "1"}};

constexpr const char* BenchmarkFile = "ben.epd";
constexpr unsigned BenchmarkDepth = 9;

std::istream* commandInput = &std::cin;
// A word read ahead that turned out to be the next command.
std::string pendingWord;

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

// Reads a number as scanf's %d would: on failure nothing but blanks is consumed and the
// stream is usable again, so a following command is still read as a command.
bool readNumber(std::istream& input, long long& value) {
    if (input >> value) return true;
    if (!input.eof()) input.clear();
    return false;
}

// The words of the rest of the line.
std::istringstream restOfLine(std::istream& input) {
    std::string line;
    std::getline(input, line);
    return std::istringstream(line);
}

// Words that only accompany the command before them, logged and never carried out: a GUI's
// comment after "result" or the feature name after "accepted" could read as a command.
void LogRestOfLine(std::istream& input) {
    std::istringstream words = restOfLine(input);
    std::string word;
    while (words >> word) logLine("::cmd:: ", word);
}

void ReadTime(std::istream& input) {
    long long ownClock = 0;
    if (!readNumber(input, ownClock)) return;
    SetOwnClock(ownClock);
    // The GUI follows with "otim" and the opponent's clock, which only need consuming. Any
    // other word is the next command.
    std::string next;
    if (!(input >> next)) return;
    if (startsWith(next, "otim")) {
        long long opponentClock = 0;
        readNumber(input, opponentClock);
    } else {
        pendingWord = std::move(next);
    }
}

void ReadLevel(std::istream& input) {
    std::istringstream fields = restOfLine(input);
    std::string moves, base, increment;
    fields >> moves >> base >> increment;
    SetLevelFromFields(moves.c_str(), base.c_str(), increment.c_str());
}

void NewGame() {
    StopEngine();
    SetupPosition(initialFen, true);
    RecordSetup(initialFen, true);
    engineState = WaitingMove;
}

void SetBoard(std::istream& input) {
    StopEngine();
    // The rest of the line, its leading blank and its line end included, whatever its length.
    std::string text;
    std::getline(input, text);
    if (!input.eof()) text += '\n';
    logLine("setboard ", text);
    if (SetupPosition(text.c_str(), true)) {
        RecordSetup(text.c_str(), true);
    } else {
        ForgetGame();
        logLine("-M: tellusererror Illegal position");
    }
}

void Quit() {
    if (Analysing()) LeaveAnalysis();
    endSearchThread();
}

void Test() {
    StopEngine();
    SetupPosition(initialFen, true);
    RecordSetup(initialFen, true);
    SetTestClock();
    StopEngine();
    PlayEngineMove();
}

// "white" and "black" hand the move to a side. An en-passant square left for the other side
// is dropped with its key: taken "en passant" by the wrong side, it would remove that side's
// own pawn, or whatever stands beyond it.
void SetSideToMove(Colour side) {
    StopEngine();
    sideToMove = side;
    const int ep = position.epSquare;
    if (ep != 0 && rowOf(ep) != (side == White ? 2 : 5)) {
        position.hashKey ^= zobristKeys[Empty][ep];
        position.pawnKey ^= zobristKeys[Empty][ep];
        position.epSquare = 0;
        position.gameEpSquare = 0;
        // The ply stack carries the position's key for the repetition test, which must see
        // the same key the table does.
        currentPly->key = position.hashKey;
    }
    RecordPositionEdit();
}

// "undo" takes back one move (xboard sends it in force mode), "remove" the last move of each
// side; either way the engine goes on in the state it was in.
void TakeBackMoves(int count, const char* command) {
    const std::uint32_t state = engineState;
    StopEngine();
    TakeBack(count, command);
    engineState = state;
}

// A move is played only when it is legal in the game position; in force mode the engine
// does not answer it.
void ReceiveMove(const std::string& word, Move move) {
    if (!isLegalMove(move)) {
        std::printf("Illegal move: %s\n", word.c_str());
        logLine("-M: Illegal move: ", word);
        return;
    }
    const bool answer = engineState == WaitingMove;
    CommitGameMove(move);
    RecordGameMove(move);
    if (answer) PlayEngineMove();
}

// In analysis mode the words that change the position stop the search, act as in force mode
// and start the analysis of the new position; "exit" leaves the mode. Nothing else is
// carried out, "quit" apart. False after "quit".
bool DispatchWhileAnalysing(const std::string& word, std::istream& input) {
    const Move move = ParseGameMove(word.c_str());
    if (startsWith(word, "quit")) {
        Quit();
        return false;
    }
    if (word == "exit") {
        LeaveAnalysis();
    } else if (move != NoMove || word == "undo" || startsWith(word, "new") || startsWith(word, "setboard")) {
        PauseAnalysis();
        if (move != NoMove) {
            ReceiveMove(word, move);
        } else if (word == "undo") {
            TakeBack(1, "undo");
        } else if (startsWith(word, "new")) {
            NewGame();
        } else {
            SetBoard(input);
        }
        ResumeAnalysis();
    }
    return true;
}

// Carries out one word; false after "quit".
bool Dispatch(const std::string& word, std::istream& input) {
    if (Analysing()) return DispatchWhileAnalysing(word, input);
    if (startsWith(word, "time")) {
        ReadTime(input);
    } else if (const Move move = ParseGameMove(word.c_str()); move != NoMove) {
        ReceiveMove(word, move);
    } else if (startsWith(word, "go")) {
        StopEngine();
        PlayEngineMove();
    } else if (startsWith(word, "new")) {
        NewGame();
    } else if (startsWith(word, "result")) {
        NewGame();
        LogRestOfLine(input);
    } else if (startsWith(word, "level")) {
        ReadLevel(input);
    } else if (startsWith(word, "force")) {
        StopEngine();
    } else if (startsWith(word, "setboard")) {
        SetBoard(input);
    } else if (startsWith(word, "quit")) {
        Quit();
        return false;
    } else if (startsWith(word, "white")) {
        SetSideToMove(White);
    } else if (startsWith(word, "black")) {
        SetSideToMove(Black);
    } else if (word == "benchmark") {
        RunEpdSuite(BenchmarkFile, BenchmarkDepth, true);
        ForgetGame();
    } else if (word == "test") {
        Test();
    } else if (word == "undo") {
        TakeBackMoves(1, "undo");
    } else if (word == "remove") {
        TakeBackMoves(2, "remove");
    } else if (word == "analyze") {
        EnterAnalysis();
    } else if (word == "accepted" || word == "rejected") {
        LogRestOfLine(input);
    }
    return true;
}

}  // namespace

bool Handshake() {
    std::istream& input = *commandInput;
    lastMoveFromBook = false;
    engineState = WaitingMove;
    // Every protocol line must reach the GUI at once. Input stays buffered: a GUI often
    // writes several lines at once, and the loop takes them in order with blocking reads.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::fflush(nullptr);

    std::string word;
    input >> word;
    if (word.compare(0, 6, "xboard") != 0)
        std::fputs("Engine works only with xboard protocol ver. 2\n", stdout);
    std::fputs("\n", stdout);
    for (const Feature& feature : features) std::printf("feature %s=%s\n", feature.name, feature.value);

    engineState = WaitingMove;
    CreateSignals();
    searchThread = StartSearchThread();
    initEngineTables();
    clearTranspositionTable();
    std::fputs("feature done=1\n", stdout);
    return true;
}

void RunCommands(std::istream& input) {
    commandInput = &input;
    pendingWord.clear();
    Handshake();
    StopEngine();
    engineState = Stopped;
    // A game position from the start, quietly: moves received before "new" are played on it.
    SetupPosition(initialFen, false);
    RecordSetup(initialFen, false);
    // At the end of input the GUI is gone: leave as on "quit" rather than wait forever.
    std::string word;
    while (nextWord(input, word)) {
        logLine("::cmd:: ", word);
        if (!Dispatch(word, input)) return;
    }
    Quit();
}

void CommandLoop() { RunCommands(std::cin); }
