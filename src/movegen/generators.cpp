// The six move generators: one per colour for every move, captures, and check evasions.
#include "movegen/generators.h"

#include "board/attack_tables.h"
#include "board/check.h"
#include "board/position.h"
#include "movegen/move_scores.h"

namespace {

constexpr Bitboard FileA = 0x8080808080808080ULL;
constexpr Bitboard FileH = 0x0101010101010101ULL;
constexpr Bitboard Rank8 = 0xFF00000000000000ULL;
constexpr Bitboard Rank6 = 0x0000FF0000000000ULL;
constexpr Bitboard Rank3 = 0x0000000000FF0000ULL;
constexpr Bitboard Rank1 = 0x00000000000000FFULL;

// Score bases. A capture by a piece scores victim - mover - 9500; a pawn capture victim - 9600;
// a promotion adds the victim's value, if any, to the base of its new man.
constexpr int CaptureBase = -9500;
constexpr int PawnCaptureBase = -9600;
constexpr int ExchangeMargin = 50;  // a capture of a man cheaper by more is scored by exchange
constexpr std::int16_t PromoteQueenScore = -9401;
constexpr std::int16_t PromoteKnightScore = -30005;
constexpr std::int16_t PromoteRookScore = -30025;
constexpr std::int16_t PromoteBishopScore = -30050;

constexpr std::uint16_t LowCastlingBits = 0x3F;  // rights and unconfirmed bits of both colours
constexpr Move WhiteShortCastle = makeMoveCode(E1, G1, CastleWhiteShort);
constexpr Move WhiteLongCastle = makeMoveCode(E1, C1, CastleWhiteLong);
constexpr Move BlackShortCastle = makeMoveCode(E8, G8, CastleBlackShort);
constexpr Move BlackLongCastle = makeMoveCode(E8, C8, CastleBlackLong);
static_assert(WhiteShortCastle == 0xDF3E && WhiteLongCastle == 0xFF3A);
static_assert(BlackShortCastle == 0xC106 && BlackLongCastle == 0xE102);

constexpr std::int16_t wrap(int value) { return static_cast<std::int16_t>(value); }

// Everything a generator needs to know about its colour, fixed at compile time so that no
// colour test sits inside the loops.
template <Colour Us>
struct Side {
    static constexpr Colour Them = Us ^ 1;
    static constexpr bool IsWhite = Us == White;
    static constexpr PieceCode Pawn = IsWhite ? WhitePawn : BlackPawn;
    static constexpr PieceCode Knight = IsWhite ? WhiteKnight : BlackKnight;
    static constexpr PieceCode Bishop = IsWhite ? WhiteBishop : BlackBishop;
    static constexpr PieceCode Rook = IsWhite ? WhiteRook : BlackRook;
    static constexpr PieceCode Queen = IsWhite ? WhiteQueen : BlackQueen;
    static constexpr PieceCode King = IsWhite ? WhiteKing : BlackKing;
    static constexpr Bitboard LastRank = IsWhite ? Rank8 : Rank1;
    static constexpr Bitboard ThirdRank = IsWhite ? Rank3 : Rank6;
    // Square offsets from a pawn's target back to the pawn: one step, two steps, and the
    // captures towards the a-file and towards the h-file.
    static constexpr int StepBack = IsWhite ? 8 : -8;
    static constexpr int DoubleStepBack = 2 * StepBack;
    static constexpr int BackFromA = IsWhite ? 9 : -7;
    static constexpr int BackFromH = IsWhite ? 7 : -9;
    // The square of a pawn that has just stepped past an en-passant target.
    static constexpr int EpPawnOffset = IsWhite ? 8 : -8;

