#pragma once
// QR codes for the sheet of table codes (libqrencode): a phone's camera
// opens the table's address without anything typed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scorer::tables {

// The modules of the QR code of `text` at level M, row by row, true for a
// dark module; nothing when the text does not fit in a QR code.
std::optional<std::vector<std::vector<bool>>> QrModules(std::string_view text);

// The same as an SVG element (a quiet zone of 4 modules around it, each
// module `module_px` pixels); empty when the text does not fit.
std::string QrSvg(std::string_view text, int module_px = 4);

}  // namespace scorer::tables
