// The opening book.
#include "book/book.h"

bool LoadBook(const char*) { return false; }