    static Bitboard forward(Bitboard b) { return IsWhite ? b << 8 : b >> 8; }
    // Squares the pawns attack towards the a-file (Dir 0) or the h-file (Dir 1).
    template <int Dir>
    static Bitboard pawnAttacks(Bitboard b) {
        if constexpr (Dir == 0) return IsWhite ? (b << 9) & ~FileH : (b >> 7) & ~FileH;
        else return IsWhite ? (b << 7) & ~FileA : (b >> 9) & ~FileA;
    }
    template <int Dir>
    static constexpr int captureBack() { return Dir == 0 ? BackFromA : BackFromH; }
};

template <PieceCode Code>
inline Bitboard attacksFrom(int s) {
    if constexpr (Code == WhiteKnight || Code == BlackKnight) return knightAttacks[s];
    else if constexpr (Code == WhiteBishop || Code == BlackBishop) return bishopAttacksFrom(s);
    else if constexpr (Code == WhiteRook || Code == BlackRook) return rookAttacksFrom(s);
    else return queenAttacksFrom(s);
}

inline ScoredMove* put(ScoredMove* list, int score, int from, int to, int kind) {
    *list = ScoredMove{wrap(score), makeMoveCode(from, to, kind)};
    return list + 1;
}

// The four promotions of one pawn, queen first; `victimValue` is 0 for a step.
inline ScoredMove* putPromotions(ScoredMove* list, int from, int to, int firstKind, int victimValue) {
    list[0] = ScoredMove{wrap(victimValue + PromoteQueenScore), makeMoveCode(from, to, firstKind)};
    list[1] = ScoredMove{wrap(victimValue + PromoteKnightScore), makeMoveCode(from, to, firstKind + 1)};
    list[2] = ScoredMove{wrap(victimValue + PromoteRookScore), makeMoveCode(from, to, firstKind + 2)};
    list[3] = ScoredMove{wrap(victimValue + PromoteBishopScore), makeMoveCode(from, to, firstKind + 3)};
    return list + 4;
}

inline ScoredMove* putQuietMoves(ScoredMove* list, int from, Bitboard targets, int score) {
    for (; targets; targets &= targets - 1) list = put(list, score, from, firstSquare(targets), Quiet);
    return list;
}

// The sliders of both colours, handed unchanged to every exchange of one list.
struct Sliders {
    Bitboard straight;
    Bitboard diagonal;
};
inline Sliders currentSliders() {
    return {whiteRooks | blackRooks | whiteQueens | blackQueens,
            whiteBishops | blackBishops | whiteQueens | blackQueens};
}

// Whether the opponent guards `to` (in the current position, the mover still on its square)
// with a man so cheap that taking the mover back leaves the mover's side more than the margin
// short. The exchange then ends at that first recapture with a loss well below
// CaptureKeepScore, whatever else attacks the square: its cheapest recapture is worth no more
// than this guard, and a king may not step onto a guarded square at all. Only pawns and
// knights are looked for (a bishop or rook guard settles too few captures to pay for the
// sliding look-ups), so a false answer decides nothing.
template <PieceCode Mover>
inline bool guardedCheaply(Square to, int victimValue) {
    constexpr bool IsKing = Mover == WhiteKing || Mover == BlackKing;
    constexpr PieceCode TheirPawn = colourOf(Mover) == White ? BlackPawn : WhitePawn;
    constexpr PieceCode TheirKnight = TheirPawn + 2;
    // A guard worth less than this wins the exchange for its side.
    const int spare = pieceValue[Mover] - victimValue - ExchangeMargin;
    using S = Side<colourOf(Mover)>;
    const Bitboard toBit = bitOf(to);
    // Every capture scored by exchange gives up at least 185 for its victim, more than a pawn
    // and the margin together, so a guarding pawn always settles it.
    if (position.pieceSet[TheirPawn] &
        (S::template pawnAttacks<0>(toBit) | S::template pawnAttacks<1>(toBit)))
        return true;
    if (!IsKing && spare <= pieceValue[TheirKnight]) return false;
    return position.pieceSet[TheirKnight] & knightAttacks[to];
}

// Captures by a knight, bishop, rook, queen or king: a capture of a man not much cheaper than
// the mover is scored by the values alone, one of a cheaper man by the exchange that follows.
// With `KeepOnly`, exchange scores below CaptureKeepScore are dropped, and a capture that a
// cheap guard settles is dropped before its exchange is worked out.
template <PieceCode Mover, bool KeepOnly>
inline ScoredMove* putCaptures(ScoredMove* list, int from, Bitboard targets, const Sliders& sliders) {
    constexpr int Threshold = pieceValue[Mover] - ExchangeMargin;
    constexpr int Base = CaptureBase - pieceValue[Mover];
    for (; targets; targets &= targets - 1) {
        const Square to = firstSquare(targets);
        const int victimValue = pieceValue[position.board[to]];
        if (victimValue >= Threshold) {
            list = put(list, victimValue + Base, from, to, Capture);
        } else if (KeepOnly && guardedCheaply<Mover>(to, victimValue)) {
            continue;
        } else {
            const std::int16_t score =
                KeepOnly ? keptExchangeScore(Mover, Square(from), to, sliders.straight, sliders.diagonal)
                         : exchangeScore(Mover, Square(from), to, sliders.straight, sliders.diagonal);
            if (!KeepOnly || score >= CaptureKeepScore) list = put(list, score, from, to, Capture);
        }
    }
    return list;
}

// Pawn captures in one direction: en passant, then capture-promotions, then plain captures.
// Null when the pawns attack the opponent's king.
template <Colour Us, int Dir>
inline ScoredMove* pawnCaptures(ScoredMove* list, Bitboard enemy, Bitboard kingMask) {
    using S = Side<Us>;
    constexpr int Back = S::template captureBack<Dir>();
    const Bitboard attacked = S::template pawnAttacks<Dir>(position.pieceSet[S::Pawn]);
    const int ep = position.epSquare;
    if (ep && (attacked & bitOf(ep))) list = put(list, EnPassantScore, ep + Back, ep, EnPassant);
    if (attacked & kingMask) return nullptr;
    const Bitboard targets = attacked & enemy;
    for (Bitboard b = targets & S::LastRank; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = putPromotions(list, to + Back, to, CapturePromoteQueen, pieceValue[position.board[to]]);
    }
    for (Bitboard b = targets & ~S::LastRank; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = put(list, pieceValue[position.board[to]] + PawnCaptureBase, to + Back, to, Capture);
    }
    return list;
}

// All moves of one kind of man, captures before quiet moves for each man.
template <Colour Us, PieceCode Code>
inline ScoredMove* allMovesOf(ScoredMove* list, Bitboard enemy, Bitboard empty, Bitboard kingMask,
                              const Sliders& sliders) {
    for (Bitboard men = position.pieceSet[Code]; men; men &= men - 1) {
        const Square from = firstSquare(men);
        const Bitboard attacks = attacksFrom<Code>(from);
        if (attacks & kingMask) return nullptr;
        list = putCaptures<Code, false>(list, from, attacks & enemy, sliders);
        list = putQuietMoves(list, from, attacks & empty, QuietScore);
    }
    return list;
}

// The lines of a slider on an empty board.
template <PieceCode Code>
inline Bitboard raysOf(int s) {
    if constexpr (Code == WhiteBishop || Code == BlackBishop) return bishopRays[s];
    else if constexpr (Code == WhiteRook || Code == BlackRook) return rookRays[s];
    else return queenRays[s];
}

// The captures of one kind of man that do not lose material, in a position where no man
// attacks the opposing king. A slider with no opposing man anywhere on its lines can take
// nothing: its attack look-up is skipped. (Splitting a queen's look-up into its straight and
// diagonal halves, each skipped on its own, saved nothing more.)
template <Colour Us, PieceCode Code>
inline ScoredMove* capturesOf(ScoredMove* list, Bitboard enemy, const Sliders& sliders) {
    constexpr bool IsKnight = Code == WhiteKnight || Code == BlackKnight;
    for (Bitboard men = position.pieceSet[Code]; men; men &= men - 1) {
        const Square from = firstSquare(men);
        if constexpr (!IsKnight)
            if (!(raysOf<Code>(from) & enemy)) continue;
        list = putCaptures<Code, true>(list, from, attacksFrom<Code>(from) & enemy, sliders);
    }
    return list;
}

// Squares the king may step to: not next to the other king, not onto its own men.
template <Colour Us>
inline Bitboard kingTargets() {
    return kingAttacks[position.kingSquare[Us]] & ~kingAttacks[position.kingSquare[Us ^ 1]] &
           ~position.colourSet[Us];
}

// The opponent castled on the last move and nothing here attacks its marker: the castling
// stands, and its king moves from the marker to its real square. The key does not change.
template <Colour Us>
inline void confirmPendingCastling() {
    if constexpr (Us == Black) {
        if (position.castling & WhiteUnconfirmed) {
            whiteKingSquare = (position.castling & WhiteCastledShort) ? G1 : C1;
            position.castling &= WhiteConfirmMask;
        }
    } else {
        if (position.castling & BlackUnconfirmed) {
            blackKingSquare = (position.castling & BlackCastledShort) ? G8 : C8;
            position.castling &= BlackConfirmMask;
        }
    }
}

template <Colour Us>
ScoredMove* allEntry(ScoredMove* list, CheckInfo*) {
    return generateAll<Us>(list);
}
template <Colour Us>
ScoredMove* captureEntry(ScoredMove* list, CheckInfo*) {
    return generateCaptures<Us>(list);
}
template <Colour Us>
ScoredMove* evasionEntry(ScoredMove* list, CheckInfo* info) {
    return generateEvasions<Us>(list, *info);
}

}  // namespace

