#pragma once
// A text file read page by page on the whole screen, until the text browser
// takes its place: Up, Down, PgUp, PgDn, Home and End move, Esc ends.

#include <filesystem>

#include "common/screen/kit.h"

namespace registry {

// Shows the file; a missing file is reported. Returns whether the file had
// any line.
bool ViewTextFile(screen::Kit& kit, const std::filesystem::path& path);

}  // namespace registry
