// Check detection for the move just made: direct checks by the arriving man and checks by
// sliders it uncovered, without any general scan of the attacks on the king.
#include "board/check.h"

#include <cassert>

#include "board/attack_tables.h"
#include "board/position.h"

namespace {

// Where the rook lands in each castling, indexed by kind - CastleBlackShort.
constexpr Square CastlingRookSquare[4] = {F8, F1, D8, D1};

inline void recordDirect(CheckInfo& info, int s, std::uint8_t kind) {
    info.checkers = bitOf(s);
    info.checkerSquare = std::int8_t(s);
    info.checkKind = kind;
}

// With a direct check already recorded the discovery makes it a double check, where no
// single line can be blocked; otherwise the highest-numbered discovered slider is the checker.
inline void finishDiscovered(CheckInfo& info, Bitboard found, bool straight) {
    if (info.checkerSquare != NoChecker) {
        info.checkers |= found;
        info.checkRay = 0;
        info.checkerSquare = DoubleCheck;
        info.checkKind += straight ? StraightCheck : DiagonalCheck;
        return;
    }
    const Square s = firstSquare(found);
    info.checkers = found;
    info.checkerSquare = std::int8_t(s);
    info.checkRay = straight ? rookAttacksFrom(s) : bishopAttacksFrom(s);
    info.checkKind = straight ? StraightCheck : DiagonalCheck;
}

// The sliders of the mover that could be uncovered, leaving out the direct checker.
inline Bitboard straightSliders(const CheckInfo& info, Colour mover) {
    return (position.pieceSet[WhiteRook + 1 - mover] | position.pieceSet[WhiteQueen + 1 - mover]) &
           ~info.checkers;
}
inline Bitboard diagonalSliders(const CheckInfo& info, Colour mover) {
    return (position.pieceSet[WhiteBishop + 1 - mover] | position.pieceSet[WhiteQueen + 1 - mover]) &
           ~info.checkers;
}

// The empty-board ray rejects most positions before any sliding lookup is made.
inline bool discoverStraight(CheckInfo& info, Bitboard sliders, int k) {
    if (!(sliders & rookRays[k])) return false;
    const Bitboard found = rookAttacksFrom(k) & sliders;
    if (!found) return false;
    finishDiscovered(info, found, true);
    return true;
}
inline bool discoverDiagonal(CheckInfo& info, Bitboard sliders, int k) {
    if (!(sliders & bishopRays[k])) return false;
    const Bitboard found = bishopAttacksFrom(k) & sliders;
    if (!found) return false;
    finishDiscovered(info, found, false);
    return true;
}

// A straight discovery ends the test even if a diagonal one exists as well.
inline void discoverAll(CheckInfo& info, Colour mover, int k) {
    const Bitboard straight = straightSliders(info, mover);
    const Bitboard diagonal = diagonalSliders(info, mover);
    if (!((straight | diagonal) & queenRays[k])) return;
    if (discoverStraight(info, straight, k)) return;
    discoverDiagonal(info, diagonal, k);
}

inline bool isPromotion(int kind) { return kind >= PromoteQueen; }

}  // namespace

std::uint8_t findChecks(CheckInfo& info, Move move) {
    info.checkers = 0;
    info.checkRay = 0;
    info.checkerSquare = NoChecker;
    info.checkKind = NoCheck;

    const int t = moveTo(move);
    const int kind = moveKind(move);

    // The king cannot uncover anything from its start square, so a castling can only check
    // with the rook.
    if (kind >= CastleBlackShort) {
        const Colour castler = Colour(kind & 1);
        const int r = CastlingRookSquare[kind - CastleBlackShort];
        assert(position.kingSquare[castler ^ 1] < 68);
        info.checkRay = rookAttacksFrom(r);
        if (info.checkRay & squareMask[position.kingSquare[castler ^ 1]])
            recordDirect(info, r, StraightCheck);
        return info.checkKind;
    }

    const PieceCode man = position.board[t];
    if (man == Empty) {  // a king's square holds no code: the king moved
        const Colour mover = t == position.kingSquare[White] ? White : Black;
        assert(position.kingSquare[mover ^ 1] < 64);
        discoverAll(info, mover, position.kingSquare[mover ^ 1]);
        return info.checkKind;
    }

    const Colour mover = colourOf(man);
    const int k = position.kingSquare[mover ^ 1];
    assert(k < 64);
    const Bitboard kingMask = squareMask[k];

    switch (man) {
    case WhitePawn:
    case BlackPawn:
        if (pawnAttacksFrom(mover, t) & kingMask) recordDirect(info, t, PawnCheck);
        discoverAll(info, mover, k);
        break;
    case WhiteKnight:
    case BlackKnight:
        if (knightAttacks[t] & kingMask) recordDirect(info, t, KnightCheck);
        discoverAll(info, mover, k);
        break;
    case WhiteBishop:
    case BlackBishop:
        if (bishopRays[t] & kingMask) {
            info.checkRay = bishopAttacksFrom(t);
            if (info.checkRay & kingMask) recordDirect(info, t, DiagonalCheck);
        }
        discoverStraight(info, straightSliders(info, mover), k);
        break;
    case WhiteRook:
    case BlackRook:
        if (rookRays[t] & kingMask) {
            info.checkRay = rookAttacksFrom(t);
            if (info.checkRay & kingMask) recordDirect(info, t, StraightCheck);
        }
        if (isPromotion(kind))
            discoverAll(info, mover, k);
        else
            discoverDiagonal(info, diagonalSliders(info, mover), k);
        break;
    default:  // queens
        if (!(queenRays[t] & kingMask)) break;
        info.checkRay = rookAttacksFrom(t);
        if (info.checkRay & kingMask) {
            recordDirect(info, t, StraightCheck);
            break;
        }
        info.checkRay = bishopAttacksFrom(t);
        if (info.checkRay & kingMask) {
            recordDirect(info, t, DiagonalCheck);
            break;
        }
        if (isPromotion(kind)) discoverAll(info, mover, k);
        break;
    }
    return info.checkKind;
}

namespace {

// The colour is a template argument so that the pawn shifts and the sets fold into code.
template <Colour Side>
[[gnu::always_inline]] inline bool kingAttackedOn(int s) {
    constexpr Colour Them = Side ^ 1;
    const Bitboard queens = position.pieceSet[BlackQueen - Them];
    const Bitboard diagonal = position.pieceSet[BlackBishop - Them] | queens;
    const Bitboard straight = position.pieceSet[BlackRook - Them] | queens;
    // A man of ours on the square would attack exactly the squares its attackers stand on;
    // the empty-board rays spare the sliding look-ups where no slider stands on a line.
    return (pawnAttacksFrom(Side, s) & position.pieceSet[BlackPawn - Them]) ||
           (knightAttacks[s] & position.pieceSet[BlackKnight - Them]) ||
           (kingAttacks[s] & squareMask[position.kingSquare[Them]]) ||
           ((bishopRays[s] & diagonal) && (bishopAttacksFrom(s) & diagonal)) ||
           ((rookRays[s] & straight) && (rookAttacksFrom(s) & straight));
}

template <Colour Side>
bool kingAttackedOf() {
    const int k = position.kingSquare[Side];
    if (k < SquareCount) return kingAttackedOn<Side>(k);
    for (Bitboard squares = squareMask[k]; squares; squares &= squares - 1)
        if (kingAttackedOn<Side>(firstSquare(squares))) return true;
    return false;
}

}  // namespace

bool kingAttacked(Colour side) {
    return side == White ? kingAttackedOf<White>() : kingAttackedOf<Black>();
}
