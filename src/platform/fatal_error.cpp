// The end of the process on a broken internal invariant, in every build type.
#include "platform/fatal_error.h"

#include <cstdio>
#include <cstdlib>

void fatalInternalError(const char* reason) {
    std::fprintf(stderr, "fatal internal error: %s\n", reason);
    std::fflush(stderr);
    // No destructors or exit handlers: the state they would touch is what is corrupt.
    std::_Exit(EXIT_FAILURE);
}
