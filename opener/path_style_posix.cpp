#include "opener/paths.hpp"

// This build runs on a POSIX system.
const moorhaven::opener::PathStyle moorhaven::opener::k_native_path_style =
    moorhaven::opener::PathStyle::posix;
