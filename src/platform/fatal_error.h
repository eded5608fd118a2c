// The end of the process on a broken internal invariant, in every build type.
#pragma once

// Writes "fatal internal error: " and the reason as one line on stderr and ends the process
// with exit status 1. Only corrupt internal state leads here, never input.
[[noreturn]] void fatalInternalError(const char* reason);