template <Colour Us>
ScoredMove* generateAll(ScoredMove* list) {
    using S = Side<Us>;
    const Bitboard enemy = position.colourSet[S::Them];
    const Bitboard empty = ~position.occupied;
    const Bitboard kingMask = squareMask[position.kingSquare[S::Them]];
    const Sliders sliders = currentSliders();

    if (!(list = pawnCaptures<Us, 0>(list, enemy, kingMask))) return nullptr;
    if (!(list = pawnCaptures<Us, 1>(list, enemy, kingMask))) return nullptr;
    if (!(list = allMovesOf<Us, S::Knight>(list, enemy, empty, kingMask, sliders))) return nullptr;
    if (!(list = allMovesOf<Us, S::Queen>(list, enemy, empty, kingMask, sliders))) return nullptr;
    if (!(list = allMovesOf<Us, S::Rook>(list, enemy, empty, kingMask, sliders))) return nullptr;
    if (!(list = allMovesOf<Us, S::Bishop>(list, enemy, empty, kingMask, sliders))) return nullptr;

    // Pawn steps: promotions, then double steps, then single steps.
    const Bitboard steps = S::forward(position.pieceSet[S::Pawn]) & empty;
    for (Bitboard b = steps & S::LastRank; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = putPromotions(list, to + S::StepBack, to, PromoteQueen, 0);
    }
    for (Bitboard b = S::forward(steps & S::ThirdRank) & empty; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = put(list, QuietScore, to + S::DoubleStepBack, to, Quiet);
    }
    for (Bitboard b = steps & ~S::LastRank; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = put(list, QuietScore, to + S::StepBack, to, Quiet);
    }

    const int king = position.kingSquare[Us];
    if (kingAttacks[king] & kingMask) return nullptr;
    const Bitboard targets = kingTargets<Us>();
    list = putCaptures<S::King, false>(list, king, targets & enemy, sliders);
    list = putQuietMoves(list, king, targets & empty, QuietScore);

    // Castling tests no attack: castling out of, through or into check leaves the king on a
    // marker that the opponent's generator finds attacked.
    const std::uint16_t castling = position.castling;
    if (castling & LowCastlingBits) {
        confirmPendingCastling<Us>();
        if constexpr (Us == White) {
            if ((castling & (WhiteShortRight | WhiteUnconfirmed)) == WhiteShortRight &&
                !(position.occupied & (bitOf(F1) | bitOf(G1))))
                *list++ = ScoredMove{CastleShortScore, WhiteShortCastle};
            if ((castling & (WhiteLongRight | WhiteUnconfirmed)) == WhiteLongRight &&
                !(position.occupied & (bitOf(B1) | bitOf(C1) | bitOf(D1))))
                *list++ = ScoredMove{CastleLongScore, WhiteLongCastle};
        } else {
            if ((castling & (BlackShortRight | BlackUnconfirmed)) == BlackShortRight &&
                !(position.occupied & (bitOf(F8) | bitOf(G8))))
                *list++ = ScoredMove{CastleShortScore, BlackShortCastle};
            if ((castling & (BlackLongRight | BlackUnconfirmed)) == BlackLongRight &&
                !(position.occupied & (bitOf(B8) | bitOf(C8) | bitOf(D8))))
                *list++ = ScoredMove{CastleLongScore, BlackLongCastle};
        }
    }
    return list;
}

