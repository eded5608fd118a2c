// Static exchange on one square, used to order captures and to drop losing ones.
#include "movegen/move_scores.h"

#include <algorithm>

#include "board/attack_tables.h"
#include "board/position.h"
#include "eval/piece_square.h"
#include "movegen/generators.h"

namespace {

constexpr Bitboard FileA = 0x8080808080808080ULL;
constexpr Bitboard FileH = 0x0101010101010101ULL;

// Every man of the board attacks the square at most once, and a square has fewer than 64
// possible attackers, so the exchange never makes 64 captures.
constexpr int GainCount = 64;

// Scores of the three outcomes; each also carries the positional change.
constexpr int WinningBase = -9500;  // won material, or lost less than LossMargin
constexpr int EvenBase = -29985;    // exactly even: just above the quiet moves
constexpr int LosingBase = -30000;  // lost LossMargin or more: among or below the quiet moves
constexpr int LossMargin = 50;
constexpr std::int16_t KingIntoAttack = -32767;
constexpr int PromotionGain = 800;  // a queen for the pawn

// Results are 16-bit, wrapping like the rest of the ordering arithmetic.
constexpr std::int16_t wrap(int value) { return static_cast<std::int16_t>(value); }

inline int pst(PieceCode code, int square) {
    return pstByMaterial[pieceSquareKindOf(code)][position.material][square];
}

// Squares a white or black pawn on any square of `from` attacks, without wrapping round.
inline Bitboard whitePawnAttacks(Bitboard from) {
    return ((from << 9) & ~FileH) | ((from << 7) & ~FileA);
}
inline Bitboard blackPawnAttacks(Bitboard from) {
    return ((from >> 7) & ~FileH) | ((from >> 9) & ~FileA);
}

// Sliders standing behind the man on q, on a line of the same kind through q and to, that
// now see through to the target. Each set of sliders gives up the men it hands over.
inline Bitboard uncoverDiagonal(int q, int to, Bitboard& diagonal) {
    Bitboard behind = bishopRays[to] & bishopRays[q] & diagonal;
    if (!behind) return 0;
    behind &= bishopAttacksFrom(q);
    diagonal &= ~behind;
    return behind;
}
inline Bitboard uncoverStraight(int q, int to, Bitboard& straight) {
    Bitboard behind = rookRays[to] & rookRays[q] & straight;
    if (!behind) return 0;
    behind &= rookAttacksFrom(q);
    straight &= ~behind;
    return behind;
}

// The score of a kept or won exchange of `gain`; the victim's square value counts as gained.
inline std::int16_t settle(int gain, int pos, PieceCode victim, int to) {
    if (gain == 0) return wrap(pos + EvenBase);
    if (victim) pos = wrap(pos + pst(victim, to));
    return wrap(gain + pos + WinningBase);
}

// The positional sum is at most three table entries; a result of `base` plus it is below the
// cut, and does not wrap round to a high score, whatever the entries are.
constexpr int PositionalLimit = 3 * PieceSquareLimit;
inline bool belowCutWhatever(int base) {
    return base - PositionalLimit >= -32768 && base + PositionalLimit < CaptureKeepScore;
}
static_assert(EvenBase + PositionalLimit < CaptureKeepScore);

// The exchange. With `KeptOnly` a result that is below the cut whatever the positional sum
// comes out as DroppedScore, and the piece-square entries are read only for the others.
constexpr std::int16_t DroppedScore = KingIntoAttack;

template <bool KeptOnly>
std::int16_t exchange(PieceCode mover, Square from, Square to, Bitboard straightSliders,
                      Bitboard diagonalSliders) {
    const PieceCode victim = position.board[to];
    const Colour us = sideToMove;
    PieceCode man = mover;
    Bitboard straight = straightSliders;
    Bitboard diagonal = diagonalSliders;

    std::int16_t gain[GainCount];
    gain[0] = pieceValue[victim];
    std::int16_t pos = 0;
    if constexpr (!KeptOnly) pos = wrap(-pst(man, from));
    // The positional sum of the move itself (its victim's entry is added where it counts).
    const auto movePos = [&] { return wrap(wrap(-pst(mover, from)) + pst(man, to)); };

    // Everything that attacks the target now, both colours, the mover left out. A king on a
    // castling marker counts by all three squares of the marker.
    const Bitboard fromBit = bitOf(from);
    const Bitboard toBit = bitOf(to);
    const Bitboard pawns =
        ((whitePawns & blackPawnAttacks(toBit)) | (blackPawns & whitePawnAttacks(toBit))) & ~fromBit;
    const Bitboard kingsAndKnights =
        ((squareMask[whiteKingSquare] | squareMask[blackKingSquare]) & kingAttacks[to]) |
        ((whiteKnights | blackKnights) & knightAttacks[to]);
    const Bitboard diagonalLines = diagonal & bishopRays[to];
    const Bitboard straightLines = straight & rookRays[to];

    // A slider off every line through the target cannot attack it: its lookup is skipped.
    Bitboard attackers = kingsAndKnights | pawns;
    if (diagonalLines) attackers |= bishopAttacksFrom(to) & diagonal;
    if (straightLines) attackers |= rookAttacksFrom(to) & straight;
    attackers &= ~fromBit;

    // Where each colour's search for its cheapest attacker resumes, by PieceCode.
    int cursor[2];
    cursor[Black] = pawns ? BlackPawn : BlackKnight;
    cursor[White] = pawns ? WhitePawn : WhiteKnight;

    // The mover leaves its square and may open a line for a slider behind it.
    switch (man) {
        case WhitePawn:
        case BlackPawn:
            if (rowOf(to) == (man == WhitePawn ? 0 : 7)) {
                gain[0] = wrap(gain[0] + PromotionGain);
                man = man == WhitePawn ? WhiteQueen : BlackQueen;
            }
            [[fallthrough]];
        case WhiteBishop:
        case BlackBishop:
            diagonal &= ~fromBit;
            attackers |= uncoverDiagonal(from, to, diagonal);
            break;
        case WhiteRook:
        case BlackRook:
            straight &= ~fromBit;
            attackers |= uncoverStraight(from, to, straight);
            break;
        case WhiteQueen:
        case BlackQueen: {
            straight &= ~fromBit;
            diagonal &= ~fromBit;
            const Bitboard found = uncoverStraight(from, to, straight);
            attackers |= found ? found : uncoverDiagonal(from, to, diagonal);
            break;
        }
        case WhiteKing:
        case BlackKing:
            if (attackers & position.colourSet[colourOf(mover) ^ 1]) return KingIntoAttack;
            break;
        default:
            break;
    }
    if constexpr (!KeptOnly) pos = wrap(pos + pst(man, to));

    Colour side = us ^ 1;
    if (!(attackers & position.colourSet[side])) {
        if constexpr (KeptOnly) {
            if (gain[0] == 0) return DroppedScore;
            pos = movePos();
        }
        return settle(gain[0], pos, victim, to);
    }

    // The exchange: each side in turn takes with its cheapest attacker. The position stays as
    // it is; taken men just leave the attacker set.
    straight &= ~attackers;
    diagonal &= ~attackers;
    int d = 1;
    PieceCode onTarget = man;
    while (d < GainCount) {
        PieceCode attacker = 0;
        int q = 0;
        for (int code = cursor[side]; code <= 10 - int(side); code += 2) {
            const Bitboard found = position.pieceSet[code] & attackers;
            if (found) {
                attacker = PieceCode(code);
                q = firstSquare(found);
                attackers &= ~bitOf(q);
                break;
            }
        }
        if (!attacker) {
            // The king takes only as the very last attacker of all.
            const Bitboard king = squareMask[position.kingSquare[side]];
            if (!(king & kingAttacks[to])) break;
            attackers &= ~king;
            if (attackers) break;
            attacker = PieceCode(WhiteKing + (side ^ 1));
            q = position.kingSquare[side];
        }
        cursor[side] = attacker;
        gain[d] = wrap(pieceValue[onTarget] - gain[d - 1]);

        // Stop as soon as the side taking stays more than the margin ahead even if it loses
        // its capturing man.
        if (wrap(gain[d] - pieceValue[attacker]) > LossMargin) {
            if (side == us) {
                if (KeptOnly && gain[0] == 0) return DroppedScore;
                if constexpr (KeptOnly) pos = movePos();
                if (gain[0] == 0) return wrap(pos + EvenBase);
                if (victim) pos = wrap(pos + pst(victim, to));
                return wrap(gain[d - 2] + pos + WinningBase);
            }
            const int lost = (pieceValue[attacker] >> 1) - gain[d] + LosingBase;
            if constexpr (KeptOnly) {
                if (belowCutWhatever(lost)) return DroppedScore;
                pos = movePos();
            }
            return wrap(lost + pos);
        }

        switch (attacker) {
            case WhitePawn:
            case BlackPawn:
            case WhiteBishop:
            case BlackBishop:
                attackers |= uncoverDiagonal(q, to, diagonal);
                break;
            case WhiteRook:
            case BlackRook:
                attackers |= uncoverStraight(q, to, straight);
                break;
            case WhiteQueen:
            case BlackQueen:
                // A rook or bishop behind the queen must be found again even when its colour's
                // search has moved past that kind.
                if (const Bitboard rooks = uncoverStraight(q, to, straight)) {
                    attackers |= rooks;
                    cursor[Black] = std::min(cursor[Black], int(BlackRook));
                    cursor[White] = std::min(cursor[White], int(WhiteRook));
                } else if (const Bitboard bishops = uncoverDiagonal(q, to, diagonal)) {
                    attackers |= bishops;
                    cursor[Black] = std::min(cursor[Black], int(BlackBishop));
                    cursor[White] = std::min(cursor[White], int(WhiteBishop));
                }
                break;
            default:
                break;
        }

        onTarget = attacker;
        side ^= 1;
        ++d;
        if (!(attackers & position.colourSet[side])) break;
    }

    // Either side may stop taking when going on would cost it more.
    for (int j = d - 1; j >= 1; --j) gain[j - 1] = std::min(gain[j - 1], wrap(-gain[j]));
    if constexpr (KeptOnly) {
        if (gain[0] == 0) return DroppedScore;
        if (gain[0] <= -LossMargin && belowCutWhatever(gain[0] + LosingBase)) return DroppedScore;
        pos = movePos();
    }
    if (gain[0] <= -LossMargin) return wrap(gain[0] + pos + LosingBase);
    return settle(gain[0], pos, victim, to);
}

}  // namespace

std::int16_t exchangeScore(PieceCode mover, Square from, Square to, Bitboard straightSliders,
                           Bitboard diagonalSliders) {
    return exchange<false>(mover, from, to, straightSliders, diagonalSliders);
}

std::int16_t keptExchangeScore(PieceCode mover, Square from, Square to, Bitboard straightSliders,
                               Bitboard diagonalSliders) {
    return exchange<true>(mover, from, to, straightSliders, diagonalSliders);
}
