// The one table of options and the two doors that show it: each door lists exactly the
// table's options it shows, in the table's order, in its own words; a value is read the way
// its door writes it and checked against the option's type and range before it is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/engine_options.h"
#include "engine/uci/uci_options.h"
#include "engine/xboard/xboard_options.h"
#include "support/engine_process.h"
#include "support/handshake.h"
#include "support/text_lines.h"

namespace {

// The lines of the output that start with the prefix, in order.
std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> kept;
    // Searching backwards from position 0 can match only at the very start of a line, so a prefix
    // found further along doesn't count. Order and duplicates are kept, so comparing the result
    // with an expected list also catches an option listed twice or out of place.
    for (const std::string& line : linesOf(output))
        if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    return kept;
}

// Every option as each door shows it, written out: "" where the door does not show it.
struct Shown {
    const char* uci;
    const char* xboard;
};
// Written by hand rather than built from the table, so a changed name, default, range or position
// there fails the test until the row here is changed too. The row order is the order expected of
// both doors; Ponder, Threads and Hash are UCI only and drop out of the xboard list without
// disturbing the rest.
const Shown EveryOption[] = {
    {"option name Ponder type check default false", ""},
    {"option name OwnBook type check default true", "feature option=\"OwnBook -check 1\""},
    {"option name Threads type spin default 1 min 1 max 1", ""},
    {"option name Hash type spin default 64 min 1 max 65536", ""},
    {"option name Clear Hash type button", "feature option=\"Clear Hash -button\""},
    {"option name Move Overhead type spin default 0 min 0 max 5000", "feature option=\"Move Overhead -spin 0 0 5000\""},
    {"option name Log type check default true", "feature option=\"Log -check 1\""},
    {"option name MultiPV type spin default 1 min 1 max 64", "feature option=\"MultiPV -spin 1 1 64\""},
    {"option name UCI_LimitStrength type check default false", "feature option=\"UCI_LimitStrength -check 0\""},
    {"option name UCI_Elo type spin default 1800 min 1000 max 1800", "feature option=\"UCI_Elo -spin 1800 1000 1800\""},
    {"option name Skill Level type spin default 20 min 0 max 20", "feature option=\"Skill Level -spin 20 0 20\""},
};

// Three lists must agree for each door: the rows above, the lines made in this process from the
// table, and what the running engine prints. If only the engine's list differs, look at how the
// door prints its options; if both differ from the rows, look at the table or at the functions
// that write a line.
TEST(EngineOptions, BothDoorsListTheTableInItsOrder) {
    EngineDirectory dir;
    const EngineRun uci = dir.run("uci\nquit\n");
    const EngineRun xboard = runChecked(dir, "xboard\nprotover 2\nquit\n");
    std::vector<std::string> uciLines, xboardLines, fromTableUci, fromTableXboard;
    for (const Shown& shown : EveryOption) {
        if (*shown.uci != '\0') uciLines.push_back(shown.uci);
        if (*shown.xboard != '\0') xboardLines.push_back(shown.xboard);
    }
    for (const EngineOption& option : EngineOptions()) {
        if (option.uci) fromTableUci.push_back(UciOptionLine(option));
        if (option.xboard) fromTableXboard.push_back(XboardOptionFeature(option));
    }
    EXPECT_EQ(linesStartingWith(uci.output, "option "), uciLines) << uci.output;
    EXPECT_EQ(fromTableUci, uciLines);
    EXPECT_EQ(linesStartingWith(xboard.output, "feature option="), xboardLines) << xboard.output;
    EXPECT_EQ(fromTableXboard, xboardLines);
    // The options come before uciok, and before the handshake's done=1.
    EXPECT_LT(uci.output.find("option name Log "), uci.output.find("uciok\n"));
    // A missing Log line fails here too: find then gives npos, the largest value of its type,
    // which is less than nothing.
    EXPECT_LT(xboard.output.find("feature option=\"Log "), xboard.output.find("feature done=1\n"));
}

// The types no option of the table has yet, in both doors' words.
TEST(EngineOptions, ComboAndStringLinesInBothDoors) {
    // Built here and only turned into text, so neither option needs a setter or a place in the
    // table.
    EngineOption style;
    style.name = "Style";
    style.type = OptionType::Combo;
    style.choices = {"Solid", "Normal", "Risky"};
    style.defaultText = "Normal";
    EngineOption path;
    path.name = "Book File";
    path.type = OptionType::String;
    EXPECT_EQ(UciOptionLine(style), "option name Style type combo default Normal var Solid var Normal var Risky");
    // UCI names the default apart from the choices, while xboard marks it with a star inside the
    // list, so the default's text has to match one of the choices.
    EXPECT_EQ(XboardOptionFeature(style), "feature option=\"Style -combo Solid /// *Normal /// Risky\"");
    EXPECT_EQ(UciOptionLine(path), "option name Book File type string default <empty>");
    // Set only now, because the UCI line above needs the default still empty to show it written as
    // <empty>.
    path.defaultText = "my.book";
    EXPECT_EQ(XboardOptionFeature(path), "feature option=\"Book File -string my.book\"");
}

