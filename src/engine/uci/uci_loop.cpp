// The UCI command loop of the main thread.
#include "engine/uci/uci_loop.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/session/dev_commands.h"
#include "engine/session/door_input.h"
#include "engine/session/game_session.h"
#include "engine/session/session_queue.h"
#include "engine/session/version.h"
#include "engine/uci/uci_go.h"
#include "engine/uci/uci_options.h"
#include "engine/uci/uci_position.h"
#include "engine/uci/uci_search.h"
#include "platform/log.h"

namespace {

void Identify() {
    std::printf("id name Drogun %s\n", drogunVersion);
    std::fputs("id author the Drogun developers\n", stdout);
    PrintUciOptions();
    // A second engine in the same folder logs elsewhere: the tester must know where.
    if (LogFileName() != LogName) std::printf("info string log file %s\n", LogFileName().c_str());
    std::fputs("uciok\n", stdout);
}

void printLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    std::fputs(text.c_str(), stdout);
}

// The search, if one runs, ends and answers first.
void EndSearch() {
    gameSession.MoveNow();
    gameSession.WaitForMove();
}

void Quit() {
    EndSearch();
    gameSession.Quit();
}

// Carries out one line; false after "quit".
bool Dispatch(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "uci") {
        Identify();
    } else if (command == "isready") {
        // Answered at once, also while a search runs.
        std::fputs("readyok\n", stdout);
    } else if (command == "position") {
        EndSearch();
        SetUciPosition(rest);
    } else if (command == "go" && !rest.empty() && rest[0] == "perft") {
        EndSearch();
        printLines(PerftLines(rest.size() > 1 ? int(ReadNumber(rest[1]).value_or(0)) : 0));
    } else if (command == "go") {
        EndSearch();
        StartUciSearch(ParseGoFields(rest));
    } else if (command == "d" || command == "eval") {
        // The position as the last "position" set it up, which a search would be moving.
        if (gameSession.Searching()) {
            std::printf("info string %s: not while the engine searches\n", command.c_str());
        } else {
            printLines(command == "d" ? BoardLines() : EvalLines());
        }
    } else if (command == "bench") {
        EndSearch();
        RunBenchInSession(rest.empty() ? std::string() : rest[0]);
        ForgetUciPosition();
    } else if (command == "stop") {
        EndSearch();
    } else if (command == "ucinewgame") {
        EndSearch();
        ForgetUciPosition();
    } else if (command == "quit") {
        return false;
    } else if (command == "setoption") {
        SetUciOption(rest);
    } else if (command == "ponderhit") {
        UciPonderHit();
    }
    // "debug", "register" and anything else: logged only.
    return true;
}

}  // namespace

void RunUciCommands(std::istream& source, const std::string& firstLine) {
    // The initial position, quietly, until the GUI sends one.
    gameSession.Start(uciDoor);
    SessionInput input(source, ApplySearchEvent);
    // At the end of input the GUI is gone: leave as on "quit" rather than wait forever.
    std::string line = firstLine;
    for (bool first = true; first || std::getline(input, line); first = false) {
        const std::vector<std::string> words = WordsOf(line);
        for (const std::string& word : words) logLine("::cmd:: ", word);
        if (!words.empty() && !Dispatch(words)) break;
    }
    Quit();
}

