#include "opener/paths.hpp"

// This build runs on Windows.
const moorhaven::opener::PathStyle moorhaven::opener::k_native_path_style =
    moorhaven::opener::PathStyle::windows;
