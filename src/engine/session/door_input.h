// What both doors read the GUI with: the handler that applies the search's reports between
// commands, a command line's words and the numbers in them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/session/search_events.h"

// The handler each door gives its SessionInput: the search's reports are applied to the game
// session on the command thread, in order with the commands.
void ApplySearchEvent(SearchEvent& event);

// The blank-separated words of a line.
std::vector<std::string> WordsOf(const std::string& line);

// What may follow a number in its text.
enum class NumberTail {
    None,  // nothing: "12x" does not read
    Any,   // anything: "12x" reads as 12
};

// The decimal number at the start of a text as strtoll reads it (blanks before it and a sign
// allowed, a value beyond long long saturated), if the text starts with one and what follows
// it is allowed by `tail`.
std::optional<long long> ReadNumber(const std::string& text, NumberTail tail = NumberTail::None);
