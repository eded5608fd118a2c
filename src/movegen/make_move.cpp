// Playing a move on the live position and taking it back.
#include "movegen/make_move.h"

#include <cassert>
#include <cstdint>

#include "board/attack_tables.h"
#include "board/consistency.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "eval/evaluate.h"
#include "movegen/ply_record.h"
#include "platform/fatal_error.h"

namespace {

// The man a promotion creates (its black code; the white one is one less) and what it adds
// to the material, by kind & 3: queen, knight, rook, bishop.
struct PromotionRule {
    PieceCode blackMan;
    // Net of the pawn that disappears, so nothing more is subtracted for it. With a pawn counting
    // 1, as in the en passant case, a queen's 8 is 9 less 1.
    std::int8_t gain;
};
constexpr PromotionRule promotionRules[4] = {
    {BlackQueen, 8}, {BlackKnight, 2}, {BlackRook, 4}, {BlackBishop, 2}};

// By kind - CastleBlackShort.
struct CastlingRule {
    Square kingFrom, kingTo, rookFrom, rookTo;
    // Goes into kingSquare in place of kingTo until the castling is confirmed.
    std::uint8_t marker;
    std::uint16_t gainedBits;   // castled bit, unconfirmed bit and the right used
    std::uint16_t otherRight;   // removed, with its key, when still set
    // Rights have their keys in the Empty row of the key table, under the square the king would
    // castle to. En passant targets share that row but lie on other ranks, so the two never meet.
    Square otherRightKey;
    PieceCode rook;
};
constexpr CastlingRule castlingRules[4] = {
    {E8, G8, H8, F8, MarkerBlackShort, BlackShortCastlingBits, BlackLongRight, C8, BlackRook},
    {E1, G1, H1, F1, MarkerWhiteShort, WhiteShortCastlingBits, WhiteLongRight, C1, WhiteRook},
    {E8, C8, A8, D8, MarkerBlackLong, BlackLongCastlingBits, BlackShortRight, G8, BlackRook},
    {E1, C1, A1, D1, MarkerWhiteLong, WhiteLongCastlingBits, WhiteShortRight, G1, WhiteRook},
};

constexpr std::uint16_t unconfirmedBit[2] = {BlackUnconfirmed, WhiteUnconfirmed};
constexpr std::uint16_t AnyCastlingBits = 0x3F;

// White is 1 and Black 0, and each white code is one below its black twin, so subtracting the
// colour picks the right man.
constexpr PieceCode pawnOf(Colour c) { return PieceCode(BlackPawn - c); }
// Serves the hash key only. On the board a king's square reads Empty, and the king itself is found
// through kingSquare and colourSet.
constexpr PieceCode kingKeyOf(Colour c) { return PieceCode(BlackKing - c); }

// The square of the pawn taken en passant: behind the target as seen from the capturer.
constexpr int enPassantVictimSquare(int target, Colour c) { return c == White ? target + 8 : target - 8; }

inline void toggleKeys(PieceCode code, int square) {
    position.hashKey ^= zobristKeys[code][square];
}
// For pawns and the en passant target, which enter both keys. XOR undoes itself, so the same call
// adds or removes an entry, and a call too many or too few leaves both keys wrong.
inline void togglePawnKeys(PieceCode code, int square) {
    position.hashKey ^= zobristKeys[code][square];
    position.pawnKey ^= zobristKeys[code][square];
}

inline void setRotated(int square) {
    position.occupiedR90 |= squareMaskR90[square];
    position.occupiedA1H8 |= squareMaskA1H8[square];
    position.occupiedA8H1 |= squareMaskA8H1[square];
}
inline void clearRotated(int square) {
    position.occupiedR90 &= ~squareMaskR90[square];
    position.occupiedA1H8 &= ~squareMaskA1H8[square];
    position.occupiedA8H1 &= ~squareMaskA8H1[square];
}
inline void toggleRotated(int square) {
    position.occupiedR90 ^= squareMaskR90[square];
    position.occupiedA1H8 ^= squareMaskA1H8[square];
    position.occupiedA8H1 ^= squareMaskA8H1[square];
}

// A right goes, and enters the key, only while it is set and its colour has no castling
// pending confirmation.
inline void removeRight(std::uint16_t right, Square keySquare, Colour colour) {
    // Bit and key change together, so a second call for the same right does nothing instead of
    // toggling its key back in.
    if ((position.castling & right) && !(position.castling & unconfirmedBit[colour])) {
        position.castling = std::uint16_t(position.castling & ~right);
        position.hashKey ^= zobristKeys[Empty][keySquare];
    }
}

// A man leaving or taken on a corner ends the right of the rook that belongs there.
inline void removeCornerRight(int square) {
    // The corner names the colour, not the mover. A white rook going from A1 to take on A8 ends
    // Black's long right through takeMan and then White's own through moveMan.
    switch (square) {
        case A8: removeRight(BlackLongRight, C8, Black); break;
        case H8: removeRight(BlackShortRight, G8, Black); break;
        case A1: removeRight(WhiteLongRight, C1, White); break;
        case H1: removeRight(WhiteShortRight, G1, White); break;
        default: break;
    }
}

// Takes the man on to off the opponent's sets and records it, with the material it was worth
// plus what a promotion adds.
inline void takeMan(PlyRecord& ply, int to, Colour c, std::int8_t gain) {
    // Has to run before moveMan or promote, which overwrite this square. The keys are left to the
    // caller, because a taken pawn also changes the pawn key.
    const PieceCode captured = position.board[to];
    ply.capturedMan = captured;
    if (position.castling & AnyCastlingBits) removeCornerRight(to);
    ply.materialChange = std::int8_t(gain - materialValue[captured]);
    // Material is one total for both sides, not a balance: a capture lowers it and a promotion
    // raises it, whichever colour moves.
    position.material = std::uint8_t(position.material + ply.materialChange);
    position.pieceSet[captured] &= ~bitOf(to);
    position.colourSet[c ^ 1] &= ~bitOf(to);
}

// Kinds 0 and 1 once the to square is free of the opponent.
inline void moveMan(PlyRecord& ply, int from, int to, Colour c) {
    // Only the from bit needs clearing. The to bit is already set, by setRotated before a quiet
    // move or by the man just taken in a capture.
    clearRotated(from);
    const Bitboard m = bitOf(from) | bitOf(to);
    const PieceCode man = position.board[from];
    // An Empty from square means the king is moving, since kings are not written on the board. It
    // has no piece set either, so savedManSet stays unwritten.
    if (man == Empty) {
        position.kingSquare[c] = std::uint8_t(to);
        // After a capture the taken man's code still stands here and must give way to Empty, as on
        // any king's square.
        position.board[to] = Empty;
        toggleKeys(kingKeyOf(c), from);
        toggleKeys(kingKeyOf(c), to);
        if (c == White) {
            removeRight(WhiteShortRight, G1, White);
            removeRight(WhiteLongRight, C1, White);
        } else {
            removeRight(BlackShortRight, G8, Black);
            removeRight(BlackLongRight, C8, Black);
        }
    } else {
        // Saved before the toggle below, so that unmakeMove can copy the whole set back.
        ply.savedManSet = position.pieceSet[man];
        position.pieceSet[man] ^= m;
        position.board[to] = man;
        if (man <= BlackPawn) {
            if (from - to == 16 || to - from == 16) {
                // The square passed over: E2 to E4 gives E4 + 8 = E3, as indexes grow towards
                // White's side. It is set whether or not an enemy pawn stands ready to take.
                position.epSquare = std::uint8_t(c == White ? to + 8 : to - 8);
                togglePawnKeys(Empty, position.epSquare);
            }
            togglePawnKeys(man, from);
            togglePawnKeys(man, to);
        } else {
            toggleKeys(man, from);
            toggleKeys(man, to);
            if (man >= WhiteRook && man <= BlackRook) removeCornerRight(from);
        }
    }
    position.board[from] = Empty;
    position.colourSet[c] ^= m;
    // Rebuilt from both colours rather than toggled, because in a capture the to square was
    // occupied before and stays so.
    position.occupied = position.colourSet[Black] | position.colourSet[White];
}

// Kinds 4..11 once the to square is free of the opponent.
inline void promote(PlyRecord& ply, int from, int to, int kind, Colour c) {
    clearRotated(from);
    const PieceCode pawn = pawnOf(c);
    const PieceCode newMan = PieceCode(promotionRules[kind & 3].blackMan - c);
    // This is the pawns' set, not the new man's. unmakeMove restores the pawns from it and clears
    // the new man's bit separately.
    ply.savedManSet = position.pieceSet[pawn];
    position.board[from] = Empty;
    position.board[to] = newMan;
    // The pawn leaves both keys, while the new man enters the hash key alone.
    togglePawnKeys(pawn, from);
    toggleKeys(newMan, to);
    position.pieceSet[newMan] |= bitOf(to);
    position.pieceSet[pawn] &= ~bitOf(from);
    position.colourSet[c] ^= bitOf(from) | bitOf(to);
    position.occupied = position.colourSet[Black] | position.colourSet[White];
}

}  // namespace

