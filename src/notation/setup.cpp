// Positions from FEN and EPD text.
#include "notation/setup.h"

bool SetupPosition(const char*, bool) { return false; }

void WriteFen(char* buffer) { buffer[0] = '\0'; }
