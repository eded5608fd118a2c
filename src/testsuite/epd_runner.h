// The EPD runner behind "benchmark": every position of a file searched to a fixed depth.
#pragma once

void RunEpdSuite(const char* fileName, unsigned depth, bool makeBestMove);
