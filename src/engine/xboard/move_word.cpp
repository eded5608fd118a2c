// Which words the GUI meant as moves.
#include "engine/xboard/move_word.h"

#include <string_view>

#include "board/types.h"
#include "notation/move_text.h"

namespace {

bool isUpperFile(char c) { return c >= 'A' && c <= 'H'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ShapedLikeMove(const std::string& word) {
    if (word.size() < 2) return false;
    const char first = word[0];
    const char second = word[1];
    // A square, or a file and a digit that were meant as one.
    if ((isFileLetter(first) || isUpperFile(first)) && isDigit(second)) return true;
    // A piece's move in SAN, a drop included. No command starts with a capital letter.
    if (first != '\0' && std::string_view("KQRBNP").find(first) != std::string_view::npos &&
        (isFileLetter(second) || isRankDigit(second) || second == 'x' || second == '@'))
        return true;
    // A pawn's capture ("exd5"); "exit" and "exclude" are commands.
    if (isFileLetter(first) && second == 'x' && word.size() >= 4 && isFileLetter(word[2]) && isDigit(word[3]))
        return true;
    // Castling, with letters or with zeros.
    return word.rfind("O-O", 0) == 0 || word.rfind("0-0", 0) == 0 || word.rfind("o-o", 0) == 0;
}



std::string Quoted(const std::string& text, std::size_t limit) {
    std::string quoted = text.substr(0, limit);
    for (char& c : quoted)
        if (c < ' ' || c > '~') c = '?';
    return quoted;
}
