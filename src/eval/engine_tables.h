// Every table the engine computes when it starts.
#pragma once

// The board's attack and mask tables, then the evaluation's piece-square selectors. Each
// program (the engine, its tools, the tests) calls it once before it sets up a position.
void initEngineTables();
