// Which words the GUI meant as moves, and how a word is echoed back in a reply.
#pragma once

#include <cstddef>
#include <string>

#include "notation/move_text.h"

// Whether the word reads as a move meant for the board: coordinates ("e2e4", and the forms
// that miss, such as "E2E4", "e9e4", "e2-e4", "e2e4x"), SAN ("e4", "Nf3", "exd5", "O-O",
// "P@f7"). No xboard command starts so, so a command the engine does not know never draws
// an "Illegal move".
bool ShapedLikeMove(const std::string& word);


// Words and lines as a reply quotes them: printable ASCII ('?' for any other byte) and at most
// `limit` bytes, so a megabyte of junk is not sent back to the GUI whole.
inline constexpr std::size_t QuotedWordLimit = 20;
inline constexpr std::size_t QuotedLineLimit = 80;
std::string Quoted(const std::string& text, std::size_t limit);