void makeMove(Move move, PlyRecord& ply) {
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int kind = moveKind(move);
    const Colour c = sideToMove;

    // The pieces' sums lose the man leaving from and the man taken on to, and gain the man
    // arriving on to; the cases below add what a promotion or castling places besides.
    const HashKey keyBefore = position.hashKey;
    // Both men are read before the switch changes the board. A king reads as Empty, so its move
    // uses the Empty row of the terms.
    const PieceCode leaving = position.board[from];
    const PieceCode taken = position.board[to];
    int sumChange0 = pieceSumTerm[0][leaving][to] - pieceSumTerm[0][leaving][from] - pieceSumTerm[0][taken][to];
    int sumChange1 = pieceSumTerm[1][leaving][to] - pieceSumTerm[1][leaving][from] - pieceSumTerm[1][taken][to];

    PlyState& previous = *currentPly;
    // The move is stored in the state being left, while the fifty count and key of the resulting
    // position go into the one pushed above it.
    previous.move = move;
    PlyState& next = *++currentPly;
    next.fifty = 0;  // irreversible, unless a quiet move of a man other than a pawn

    // Zero means no target, which is unambiguous because square 0 lies on a last rank. The old
    // target must go before the switch, where a double pawn step may set a new one.
    if (position.epSquare != 0) {
        togglePawnKeys(Empty, position.epSquare);
        position.epSquare = 0;
    }

    switch (kind) {
        case Quiet:
            setRotated(to);
            // Must read the from square before moveMan empties it. A king reads as Empty, not as a
            // pawn, so its quiet moves count too: 12 becomes 13.
            if (position.board[from] != pawnOf(c)) next.fifty = std::uint16_t(previous.fifty + 1);
            moveMan(ply, from, to, c);
            break;
        case Capture: {
            const PieceCode captured = position.board[to];
            takeMan(ply, to, c, 0);
            if (captured <= BlackPawn)
                togglePawnKeys(captured, to);
            else
                toggleKeys(captured, to);
            moveMan(ply, from, to, c);
            break;
        }
        case EnPassant: {
            const PieceCode pawn = pawnOf(c);
            // The taken pawn is not on the to square: a white pawn going from E5 to D6 takes the
            // one on D6 + 8 = D5.
            const int victimSquare = enPassantVictimSquare(to, c);
            const PieceCode victim = position.board[victimSquare];
            const Bitboard m = bitOf(from) | bitOf(to);
            ply.savedManSet = position.pieceSet[pawn];
            ply.capturedMan = victim;
            position.board[to] = pawn;
            position.board[from] = Empty;
            position.board[victimSquare] = Empty;
            // The record's materialChange is not written in this case; unmakeMove adds the 1 back
            // by itself.
            position.material = std::uint8_t(position.material - 1);
            togglePawnKeys(pawn, from);
            togglePawnKeys(pawn, to);
            togglePawnKeys(victim, victimSquare);
            position.pieceSet[victim] &= ~bitOf(victimSquare);
            position.colourSet[c ^ 1] &= ~bitOf(victimSquare);
            position.pieceSet[pawn] ^= m;
            position.colourSet[c] ^= m;
            position.occupied = position.colourSet[Black] | position.colourSet[White];
            // The target and the taken pawn's square as one precomputed pair of rotated bits.
            position.occupiedR90 ^= squareMaskR90[from] ^ epPairR90[to];
            position.occupiedA1H8 ^= squareMaskA1H8[from] ^ epPairA1H8[to];
            position.occupiedA8H1 ^= squareMaskA8H1[from] ^ epPairA8H1[to];
            break;
        }
        case MarkerKind:
            break;  // never made: markers only stand for nodes without moves
        case PromoteQueen:
        case PromoteKnight:
        case PromoteRook:
        case PromoteBishop:
            ply.materialChange = promotionRules[kind & 3].gain;
            position.material = std::uint8_t(position.material + ply.materialChange);
            setRotated(to);
            promote(ply, from, to, kind, c);
            // promote has already placed the new man, so the board now names it, whereas leaving
            // still names the pawn.
            sumChange0 += pieceSumTerm[0][position.board[to]][to];
            sumChange1 += pieceSumTerm[1][position.board[to]][to];
            break;
        case CapturePromoteQueen:
        case CapturePromoteKnight:
        case CapturePromoteRook:
        case CapturePromoteBishop: {
            const PieceCode captured = position.board[to];
            // The promotion's gain and the captured man's value go into one change, which
            // unmakeMove reverses with one subtraction.
            takeMan(ply, to, c, promotionRules[kind & 3].gain);
            // Setup accepts a pawn on the last rank, where only a promotion can take it.
            if (captured <= BlackPawn)
                togglePawnKeys(captured, to);
            else
                toggleKeys(captured, to);
            promote(ply, from, to, kind, c);
            sumChange0 += pieceSumTerm[0][position.board[to]][to];
            sumChange1 += pieceSumTerm[1][position.board[to]][to];
            break;
        }
        default: {  // castlings
            const CastlingRule& rule = castlingRules[kind - CastleBlackShort];
            // Must come before the gained bits are set: once the unconfirmed bit is in,
            // removeRight refuses to act for this colour and the other right would stay.
            removeRight(rule.otherRight, rule.otherRightKey, c);
            position.castling |= rule.gainedBits;
            // The marker stands for all three squares of the king's path, so the opponent's
            // generator can detect an attack on any of them and reject the castling. The keys
            // below already use the king's real destination.
            position.kingSquare[c] = rule.marker;
            toggleKeys(kingKeyOf(c), rule.kingFrom);
            toggleKeys(kingKeyOf(c), rule.kingTo);
            toggleKeys(rule.rook, rule.rookFrom);
            toggleKeys(rule.rook, rule.rookTo);
            // Only the rook is written; the king's two squares read Empty before and after.
            position.board[rule.rookTo] = rule.rook;
            position.board[rule.rookFrom] = Empty;
            position.pieceSet[rule.rook] ^= bitOf(rule.rookFrom) | bitOf(rule.rookTo);
            const Bitboard squares =
                bitOf(rule.kingFrom) | bitOf(rule.kingTo) | bitOf(rule.rookFrom) | bitOf(rule.rookTo);
            // All four squares change state, so one XOR is enough. For White's short castling E1
            // and H1 empty while G1 and F1 fill.
            position.colourSet[c] ^= squares;
            position.occupied ^= squares;
            toggleRotated(rule.kingFrom);
            toggleRotated(rule.kingTo);
            toggleRotated(rule.rookFrom);
            toggleRotated(rule.rookTo);
            sumChange0 += pieceSumTerm[0][rule.rook][rule.rookTo] - pieceSumTerm[0][rule.rook][rule.rookFrom];
            sumChange1 += pieceSumTerm[1][rule.rook][rule.rookTo] - pieceSumTerm[1][rule.rook][rule.rookFrom];
            break;
        }
    }

    // Sums that belong to another placement stay as they are, tied to theirs.
    ply.pieceSumChange[0] = std::int16_t(sumChange0);
    ply.pieceSumChange[1] = std::int16_t(sumChange1);
    // Compared with the key from before the move, since position.hashKey has changed by now. The
    // change is recorded above even when the sums are not updated.
    if (pieceSums.key == keyBefore) {
        pieceSums.band[0] += sumChange0;
        pieceSums.band[1] += sumChange1;
        pieceSums.key = position.hashKey;
    }

    sideToMove ^= 1;
    next.key = position.hashKey;
    assert(positionIsConsistent("after makeMove"));
}

