// The release number of the engine, kept in the file VERSION at the top of the source tree
// and handed to this one file by the build, so that a new number rebuilds nothing else.
#pragma once

extern const char drogunVersion[];
