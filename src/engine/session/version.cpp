// The release number, from the build.
#include "engine/session/version.h"

const char drogunVersion[] = DROGUN_VERSION;
