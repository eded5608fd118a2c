// The root of the search.
#include "search/root_search.h"

Move rootBestMove;
std::int16_t rootBestScore;
