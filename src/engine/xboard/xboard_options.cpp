// The engine's settings as xboard shows and sets them.
#include "engine/xboard/xboard_options.h"

#include <cstdio>

#include "engine/xboard/move_word.h"
#include "platform/log.h"

// Translates between the option table and xboard's text both ways: entries shown to xboard become
// feature lines, and an option line is cut into name and value, then looked up and set. ReadOption
// itself prints only on a refusal.
std::string XboardOptionFeature(const EngineOption& option) {
    std::string text = option.name + " -";
    switch (option.type) {
    case OptionType::Check:
        text += std::string("check ") + (option.defaultNumber != 0 ? "1" : "0");
        break;
    case OptionType::Spin:
        text += "spin " + std::to_string(option.defaultNumber) + " " + std::to_string(option.min) + " " +
                std::to_string(option.max);
        break;
    case OptionType::Combo:
        text += "combo";
        // Choices A and B with B the default give "combo A /// *B".
        for (std::size_t i = 0; i < option.choices.size(); ++i)
            text += std::string(i == 0 ? " " : " /// ") + (option.choices[i] == option.defaultText ? "*" : "") +
                    option.choices[i];
        break;
    case OptionType::Button:
        text += "button";
        break;
    case OptionType::String:
        text += "string " + option.defaultText;
        break;
    }
    return "feature option=\"" + text + "\"";
}

void PrintOptionFeatures() {
    for (const EngineOption& option : EngineOptions())
        if (option.xboard) std::printf("%s\n", XboardOptionFeature(option).c_str());
}

// The name runs to the first '='; a button comes without one.
void ReadOption(std::istream& input) {
    std::string line;
    std::getline(input, line);
    // With CRLF line ends the '\r' would otherwise end up in the value or the button's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    line.erase(0, first == std::string::npos ? line.size() : first);
    const std::size_t equals = line.find('=');
    // Without '=' the whole line is the name; "A=b=c" gives name A and value "b=c".
    const std::string name = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    logLine("-M: option ", line);
    // Stays the reason when the lookup fails, as SetOption is then never called.
    std::string note = "unknown option";
    const EngineOption* option = FindOption(name, OptionDoor::Xboard);
    if (option != nullptr && SetOption(*option, value, OptionDoor::Xboard, note)) return;
    // The limit counts "option " too, leaving 73 of its 80 bytes for the line.
    const std::string quoted = Quoted("option " + line, QuotedLineLimit);
    std::printf("Error (%s): %s\n", note.c_str(), quoted.c_str());
    logLine("-M: option refused: ", quoted);
}