template <Colour Us>
ScoredMove* generateCaptures(ScoredMove* list) {
    if (kingAttacked(Us ^ 1)) return nullptr;
    return writeCaptures<Us>(list);
}

template <Colour Us>
ScoredMove* writeCaptures(ScoredMove* list) {
    using S = Side<Us>;
    const Bitboard enemy = position.colourSet[S::Them];
    const Sliders sliders = currentSliders();

    // With no king to find, the pawns' king-capture test (an empty mask) never fires.
    list = pawnCaptures<Us, 0>(list, enemy, 0);
    list = pawnCaptures<Us, 1>(list, enemy, 0);

    // A step to the last rank only as a queen, and only where the queen is not lost for less.
    const Bitboard promotions =
        S::forward(position.pieceSet[S::Pawn]) & ~position.occupied & S::LastRank;
    for (Bitboard b = promotions; b; b &= b - 1) {
        const Square to = firstSquare(b);
        const Square from = Square(to + S::StepBack);
        const std::int16_t score = keptExchangeScore(S::Pawn, from, to, sliders.straight, sliders.diagonal);
        if (score >= CaptureKeepScore) list = put(list, score, from, to, PromoteQueen);
    }

    list = capturesOf<Us, S::Knight>(list, enemy, sliders);
    list = capturesOf<Us, S::Bishop>(list, enemy, sliders);
    list = capturesOf<Us, S::Rook>(list, enemy, sliders);
    list = capturesOf<Us, S::Queen>(list, enemy, sliders);
    list = putCaptures<S::King, true>(list, position.kingSquare[Us], kingTargets<Us>() & enemy, sliders);

    confirmPendingCastling<Us>();
    return list;
}