// Works in two parts: what the snapshot holds is copied back whole, then the switch repairs the
// rest by kind, namely board, piece sets, king square, material, castling and the opponent's set.
// Moves must be taken back in reverse order of making.
void unmakeMove(Move move, const PlyRecord& ply) {
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int kind = moveKind(move);
    // Flipped first, so that c is the side that made the move, as it was in makeMove.
    sideToMove ^= 1;
    const Colour c = sideToMove;

    // Must precede the restoring of hashKey below. The test also holds when the sums were computed
    // afresh for the position after the move; subtracting the recorded change then gives those of
    // the position before it.
    if (pieceSums.key == position.hashKey) {
        pieceSums.band[0] -= ply.pieceSumChange[0];
        pieceSums.band[1] -= ply.pieceSumChange[1];
        pieceSums.key = ply.savedHashKey;
    }

    position.occupiedR90 = ply.savedOccupiedR90;
    position.occupiedA1H8 = ply.savedOccupiedA1H8;
    position.occupiedA8H1 = ply.savedOccupiedA8H1;
    position.occupied = ply.savedOccupied;
    // Only the mover's set is copied; the opponent's changes only in captures, whose cases put the
    // taken man back.
    position.colourSet[c] = ply.savedOwnMen;
    position.epSquare = ply.savedEpSquare;
    position.hashKey = ply.savedHashKey;
    position.pawnKey = ply.savedPawnKey;

    switch (kind) {
        case Quiet: {
            position.castling = ply.savedCastling;
            // The man is read from where it arrived. Empty again means a king, which needs its
            // square restored and no piece set.
            const PieceCode man = position.board[to];
            position.board[from] = man;
            if (man == Empty) {
                position.kingSquare[c] = std::uint8_t(from);
            } else {
                position.pieceSet[man] = ply.savedManSet;
                position.board[to] = Empty;
            }
            break;
        }
        case Capture: {
            position.castling = ply.savedCastling;
            // The change is signed, so subtracting undoes it either way: a change of -3 adds 3
            // back.
            position.material = std::uint8_t(position.material - ply.materialChange);
            position.pieceSet[ply.capturedMan] |= bitOf(to);
            position.colourSet[c ^ 1] |= bitOf(to);
            const PieceCode man = position.board[to];
            position.board[from] = man;
            if (man == Empty)
                position.kingSquare[c] = std::uint8_t(from);
            else
                position.pieceSet[man] = ply.savedManSet;
            // Comes last, because the moved man had to be read from this square first.
            position.board[to] = ply.capturedMan;
            break;
        }
        case EnPassant: {
            const int victimSquare = enPassantVictimSquare(to, c);
            position.board[from] = position.board[to];
            position.board[to] = Empty;
            position.material = std::uint8_t(position.material + 1);
            position.board[victimSquare] = ply.capturedMan;
            position.pieceSet[ply.capturedMan] |= bitOf(victimSquare);
            position.colourSet[c ^ 1] |= bitOf(victimSquare);
            position.pieceSet[pawnOf(c)] = ply.savedManSet;
            break;
        }
        case MarkerKind:
            fatalInternalError("unmakeMove was given a marker code, which is never a move");
        case PromoteQueen:
        case PromoteKnight:
        case PromoteRook:
        case PromoteBishop:
            // Castling is not restored, since a promotion without a capture never touches the
            // rights. One with a capture may take a rook on its corner, so the next group does
            // restore it.
            position.material = std::uint8_t(position.material - ply.materialChange);
            position.board[from] = pawnOf(c);
            position.pieceSet[pawnOf(c)] = ply.savedManSet;
            // The new man is known only from the board, so its bit must be cleared before the
            // square is emptied.
            position.pieceSet[position.board[to]] &= ~bitOf(to);
            position.board[to] = Empty;
            break;
        case CapturePromoteQueen:
        case CapturePromoteKnight:
        case CapturePromoteRook:
        case CapturePromoteBishop:
            position.castling = ply.savedCastling;
            position.material = std::uint8_t(position.material - ply.materialChange);
            position.board[from] = pawnOf(c);
            position.pieceSet[pawnOf(c)] = ply.savedManSet;
            position.pieceSet[ply.capturedMan] |= bitOf(to);
            position.colourSet[c ^ 1] |= bitOf(to);
            // The to square still holds the promoted man at this point; writing the captured man
            // back first would clear the wrong set.
            position.pieceSet[position.board[to]] &= ~bitOf(to);
            position.board[to] = ply.capturedMan;
            break;
        default: {  // castlings
            const CastlingRule& rule = castlingRules[kind - CastleBlackShort];
            position.castling = ply.savedCastling;
            // Written outright, so it does not matter whether kingSquare still holds the marker or
            // the opponent's generator has confirmed the castling meanwhile.
            position.kingSquare[c] = rule.kingFrom;
            position.board[rule.rookFrom] = rule.rook;
            position.board[rule.rookTo] = Empty;
            position.pieceSet[rule.rook] ^= bitOf(rule.rookFrom) | bitOf(rule.rookTo);
            break;
        }
    }

    // The state returned to still has its own fifty count and key, which makeMove left alone, so
    // neither needs restoring.
    --currentPly;
    assert(positionIsConsistent("after unmakeMove"));
}
