// What the engine prints when a GUI opens with "xboard", byte for byte.
#pragma once

#include <string>

inline const std::string Features = "\nfeature done=0\nfeature setboard=1\nfeature done=1\n";
