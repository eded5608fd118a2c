// The thinking time a UCI search gets from the fields of "go".
#include <gtest/gtest.h>

#include "engine/uci/uci_go.h"

namespace {

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

struct Case {
    const char* go;
    Colour side;
    bool firstOutOfBook;
    bool timed;
    std::uint32_t moveTime;
    std::uint32_t extraTime;
    std::uint8_t depth;
    bool untilStop;
};

// The xboard share: one second of a clock of 2 s or more held back, the rest divided by the
// moves to go (40 without movestogo, as for "level 0 ..."), in whole centiseconds, plus the
// increment; never more than the clock holds.
constexpr Case cases[] = {
    {"wtime 30000 btime 1000", White, false, true, 720, 0, 64, false},
    {"wtime 1000 btime 30000", Black, false, true, 720, 0, 64, false},
    {"wtime 1500 btime 1500", White, false, true, 30, 0, 64, false},
    {"wtime 30000 btime 30000 movestogo 10", White, false, true, 2900, 14500, 64, false},
    {"wtime 60000 btime 60000 winc 2000 binc 2000", Black, false, true, 3470, 55530, 64, false},
    // An increment larger than what is left on the clock: half the clock, no more.
    {"wtime 500 btime 500 winc 2000 binc 2000", White, false, true, 250, 0, 64, false},
    // The first searched move after the book: three times the share, at most a tenth of the
    // control's moves' worth.
    {"wtime 30000 btime 30000", White, true, true, 2160, 26840, 64, false},
    {"wtime 30000 btime 30000 movestogo 5", White, true, true, 2900, 7250, 64, false},
    {"movetime 1500 wtime 30000", White, false, true, 1500, 0, 64, false},
    {"depth 7", White, false, false, 0, 0, 7, false},
    {"depth 1", White, false, false, 0, 0, 2, false},
    {"depth 100 wtime 10000 btime 10000", White, false, true, 220, 0, 64, false},
    {"infinite", White, false, false, 0, 0, 64, true},
    {"", White, false, false, 0, 0, 64, true},
    // Drogun does not ponder: "go ponder" is an ordinary search.
    {"ponder wtime 30000 btime 30000", White, false, true, 720, 0, 64, false},
    // A negative clock (a flag already fallen) is an empty one.
    {"wtime -50 btime 1000", White, false, true, 0, 0, 64, false},
};

TEST(UciTime, BudgetFromTheFieldsOfGo) {
    for (const Case& c : cases) {
        const SearchBudget budget = BudgetFor(ParseGoFields(wordsOf(c.go)), c.side, c.firstOutOfBook);
        SCOPED_TRACE(std::string("go ") + c.go + (c.side == White ? " (white)" : " (black)") +
                     (c.firstOutOfBook ? " out of book" : ""));
        EXPECT_EQ(budget.timed, c.timed);
        EXPECT_EQ(budget.moveTime, c.moveTime);
        EXPECT_EQ(budget.extraTime, c.extraTime);
        EXPECT_EQ(budget.depth, c.depth);
        EXPECT_EQ(budget.untilStop, c.untilStop);
    }
}

TEST(UciTime, FieldsWithoutANumberAreSkipped) {
    const GoFields fields = ParseGoFields(wordsOf("wtime btime 5000 winc 1x movestogo 12 searchmoves e2e4"));
    EXPECT_EQ(fields.clock[White], -1);
    EXPECT_EQ(fields.clock[Black], 5000);
    EXPECT_EQ(fields.increment[White], 0);
    EXPECT_EQ(fields.movesToGo, 12);
}

}  // namespace