namespace {

// Evasion pawn captures in one direction: only of a single checker, en passant only when the
// checker is the pawn that has just stepped past the target.
template <Colour Us, int Dir>
inline ScoredMove* pawnEvasionCaptures(ScoredMove* list, Bitboard kingMask, int checker) {
    using S = Side<Us>;
    constexpr int Back = S::template captureBack<Dir>();
    const Bitboard attacked = S::template pawnAttacks<Dir>(position.pieceSet[S::Pawn]);
    if (attacked & kingMask) return nullptr;
    if (checker < 0 || checker >= 64) return list;
    const int ep = position.epSquare;
    if (ep && checker == ep + S::EpPawnOffset && (attacked & bitOf(ep)))
        list = put(list, EnPassantScore, ep + Back, ep, EnPassant);
    if (attacked & bitOf(checker)) {
        const int victimValue = pieceValue[position.board[checker]];
        if (bitOf(checker) & S::LastRank)
            list = putPromotions(list, checker + Back, checker, CapturePromoteQueen, victimValue);
        else
            list = put(list, victimValue + PawnCaptureBase, checker + Back, checker, Capture);
    }
    return list;
}

// A piece answers a check by taking the single checker or by stepping between it and the king.
template <Colour Us, PieceCode Code>
inline ScoredMove* evasionsOf(ScoredMove* list, Bitboard kingMask, int checker, Bitboard blocks) {
    constexpr int InterposeScore = QuietScore - pieceValue[Code];
    constexpr int CaptureScore = CaptureBase - pieceValue[Code];
    const bool single = checker >= 0 && checker < 64;
    for (Bitboard men = position.pieceSet[Code]; men; men &= men - 1) {
        const Square from = firstSquare(men);
        const Bitboard attacks = attacksFrom<Code>(from);
        if (attacks & kingMask) return nullptr;
        if (!single) continue;
        if (attacks & bitOf(checker))
            list = put(list, pieceValue[position.board[checker]] + CaptureScore, from, checker, Capture);
        list = putQuietMoves(list, from, attacks & blocks, InterposeScore);
    }
    return list;
}

}  // namespace