OptionValue lastSet;
// Accepts whatever reaches it, so a refusal in the cases below comes from the checks SetOption
// makes before calling the setter.
bool record(const OptionValue& value, std::string&) {
    lastSet = value;
    return true;
}

TEST(EngineOptions, AValueIsReadAsItsDoorWritesItAndKeptWithinItsRange) {
    EngineOption check;
    // The type is left as EngineOption sets it, and the cases rely on that being Check.
    check.name = "Flag";
    check.set = record;
    EngineOption spin;
    spin.name = "Count";
    spin.type = OptionType::Spin;
    spin.min = -5;
    spin.max = 10;
    // This phrase and the two bounds become the reason for a refusal: "Count is a count from -5 to
    // 10".
    spin.what = "a count";
    spin.set = record;
    EngineOption combo;
    combo.name = "Style";
    combo.type = OptionType::Combo;
    combo.choices = {"Solid", "Risky"};
    combo.set = record;
    EngineOption text;
    text.name = "Name";
    text.type = OptionType::String;
    text.set = record;
    struct Case {
        const EngineOption* option;
        const char* value;
        OptionDoor door;
        bool accepted;
        const char* result;  // the value set (the check as 0 or 1), or the reason refused
    };
    // Both ends of the range are accepted and the values one beyond them, 11 and -6, are refused.
    // "risky" is set as "Risky", the spelling of the choice and not of the input.
    const Case cases[] = {
        {&check, "true", OptionDoor::Uci, true, "1"},
        {&check, "false", OptionDoor::Uci, true, "0"},
        {&check, "1", OptionDoor::Uci, false, "Flag is true or false"},
        {&check, "1", OptionDoor::Xboard, true, "1"},
        {&check, "0", OptionDoor::Xboard, true, "0"},
        {&check, "true", OptionDoor::Xboard, false, "Flag is 1 or 0"},
        {&spin, "10", OptionDoor::Uci, true, "10"},
        {&spin, "-5", OptionDoor::Xboard, true, "-5"},
        {&spin, "11", OptionDoor::Uci, false, "Count is a count from -5 to 10"},
        {&spin, "-6", OptionDoor::Xboard, false, "Count is a count from -5 to 10"},
        {&spin, "3x", OptionDoor::Uci, false, "Count is a count from -5 to 10"},
        {&spin, "", OptionDoor::Uci, false, "Count is a count from -5 to 10"},
        {&combo, "risky", OptionDoor::Uci, true, "Risky"},
        {&combo, "Wild", OptionDoor::Xboard, false, "Style is one of its choices"},
        {&text, "two words", OptionDoor::Xboard, true, "two words"},
    };
    for (const Case& c : cases) {
        lastSet = OptionValue{};
        // Outside the spin's range of -5 to 10, so an accepted spin whose setter was never called
        // shows up as -99 instead of passing on the value of an earlier case.
        lastSet.number = -99;
        std::string note;
        EXPECT_EQ(SetOption(*c.option, c.value, c.door, note), c.accepted) << c.option->name << " " << c.value;
        std::string result = note;
        if (c.accepted) {
            // The option's type decides which field of the value counts; combo and string both use
            // the text.
            result = c.option->type == OptionType::Check  ? (lastSet.check ? "1" : "0")
                     : c.option->type == OptionType::Spin ? std::to_string(lastSet.number)
                                                          : lastSet.text;
        }
        EXPECT_EQ(result, c.result) << c.option->name << " " << c.value;
    }
}

// A door finds only the options it shows, whatever the case of the name.
TEST(EngineOptions, EachDoorFindsTheOptionsItShows) {
    EXPECT_NE(FindOption("move overhead", OptionDoor::Uci), nullptr);
    EXPECT_NE(FindOption("CLEAR HASH", OptionDoor::Xboard), nullptr);
    // The table has this option, and the UCI door finds it under the same name below, so the null
    // comes from the door and not from the name.
    EXPECT_EQ(FindOption("Hash", OptionDoor::Xboard), nullptr);
    EXPECT_EQ(FindOption("Threads", OptionDoor::Xboard), nullptr);
    EXPECT_EQ(FindOption("Ponder", OptionDoor::Xboard), nullptr);
    EXPECT_NE(FindOption("Hash", OptionDoor::Uci), nullptr);
    // The beginning of "Move Overhead" is not enough: a name must match as a whole.
    EXPECT_EQ(FindOption("Move", OptionDoor::Uci), nullptr);
}

}  // namespace
