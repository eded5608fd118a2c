// Files of the repository that tests read: the shipped data, the scripts.
#pragma once

#include <filesystem>

inline const std::filesystem::path SourceDir = DROGUN_SOURCE_DIR;
