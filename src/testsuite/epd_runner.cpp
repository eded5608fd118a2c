// The EPD runner.
#include "testsuite/epd_runner.h"

void RunEpdSuite(const char*, unsigned, bool) {}
