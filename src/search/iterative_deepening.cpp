// One whole search of the live position.
#include "search/iterative_deepening.h"

void iterativeDeepening() {}