template <Colour Us>
ScoredMove* generateEvasions(ScoredMove* list, CheckInfo& info) {
    using S = Side<Us>;
    const Bitboard kingMask = squareMask[position.kingSquare[S::Them]];
    const int king = position.kingSquare[Us];
    const int checker = info.checkerSquare;

    // The squares between the king and a single checking slider; none for any other check.
    Bitboard blocks = 0;
    if (checker < DoubleCheck) {
        if (info.checkKind == DiagonalCheck) blocks = info.checkRay & bishopAttacksFrom(king);
        else if (info.checkKind == StraightCheck) blocks = info.checkRay & rookAttacksFrom(king);
    }
    info.checkRay = blocks;

    if (!(list = pawnEvasionCaptures<Us, 0>(list, kingMask, checker))) return nullptr;
    if (!(list = pawnEvasionCaptures<Us, 1>(list, kingMask, checker))) return nullptr;
    if (!(list = evasionsOf<Us, S::Knight>(list, kingMask, checker, blocks))) return nullptr;
    if (!(list = evasionsOf<Us, S::Bishop>(list, kingMask, checker, blocks))) return nullptr;
    if (!(list = evasionsOf<Us, S::Rook>(list, kingMask, checker, blocks))) return nullptr;
    if (!(list = evasionsOf<Us, S::Queen>(list, kingMask, checker, blocks))) return nullptr;

    const Bitboard empty = ~position.occupied;
    const Bitboard steps = S::forward(position.pieceSet[S::Pawn]) & empty;
    for (Bitboard b = steps & S::LastRank & blocks; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = putPromotions(list, to + S::StepBack, to, PromoteQueen, 0);
    }
    for (Bitboard b = S::forward(steps & S::ThirdRank) & empty & blocks; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = put(list, QuietScore, to + S::DoubleStepBack, to, Quiet);
    }
    for (Bitboard b = steps & ~S::LastRank & blocks; b; b &= b - 1) {
        const Square to = firstSquare(b);
        list = put(list, QuietScore, to + S::StepBack, to, Quiet);
    }

    if (kingAttacks[king] & kingMask) return nullptr;
    const Bitboard targets = kingTargets<Us>() & ~blocks;
    list = putCaptures<S::King, false>(list, king, targets & position.colourSet[S::Them],
                                       currentSliders());
    list = putQuietMoves(list, king, targets & empty, QuietScore);

    confirmPendingCastling<Us>();
    return list;
}

template ScoredMove* generateAll<Black>(ScoredMove*);
template ScoredMove* generateAll<White>(ScoredMove*);
template ScoredMove* generateCaptures<Black>(ScoredMove*);
template ScoredMove* generateCaptures<White>(ScoredMove*);
template ScoredMove* writeCaptures<Black>(ScoredMove*);
template ScoredMove* writeCaptures<White>(ScoredMove*);
template ScoredMove* generateEvasions<Black>(ScoredMove*, CheckInfo&);
template ScoredMove* generateEvasions<White>(ScoredMove*, CheckInfo&);

ScoredMove* writeCaptureList(ScoredMove* list) {
    return sideToMove == White ? writeCaptures<White>(list) : writeCaptures<Black>(list);
}

const MoveGenerator moveGenerators[6] = {
    allEntry<Black>,     allEntry<White>,     captureEntry<Black>,
    captureEntry<White>, evasionEntry<Black>, evasionEntry<White>,
};
