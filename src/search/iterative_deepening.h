// One whole search of the live position, iteration by iteration.
#pragma once

void iterativeDeepening();
