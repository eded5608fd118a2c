// The UCI command loop of the main thread.
#include "engine/uci/uci_loop.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "book/game_setup.h"
#include "engine/session/engine_search.h"
#include "engine/uci/uci_position.h"
#include "engine/uci/uci_search.h"
#include "engine/uci/uci_go.h"
#include "engine/session/version.h"
#include "eval/engine_tables.h"
#include "notation/setup.h"
#include "platform/log.h"
#include "search/search_thread.h"
#include "search/transposition.h"

namespace {

void Start() {
    // Every line must reach the GUI at once; the search thread writes the info lines.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::fflush(nullptr);
    engineState = WaitingMove;
    CreateSignals();
    searchThread = StartSearchThread();
    initEngineTables();
    clearTranspositionTable();
    StopEngine();
    engineState = Stopped;
}

void Identify() {
    std::printf("id name Drogun %s\n", drogunVersion);
    std::fputs("id author the Drogun developers\n", stdout);
    // No options: Drogun has no settings, and it does not ponder.
    std::fputs("uciok\n", stdout);
}

// The search, if one runs, ends and answers first.
void EndSearch() {
    MoveNow();
    WaitForEngineSearch();
}

void Quit() {
    EndSearch();
    endSearchThread();
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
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
    } else if (command == "go") {
        EndSearch();
        StartUciSearch(ParseGoFields(rest));
    } else if (command == "stop") {
        EndSearch();
    } else if (command == "ucinewgame") {
        EndSearch();
        ForgetUciPosition();
    } else if (command == "quit") {
        return false;
    } else if (command == "setoption") {
        logLine("-M: Drogun has no options");
    }
    // "ponderhit", "debug", "register" and anything else: logged only. Drogun never offers
    // to ponder, so a "go ponder" is searched as an ordinary "go".
    return true;
}

}  // namespace

void RunUciCommands(std::istream& input, const std::string& firstLine) {
    Start();
    // The initial position, quietly, until the GUI sends one.
    SetupPosition(initialFen, false);
    // At the end of input the GUI is gone: leave as on "quit" rather than wait forever.
    std::string line = firstLine;
    for (bool first = true; first || std::getline(input, line); first = false) {
        const std::vector<std::string> words = wordsOf(line);
        for (const std::string& word : words) logLine("::cmd:: ", word);
        if (!words.empty() && !Dispatch(words)) break;
    }
    Quit();
}

