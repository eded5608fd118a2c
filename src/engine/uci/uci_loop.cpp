// The UCI command loop of the main thread.
#include "engine/uci/uci_loop.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/session/game_session.h"
#include "engine/session/session_queue.h"
#include "engine/session/version.h"
#include "engine/uci/uci_go.h"
#include "engine/uci/uci_position.h"
#include "engine/uci/uci_search.h"
#include "platform/log.h"

namespace {

// One search thread and a table of fixed size: the options a GUI or a test framework sets
// anyway, announced with the only value they can take.
constexpr int SearchThreads = 1;

void Identify() {
    std::printf("id name Drogun %s\n", drogunVersion);
    std::fputs("id author the Drogun developers\n", stdout);
    std::fputs("option name Ponder type check default false\n", stdout);
    std::printf("option name Threads type spin default %d min %d max %d\n", SearchThreads, SearchThreads,
                SearchThreads);
    std::printf("option name Hash type spin default %d min %d max %d\n", TableMegabytes(), TableMegabytes(),
                TableMegabytes());
    std::fputs("uciok\n", stdout);
}

// "setoption name <name> value <value>": Ponder takes any value (the GUI decides when to send
// "go ponder"); Threads and Hash only their one value. Anything else is refused and changes
// nothing.
void SetOption(const std::vector<std::string>& words) {
    std::string name, value;
    std::size_t i = 0;
    if (i < words.size() && words[i] == "name") ++i;
    for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
    if (i < words.size()) ++i;
    for (; i < words.size(); ++i) value += (value.empty() ? "" : " ") + words[i];
    if (name == "Ponder" && (value == "true" || value == "false")) return;
    if ((name == "Threads" && value == std::to_string(SearchThreads)) ||
        (name == "Hash" && value == std::to_string(TableMegabytes())))
        return;
    std::string reason = "no such option";
    if (name == "Threads") reason = "Drogun searches with one thread";
    if (name == "Hash") reason = "the table has a fixed size of " + std::to_string(TableMegabytes()) + " MB";
    if (name == "Ponder") reason = "Ponder is true or false";
    std::printf("info string option %s refused: %s\n", name.c_str(), reason.c_str());
    logLine("-M: option refused: ", name, " ", value);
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

// The search's reports, applied on the command thread between commands.
void applySearchEvent(SearchEvent& event) { gameSession.Apply(event); }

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
        SetOption(rest);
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
    SessionInput input(source, applySearchEvent);
    // At the end of input the GUI is gone: leave as on "quit" rather than wait forever.
    std::string line = firstLine;
    for (bool first = true; first || std::getline(input, line); first = false) {
        const std::vector<std::string> words = wordsOf(line);
        for (const std::string& word : words) logLine("::cmd:: ", word);
        if (!words.empty() && !Dispatch(words)) break;
    }
    Quit();
}

