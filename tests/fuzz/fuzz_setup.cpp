// SetupPosition on any text: FEN, EPD with or without operands, or garbage. A position it
// accepts must be consistent, generate its legal moves safely, and set up again from its own
// FEN into the same FEN.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "fuzz_check.h"
#include "movegen/legal_moves.h"
#include "notation/setup.h"
#include "search/search_plies.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initEngineTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!SetupPosition(text.c_str())) {
        // A rejected board leaves no kings on purpose, and nothing is then generated, searched
        // or played; a rejected EPD operand leaves the board it read, which must be whole.
        if (positionIsPlayable()) requireConsistentPosition("a rejected setup");
        return 0;
    }
    requireConsistentPosition("setup");

    Move moves[MoveListCapacity];
    legalMoves(moves);
    requireConsistentPosition("legal move generation");

    char fen[100];
    WriteFen(fen);
    if (!SetupPosition(fen)) {
        std::fprintf(stderr, "own FEN rejected: %s\n", fen);
        std::abort();
    }
    requireConsistentPosition("setup from the own FEN");
    char again[100];
    WriteFen(again);
    if (std::strcmp(fen, again) != 0) {
        std::fprintf(stderr, "FEN not stable: %s -> %s\n", fen, again);
        std::abort();
    }
    return 0;
}
