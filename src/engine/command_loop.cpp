// The xboard start-up handshake and the command loop.
#include "engine/command_loop.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "board/attack_tables.h"
#include "board/position.h"
#include "engine/game_moves.h"
#include "engine/log.h"
#include "engine/search_thread.h"
#include "engine/time_control.h"
#include "notation/move_text.h"
#include "notation/setup.h"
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
// "test" thinks as if the clock held this many centiseconds: practically without limit.
constexpr std::uint32_t TestClockCentiseconds = 4123456689u;
// Releases the worker after a stop; any depth of 63 or more would do.
constexpr std::uint8_t ReleaseDepth = 64;

std::istream* commandInput = &std::cin;

bool startsWith(const std::string& word, const char* command) {
    return word.compare(0, std::strlen(command), command) == 0;
}

// Reads a number as scanf's %d would: on failure nothing but blanks is consumed and the
// stream is usable again, so a following command is still read as a command.
bool readNumber(std::istream& input, int& value) {
    if (input >> value) return true;
    if (!input.eof()) input.clear();
    return false;
}

void ReadTime(std::istream& input) {
    int ownClock = 0, opponentClock = 0;
    std::string otim;
    if (!readNumber(input, ownClock)) return;
    SetOwnClock(ownClock);
    // The word (otim) and the opponent's clock only need consuming.
    if (input >> otim) readNumber(input, opponentClock);
}

void ReadLevel(std::istream& input) {
    int moves = 0, baseMinutes = 0, incrementSeconds = 0;
    if (!readNumber(input, moves)) return;
    if (readNumber(input, baseMinutes)) readNumber(input, incrementSeconds);
    SetLevel(moves, incrementSeconds);
}

void NewGame() {
    StopEngine();
    SetupPosition(initialFen, true);
    engineState = WaitingMove;
}

void SetBoard(std::istream& input) {
    StopEngine();
    // The rest of the line, its leading blank and its line end included, whatever its length.
    std::string text;
    std::getline(input, text);
    if (!input.eof()) text += '\n';
    logLine("setboard ", text);
    if (!SetupPosition(text.c_str(), true)) logLine("-M: tellusererror Illegal position");
}

void Quit() {
    StopEngine();
    engineState = Quitting;
    StartEngine(ReleaseDepth);
    joinThread(searchThread);
}

void Test() {
    StopEngine();
    SetupPosition(initialFen, true);
    moveTime = incrementMs + 10 * (TestClockCentiseconds / movesPerControl);
    StopEngine();
    PlayEngineMove();
}

// Carries out one word; false after "quit".
bool Dispatch(const std::string& word, std::istream& input) {
    if (startsWith(word, "time")) {
        ReadTime(input);
    } else if (const Move move = ParseGameMove(word.c_str()); move != NoMove) {
        const bool answer = engineState == WaitingMove;
        CommitGameMove(move);
        if (answer) PlayEngineMove();
    } else if (startsWith(word, "go")) {
        StopEngine();
        PlayEngineMove();
    } else if (startsWith(word, "new") || startsWith(word, "result")) {
        NewGame();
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
        StopEngine();
        sideToMove = White;
    } else if (startsWith(word, "black")) {
        StopEngine();
        sideToMove = Black;
    } else if (word == "benchmark") {
        RunEpdSuite(BenchmarkFile, BenchmarkDepth, true);
    } else if (word == "test") {
        Test();
    }
    return true;
}

}  // namespace

bool Handshake() {
    std::istream& input = *commandInput;
    lastMoveFromBook = false;
    engineState = WaitingMove;
    // Every protocol line must reach the GUI at once.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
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
    initTables();
    clearTranspositionTable();
    std::fputs("feature done=1\n", stdout);
    return true;
}

void RunCommands(std::istream& input) {
    commandInput = &input;
    Handshake();
    StopEngine();
    engineState = Stopped;
    // At the end of input the GUI is gone: leave as on "quit" rather than wait forever.
    std::string word;
    while (input >> word) {
        logLine("::cmd:: ", word);
        if (!Dispatch(word, input)) return;
    }
    Quit();
}

void CommandLoop() { RunCommands(std::cin); }
