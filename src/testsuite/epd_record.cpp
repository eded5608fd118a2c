// One line of an EPD test suite split into its position and the operations a runner judges by.
#include "testsuite/epd_record.h"

#include <cctype>
#include <cstddef>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The words of an operation's operands, a quoted string counting as one word without its quotes.
std::vector<std::string> operandsOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') word += text[i++];
            ++i;
        } else {
            while (i < text.size() && !isBlank(text[i])) word += text[i++];
        }
        words.push_back(word);
    }
    return words;
}

// The operations after the position, split at the semicolons outside quoted strings.
std::vector<std::string> operationsOf(const std::string& text) {
    std::vector<std::string> operations;
    std::string current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            operations.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!trimmed(current).empty()) operations.push_back(current);
    return operations;
}

bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// STS writes "f5=10, Be5+=2, Bf2=3"; the last '=' of an item splits it, as a promotion
// ("e8=Q=7") has one of its own.
bool readPoints(const std::string& text, std::vector<EpdMovePoints>& points) {
    std::vector<EpdMovePoints> read;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = trimmed(text.substr(start, comma - start));
        const std::size_t equals = item.rfind('=');
        if (equals == std::string::npos || equals == 0 || item.size() - equals > 4 ||
            !isNumber(item.substr(equals + 1)))
            return false;
        read.push_back({trimmed(item.substr(0, equals)), std::stoi(item.substr(equals + 1))});
        start = comma + 1;
    }
    points = read;
    return true;
}

}  // namespace

bool IsEpdFiller(const std::string& line) {
    const std::string text = trimmed(line);
    return text.empty() || text[0] == '#';
}

bool ParseEpdRecord(const std::string& line, EpdRecord& record) {
    record = EpdRecord{};
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();

    // Board, side, castling, en passant.
    std::size_t i = 0;
    std::string fields;
    for (int field = 0; field < 4; ++field) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) return false;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (!fields.empty()) fields += ' ';
        fields += text.substr(start, i - start);
    }
    record.position = fields;
    // A FEN's two move counters, which some suites keep before the operations.
    for (int counter = 0; counter < 2; ++counter) {
        std::size_t start = i;
        while (start < text.size() && isBlank(text[start])) ++start;
        std::size_t end = start;
        while (end < text.size() && !isBlank(text[end])) ++end;
        if (!isNumber(text.substr(start, end - start))) break;
        i = end;
    }

    for (const std::string& operation : operationsOf(text.substr(i))) {
        std::vector<std::string> words = operandsOf(operation);
        if (words.empty()) continue;
        const std::string opcode = words.front();
        words.erase(words.begin());
        if (opcode == "id" && !words.empty()) {
            record.id = words.front();
        } else if (opcode == "bm") {
            record.bestMoves = words;
        } else if (opcode == "am") {
            record.avoidMoves = words;
        } else if (opcode == "c0" && words.size() == 1) {
            readPoints(words.front(), record.points);
        }
    }
    return true;
}
