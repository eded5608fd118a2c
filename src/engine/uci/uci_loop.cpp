// The UCI command loop of the main thread.
#include "engine/uci/uci_loop.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/session/door_input.h"
#include "engine/session/game_session.h"
#include "engine/session/session_queue.h"
#include "engine/session/version.h"
#include "engine/uci/uci_go.h"
#include "engine/uci/uci_position.h"
#include "engine/uci/uci_search.h"
#include "platform/log.h"

namespace {

// One search thread: the option a GUI or a test framework sets anyway, announced with the
// only value it can take.
constexpr int SearchThreads = 1;

void Identify() {
    std::printf("id name Drogun %s\n", drogunVersion);
    std::fputs("id author the Drogun developers\n", stdout);
    std::fputs("option name Ponder type check default false\n", stdout);
    std::fputs("option name OwnBook type check default true\n", stdout);
    std::printf("option name Threads type spin default %d min %d max %d\n", SearchThreads, SearchThreads,
                SearchThreads);
    std::printf("option name Hash type spin default %d min %d max %d\n", DefaultTableSize, SmallestTableSize,
                LargestTableSize);
    // A second engine in the same folder logs elsewhere: the tester must know where.
    if (LogFileName() != LogName) std::printf("info string log file %s\n", LogFileName().c_str());
    std::fputs("uciok\n", stdout);
}

// Hash takes effect at once, between searches: the table is emptied, and with it the book the
// setup loaded into it, so the next position is set up anew.
bool SetHash(const std::string& value, std::string& reason) {
    const std::optional<long long> megabytes = ReadNumber(value);
    if (!megabytes || *megabytes < SmallestTableSize || *megabytes > LargestTableSize) {
        reason = "Hash is a size in MB from " + std::to_string(SmallestTableSize) + " to " +
                 std::to_string(LargestTableSize);
        return false;
    }
    if (gameSession.Searching()) {
        reason = "the table cannot change while the engine searches";
        return false;
    }
    const int granted = ResizeTable(int(*megabytes));
    ForgetUciPosition();
    if (granted != *megabytes) std::printf("info string Hash set to %d MB\n", granted);
    return true;
}

// "setoption name <name> value <value>": Ponder takes any value (the GUI decides when to send
// "go ponder"); Threads only its one value. Anything else is refused and changes nothing.
void SetOption(const std::vector<std::string>& words) {
    std::string name, value;
    std::size_t i = 0;
    if (i < words.size() && words[i] == "name") ++i;
    for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
    if (i < words.size()) ++i;
    for (; i < words.size(); ++i) value += (value.empty() ? "" : " ") + words[i];
    const bool isBool = value == "true" || value == "false";
    std::string reason = "no such option";
    if (name == "Ponder") {
        if (isBool) return;
        reason = "Ponder is true or false";
    } else if (name == "OwnBook") {
        if (isBool) {
            gameSession.SetOwnBook(value == "true");
            return;
        }
        reason = "OwnBook is true or false";
    } else if (name == "Threads") {
        if (value == std::to_string(SearchThreads)) return;
        reason = "Drogun searches with one thread";
    } else if (name == "Hash") {
        if (SetHash(value, reason)) return;
    }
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

