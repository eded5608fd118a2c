// Variables through which the command side steers a running search.
#include "search/search_control.h"

std::uint32_t iterationDepth;
std::atomic<std::uint8_t> abortSearch;
std::atomic<std::uint32_t> maxDepth;
std::atomic<std::uint8_t> failLow;
std::atomic<std::uint32_t> engineState{WaitingMove};
