#pragma once
// The registry's file chooser: a file of the working directory matching a
// pattern ("*.abc", "*.lst") is picked, or a new name is typed and gets the
// pattern's extension.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/screen/kit.h"

namespace registry {

// The name chosen (empty: none). existing tells whether it names a file
// that was there; a typed name is created empty.
std::string ChooseFile(screen::Kit& kit, const std::filesystem::path& dir, std::string_view pattern, bool& existing);

// A typed name is a plain file name of the working directory: no directory
// part, no device prefix.
bool IsPlainFileName(std::string_view name);

}  // namespace registry
