// What both doors read the GUI with.
#include "engine/session/door_input.h"

#include <cstdlib>
#include <sstream>
#include <utility>

#include "engine/session/game_session.h"

// Passes search reports on to the global game session, and splits command text into words and
// numbers without keeping any state.
void ApplySearchEvent(SearchEvent& event) { gameSession.Apply(event); }

// An empty or all-blank line gives an empty list.
std::vector<std::string> WordsOf(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(std::move(word));
    return words;
}

// Without digits strtoll leaves `end` at `start`, so empty text gives nothing; under None even "12
// " is refused, for its trailing blank.
std::optional<long long> ReadNumber(const std::string& text, NumberTail tail) {
    const char* start = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start) return std::nullopt;
    if (tail == NumberTail::None && *end != '\0') return std::nullopt;
    return value;
}
