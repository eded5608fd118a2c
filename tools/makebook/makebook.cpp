// drogun-makebook <lines> [<book>]: builds an opening book from a text of opening lines, one
// line of moves per text line ("1. e4 e5 2. Nf3 Nc6" or "e2e4 e7e5 g1f3"), from the initial
// position. "-" reads the lines from standard input; the book goes to Drogun.book unless named.
//
// A line with a move that cannot be read, is not legal or is ambiguous is left out with a
// message naming the line and the move; lines of more than 64 moves are cut at 64. Exit status:
// 0 when every line went into the book, 1 when some were left out, 2 when the input cannot be
// read or holds no line, or the book cannot be written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "book/game_setup.h"
#include "book/opening_line.h"
#include "eval/engine_tables.h"
#include "notation/setup.h"

namespace {

constexpr int AllWritten = 0;
constexpr int SomeRejected = 1;
constexpr int Unusable = 2;

const char* faultText(LineFault fault) {
    switch (fault) {
    case LineFault::Unreadable: return "cannot read the move";
    case LineFault::Illegal: return "no legal move fits";
    case LineFault::Ambiguous: return "more than one legal move fits";
    case LineFault::NoMoves: return "no move in the line";
    case LineFault::None: break;
    }
    return "";
}

// A book record: the count byte, then each move least significant byte first.
std::string recordOf(const OpeningLine& line) {
    std::string record(1, char(line.length));
    for (int i = 0; i < line.length; ++i) {
        record += char(line.moves[i] & 0xFF);
        record += char(line.moves[i] >> 8);
    }
    return record;
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool writeBook(const char* name, const std::vector<std::string>& records) {
    std::ofstream book(name, std::ios::binary | std::ios::trunc);
    if (!book) return false;
    book << records.size() << '\n';
    for (const std::string& record : records) book << record;
    book.flush();
    return bool(book);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: drogun-makebook <lines|-> [<book>]\n", stderr);
        return Unusable;
    }
    const std::string inputName = argv[1];
    const char* bookName = argc == 3 ? argv[2] : "Drogun.book";

    std::ifstream file;
    if (inputName != "-") {
        file.open(inputName);
        if (!file.is_open()) {
            std::fprintf(stderr, "drogun-makebook: cannot open %s\n", inputName.c_str());
            return Unusable;
        }
    }
    std::istream& input = inputName == "-" ? std::cin : file;

    initEngineTables();
    SetupPosition(initialFen);

    std::vector<std::string> lines;
    int rejected = 0;
    int cut = 0;
    int lineNumber = 0;
    std::string text;
    while (std::getline(input, text)) {
        ++lineNumber;
        if (isBlank(text)) continue;
        if (text.back() == '\r') text.pop_back();
        OpeningLine line;
        if (!ReadOpeningLine(text, line)) {
            ++rejected;
            std::fprintf(stderr, "line %d: %s: \"%s\" in \"%s\"\n", lineNumber, faultText(line.fault),
                         line.faultyMove.c_str(), text.c_str());
            continue;
        }
        if (line.cut) ++cut;
        lines.push_back(recordOf(line));
    }
    if (input.bad() || lineNumber == 0 || (lines.empty() && rejected == 0)) {
        std::fprintf(stderr, "drogun-makebook: no opening lines in %s\n", inputName.c_str());
        return Unusable;
    }
    if (!writeBook(bookName, lines)) {
        std::fprintf(stderr, "drogun-makebook: cannot write %s\n", bookName);
        return Unusable;
    }
    std::printf("%zu lines written to %s (%d cut at %d moves), %d rejected\n", lines.size(), bookName,
                cut, BookLineCapacity, rejected);
    return rejected == 0 ? AllWritten : SomeRejected;
}
