// The engine's settings a GUI can show and change: one table for both doors. Each entry is the
// option's name, type, default, range and what it sets in the session; UCI lists the entries
// it shows as "option name ..." lines and sets them with "setoption", xboard as
// "feature option=..." lines (its Engine Settings dialog) and sets them with "option".
#pragma once

#include <string>
#include <vector>

enum class OptionType { Check, Spin, Combo, Button, String };

// The door a value comes through: each writes a check its own way ("true" or "false" under
// UCI, "1" or "0" under xboard).
enum class OptionDoor { Uci, Xboard };

// A value that passed its option's type and range.
struct OptionValue {
    bool check = false;
    long long number = 0;
    std::string text;  // a combo's choice or a string
};

struct EngineOption {
    std::string name;
    OptionType type = OptionType::Check;
    // The value at the start: a check's (0 or 1) or a spin's number, or a combo's choice or a
    // string's text. A button has none.
    long long defaultNumber = 0;
    std::string defaultText;
    long long min = 0;  // a spin's range
    long long max = 0;
    std::vector<std::string> choices;  // a combo's
    // What the value is, for the reason a value out of range is refused: "a size in MB" gives
    // "Hash is a size in MB from 1 to 65536".
    std::string what = "a number";
    // The reason any other value is refused, instead of the one its type gives.
    std::string refusal;
    bool uci = true;
    bool xboard = true;
    // Sets the value in the session. False refuses it, the reason in `note`; on success `note`
    // may say what came of it beside ("Hash set to 64 MB").
    bool (*set)(const OptionValue& value, std::string& note) = nullptr;
};

// The table, in the order the doors list it.
const std::vector<EngineOption>& EngineOptions();

// The option of that name the door shows (names match whatever their case, as UCI has it);
// nullptr when there is none.
const EngineOption* FindOption(const std::string& name, OptionDoor door);

// Reads the value's text as the door writes it, checks it against the option's type and
// range, and sets it. False, with the reason in `note`, when the value is refused; the
// option is as it was then.
bool SetOption(const EngineOption& option, const std::string& text, OptionDoor door, std::string& note);
