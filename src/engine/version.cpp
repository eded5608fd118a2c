// The release number, from the build.
#include "engine/version.h"

const char drogunVersion[] = DROGUN_VERSION;
