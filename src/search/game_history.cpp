// The game's moves on the live position: committing one, and keeping a long game's history on
// the ply stack within its bound.
#include "search/game_history.h"

#include <algorithm>
#include <cstring>

#include "board/position.h"
#include "movegen/make_move.h"
#include "platform/log.h"

namespace {

struct CastlingConfirmation {
    Colour colour;
    Square king;
    std::uint16_t keptBits;
};
// By kind - CastleBlackShort: the king leaves its marker for its real square, and the side's
// rights go with its unconfirmed bit; the castled bits stay.
constexpr CastlingConfirmation castlingConfirmations[4] = {
    {Black, G8, BlackConfirmMask},
    {White, G1, WhiteConfirmMask},
    {Black, C8, BlackConfirmMask},
    {White, C1, WhiteConfirmMask},
};

}  // namespace

void keepRoomForSearch() {
    const std::ptrdiff_t current = currentPly - plyStack;
    if (PlyStackCount - 1 - current >= SearchStackRoom) return;

    // The reversible stretch ends at the current entry; its counter says how far back it goes.
    const std::ptrdiff_t kept = std::min<std::ptrdiff_t>({currentPly->fifty, FarthestLookBack, current});
    const std::ptrdiff_t first = current - kept;
    std::memmove(plyStack, plyStack + first, std::size_t(kept + 1) * sizeof(PlyState));
    std::memset(plyStack + kept + 1, 0, std::size_t(current - kept) * sizeof(PlyState));
    currentPly = plyStack + kept;
}

bool CommitGameMove(Move move) {
    if (!ReplayGameMove(move)) return false;
    logLine(Hex{std::uint32_t(position.hashKey >> 32)}, " ", Hex{std::uint32_t(position.hashKey)});
    return true;
}

bool ReplayGameMove(Move move) {
    if (move == NoMove) return false;
    makeMove(move, *plyCursor);

    const int kind = moveKind(move);
    if (kind >= CastleBlackShort) {
        const CastlingConfirmation& confirm = castlingConfirmations[kind - CastleBlackShort];
        position.kingSquare[confirm.colour] = confirm.king;
        position.castling &= confirm.keptBits;
    }

    position.gameEpSquare = position.epSquare;
    position.gameCastling = position.castling;
    gameSideToMove ^= 1;
    std::memcpy(position.gameBoard, position.board, sizeof position.board);

    clearHistoryTable();
    keepRoomForSearch();
    return true;
}
