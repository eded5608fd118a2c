// The engine's settings as UCI shows and sets them.
#include "engine/uci/uci_options.h"

#include <cstdio>

#include "platform/log.h"

// Turns the option table into UCI text and carries "setoption" back to it. PrintUciOptions walks
// the table and prints what UciOptionLine builds for the entries marked for UCI. SetUciOption
// splits its words into name and value, finds the entry by name and lets SetOption accept or
// refuse the value.
std::string UciOptionLine(const EngineOption& option) {
    std::string line = "option name " + option.name + " type ";
    switch (option.type) {
    case OptionType::Check:
        line += std::string("check default ") + (option.defaultNumber != 0 ? "true" : "false");
        break;
    case OptionType::Spin:
        line += "spin default " + std::to_string(option.defaultNumber) + " min " + std::to_string(option.min) +
                " max " + std::to_string(option.max);
        break;
    case OptionType::Combo:
        line += "combo default " + option.defaultText;
        for (const std::string& choice : option.choices) line += " var " + choice;
        break;
    case OptionType::Button:
        line += "button";
        break;
    case OptionType::String:
        line += "string default " + (option.defaultText.empty() ? std::string("<empty>") : option.defaultText);
        break;
    }
    return line;
}

void PrintUciOptions() {
    for (const EngineOption& option : EngineOptions())
        if (option.uci) std::printf("%s\n", UciOptionLine(option).c_str());
}

void SetUciOption(const std::vector<std::string>& words) {
    std::string name, value;
    std::size_t i = 0;
    if (i < words.size() && words[i] == "name") ++i;
    // The first "value" ends the name and a later one belongs to the value: "name Log File value a
    // b" gives "Log File" and "a b".
    for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
    // Steps over "value"; without that word the value stays empty.
    if (i < words.size()) ++i;
    for (; i < words.size(); ++i) value += (value.empty() ? "" : " ") + words[i];
    // Stands when the name is not found, since SetOption, which can replace it, is then not
    // called.
    std::string note = "no such option";
    const EngineOption* option = FindOption(name, OptionDoor::Uci);
    if (option != nullptr && SetOption(*option, value, OptionDoor::Uci, note)) {
        if (!note.empty()) std::printf("info string %s\n", note.c_str());
        return;
    }
    std::printf("info string option %s refused: %s\n", name.c_str(), note.c_str());
    logLine("-M: option refused: ", name, " ", value);
}
