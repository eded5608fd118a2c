// ParseSan and ParseGameMove on any words, in any position set up from a fuzzed FEN: the
// first line is the position, every further word a move text. A legal move they name is made
// and taken back, and the position must stay consistent throughout.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "fuzz_check.h"
#include "movegen/legal_moves.h"
#include "movegen/make_move.h"
#include "notation/move_text.h"
#include "notation/san.h"
#include "notation/setup.h"
#include "search/search_plies.h"

namespace {

void tryLegalMove(Move move, const char* where) {
    if (!isLegalMove(move)) return;
    writeSnapshot(*plyCursor);
    makeMove(move, *plyCursor);
    requireConsistentPosition(where);
    unmakeMove(move, *plyCursor);
    requireConsistentPosition(where);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initEngineTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = text.find('\n');
    const std::string fen = text.substr(0, lineEnd);
    if (!SetupPosition(fen.c_str())) return 0;
    requireConsistentPosition("setup");
    if (lineEnd == std::string::npos) return 0;

    std::istringstream words(text.substr(lineEnd + 1));
    std::string word;
    while (words >> word) {
        tryLegalMove(ParseSan(word.c_str()), "a SAN move");
        requireConsistentPosition("ParseSan");
        tryLegalMove(ParseGameMove(word.c_str()), "a coordinate move");
        requireConsistentPosition("ParseGameMove");
    }
    return 0;
}
