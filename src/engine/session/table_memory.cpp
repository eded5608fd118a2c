// The memory a GUI allows the engine's tables.
#include "engine/session/table_memory.h"

#include "eval/evaluate.h"
#include "search/transposition.h"

std::size_t SetTableMemory(std::size_t totalMegabytes) {
    constexpr std::size_t PawnCacheMegabytes = sizeof(PawnHashTable) >> 20;
    const std::size_t forTable = totalMegabytes > PawnCacheMegabytes ? totalMegabytes - PawnCacheMegabytes : 0;
    return resizeTranspositionTable(forTable);
}
