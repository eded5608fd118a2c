// The table of the engine's settings and what each sets.
#include "engine/session/engine_options.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/session/clock.h"
#include "engine/session/door_input.h"
#include "engine/session/game_session.h"
#include "engine/session/playing_strength.h"
#include "platform/log.h"
#include "search/search_control.h"
#include "search/transposition.h"

namespace {

// One search thread: the option a GUI or a test framework sets anyway, announced with the
// only value it can take.
constexpr long long SearchThreads = 1;
// More than any GUI's lag: beyond it the margin would eat the time of fast games whole.
constexpr long long LargestMoveOverheadMs = 5000;

// The GUI decides when to ponder ("go ponder"); Threads has its one value.
bool takeAsItIs(const OptionValue&, std::string&) { return true; }

bool refuseWhileSearching(std::string& note) {
    if (!gameSession.Searching()) return false;
    note = "the table cannot change while the engine searches";
    return true;
}

// Hash takes effect at once, between searches: the table is emptied, and with it the book the
// setup loaded into it, so the next position is set up anew.
bool setHash(const OptionValue& value, std::string& note) {
    if (refuseWhileSearching(note)) return false;
    const int granted = ResizeTable(int(value.number));
    gameSession.ForgetGame();
    if (granted != value.number) note = "Hash set to " + std::to_string(granted) + " MB";
    return true;
}

bool setOwnBook(const OptionValue& value, std::string&) {
    gameSession.SetOwnBook(value.check);
    return true;
}

// The book lives in the table: it comes back at once for a game from the initial position,
// replayed from its setup as a takeback of no moves does.
bool clearHash(const OptionValue&, std::string& note) {
    if (refuseWhileSearching(note)) return false;
    clearTranspositionTable();
    logLine("-M: the table is cleared");
    gameSession.TakeBack(0, "Clear Hash");
    return true;
}

bool setMoveOverhead(const OptionValue& value, std::string&) {
    SetMoveOverhead(std::uint32_t(value.number));
    logLine("-M: move overhead ", value.number, " ms");
    return true;
}

bool setMultiPv(const OptionValue& value, std::string&) {
    gameSession.SetMultiPv(int(value.number));
    return true;
}

bool setLog(const OptionValue& value, std::string&) {
    if (!value.check) logLine("-M: the Log is turned off");
    SetLogging(value.check);
    if (value.check) logLine("-M: the Log is turned on");
    return true;
}

// The levels take effect with the next move searched.
bool setLimitStrength(const OptionValue& value, std::string&) {
    SetLimitStrength(value.check);
    return true;
}

bool setLimitElo(const OptionValue& value, std::string&) {
    SetLimitElo(int(value.number));
    return true;
}

bool setSkillLevel(const OptionValue& value, std::string&) {
    SetSkillLevel(int(value.number));
    return true;
}

std::vector<EngineOption> buildTable() {
    std::vector<EngineOption> table;
    EngineOption ponder;
    ponder.name = "Ponder";
    ponder.xboard = false;  // xboard's "hard" and "easy"
    ponder.set = takeAsItIs;
    table.push_back(ponder);

    EngineOption ownBook;
    ownBook.name = "OwnBook";
    ownBook.defaultNumber = 1;
    ownBook.set = setOwnBook;
    table.push_back(ownBook);

    EngineOption threads;
    threads.name = "Threads";
    threads.type = OptionType::Spin;
    threads.defaultNumber = threads.min = threads.max = SearchThreads;
    threads.refusal = "Drogun searches with one thread";
    threads.xboard = false;  // xboard's "cores"
    threads.set = takeAsItIs;
    table.push_back(threads);

    EngineOption hash;
    hash.name = "Hash";
    hash.type = OptionType::Spin;
    hash.defaultNumber = DefaultTableSize;
    hash.min = SmallestTableSize;
    hash.max = LargestTableSize;
    hash.what = "a size in MB";
    hash.xboard = false;  // xboard's "memory"
    hash.set = setHash;
    table.push_back(hash);

    EngineOption clear;
    clear.name = "Clear Hash";
    clear.type = OptionType::Button;
    clear.set = clearHash;
    table.push_back(clear);

    EngineOption overhead;
    overhead.name = "Move Overhead";
    overhead.type = OptionType::Spin;
    overhead.max = LargestMoveOverheadMs;
    overhead.what = "a time in ms";
    overhead.set = setMoveOverhead;
    table.push_back(overhead);

    EngineOption log;
    log.name = "Log";
    log.defaultNumber = 1;
    log.set = setLog;
    table.push_back(log);

    // The next search shows this many best lines (an analysis in progress starts again).
    EngineOption multiPv;
    multiPv.name = "MultiPV";
    multiPv.type = OptionType::Spin;
    multiPv.defaultNumber = multiPv.min = 1;
    multiPv.max = MaxMultiPv;
    multiPv.what = "a number of lines";
    multiPv.set = setMultiPv;
    table.push_back(multiPv);

    // A level below full strength: UCI_Elo while UCI_LimitStrength is on, otherwise a Skill
    // Level below 20.
    EngineOption limitStrength;
    limitStrength.name = "UCI_LimitStrength";
    limitStrength.set = setLimitStrength;
    table.push_back(limitStrength);

    EngineOption elo;
    elo.name = "UCI_Elo";
    elo.type = OptionType::Spin;
    elo.defaultNumber = elo.max = StrongestLimitedElo;
    elo.min = WeakestElo;
    elo.what = "a rating";
    elo.set = setLimitElo;
    table.push_back(elo);

    EngineOption skill;
    skill.name = "Skill Level";
    skill.type = OptionType::Spin;
    skill.defaultNumber = skill.max = FullSkillLevel;
    skill.what = "a level";
    skill.set = setSkillLevel;
    table.push_back(skill);
    return table;
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The value's text read by the option's type; nothing, with the reason, when it does not read.
std::optional<OptionValue> readValue(const EngineOption& option, const std::string& text, OptionDoor door,
                                     std::string& reason) {
    OptionValue value;
    switch (option.type) {
    case OptionType::Check: {
        const char* on = door == OptionDoor::Uci ? "true" : "1";
        const char* off = door == OptionDoor::Uci ? "false" : "0";
        if (text != on && text != off) {
            reason = option.name + " is " + on + " or " + off;
            return std::nullopt;
        }
        value.check = text == on;
        break;
    }
    case OptionType::Spin: {
        const std::optional<long long> number = ReadNumber(text);
        if (!number || *number < option.min || *number > option.max) {
            reason = option.name + " is " + option.what + " from " + std::to_string(option.min) + " to " +
                     std::to_string(option.max);
            return std::nullopt;
        }
        value.number = *number;
        break;
    }
    case OptionType::Combo: {
        const auto choice = std::find_if(option.choices.begin(), option.choices.end(),
                                         [&](const std::string& c) { return sameName(c, text); });
        if (choice == option.choices.end()) {
            reason = option.name + " is one of its choices";
            return std::nullopt;
        }
        value.text = *choice;
        break;
    }
    case OptionType::String:
        value.text = text;
        break;
    case OptionType::Button:
        break;
    }
    return value;
}

}  // namespace

const std::vector<EngineOption>& EngineOptions() {
    static const std::vector<EngineOption> table = buildTable();
    return table;
}

const EngineOption* FindOption(const std::string& name, OptionDoor door) {
    for (const EngineOption& option : EngineOptions())
        if ((door == OptionDoor::Uci ? option.uci : option.xboard) && sameName(option.name, name)) return &option;
    return nullptr;
}

bool SetOption(const EngineOption& option, const std::string& text, OptionDoor door, std::string& note) {
    note.clear();
    std::string reason;
    const std::optional<OptionValue> value = readValue(option, text, door, reason);
    if (!value) {
        note = option.refusal.empty() ? reason : option.refusal;
        return false;
    }
    return option.set(*value, note);
}
