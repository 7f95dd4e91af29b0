#pragma once
// A decoded data file as readable UTF-8 text or as JSON: one object per
// record, with the record number, its kind and its fields.

#include <string>

#include "tools/bridgetool/decoded.h"

namespace bridgetool {

std::string RenderText(const DecodedFile& file);
std::string RenderJson(const DecodedFile& file);

// JSON text of one string; every character outside printable ASCII but the
// control characters is written as it is (UTF-8).
std::string JsonString(std::string_view utf8);

}  // namespace bridgetool
