// Every table the engine computes when it starts.
#include "eval/engine_tables.h"

#include "board/attack_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"

void initEngineTables() {
    initTables();
    initPieceSquareSelectors();
    initPieceSumTerms();
}
