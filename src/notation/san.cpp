// Standard algebraic notation.
#include "notation/san.h"

Move ParseSan(const char*) { return NoMove; }

Move FindSanOrigin(const char*, int, Bitboard) { return NoMove; }

Move PromotionKind(char) { return 0; }
