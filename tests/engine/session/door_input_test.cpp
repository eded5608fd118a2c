// How both doors read the words and numbers of a command line.
#include "engine/session/door_input.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DoorInput, NumbersReadAsEachDoorNeeds) {
    struct NumberCase {
        const char* text;
        NumberTail tail;
        std::optional<long long> value;
    };
    const NumberCase cases[] = {
        {"0", NumberTail::None, 0},
        {"64", NumberTail::None, 64},
        {"-50", NumberTail::None, -50},
        {"+5", NumberTail::None, 5},
        {" 12", NumberTail::None, 12},
        {"", NumberTail::None, std::nullopt},
        {" ", NumberTail::None, std::nullopt},
        {"-", NumberTail::None, std::nullopt},
        {"x12", NumberTail::None, std::nullopt},
        // Junk after the number: a UCI value that carries it is not a number at all ...
        {"12x", NumberTail::None, std::nullopt},
        {"1.5", NumberTail::None, std::nullopt},
        {"12 ", NumberTail::None, std::nullopt},
        // ... while an xboard field, already checked for its shape, only needs its digits.
        {"12x", NumberTail::Any, 12},
        {"1.5", NumberTail::Any, 1},
        {"", NumberTail::Any, std::nullopt},
        {"x12", NumberTail::Any, std::nullopt},
        // Beyond the range: saturated, still a number.
        {"99999999999999999999", NumberTail::None, LLONG_MAX},
        {"-99999999999999999999", NumberTail::None, LLONG_MIN},
        {"99999999999999999999x", NumberTail::Any, LLONG_MAX},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(ReadNumber(c.text, c.tail), c.value)
            << '"' << c.text << '"' << (c.tail == NumberTail::Any ? " with any tail" : "");
}

TEST(DoorInput, WordsAreSplitAtAnyBlank) {
    EXPECT_EQ(WordsOf("  go\twtime 1000\r"), (std::vector<std::string>{"go", "wtime", "1000"}));
    EXPECT_TRUE(WordsOf("").empty());
    EXPECT_TRUE(WordsOf(" \t\r").empty());
}

}  // namespace
