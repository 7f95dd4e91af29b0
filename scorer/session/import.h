#pragma once
// The import of travellers from a copy of the session file kept on another
// computer: the copy has the session file's layout and the records per
// traveller R of the session being worked on. Here are the checks, the copy
// of one traveller and the texts; the questions are the screen's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scorer {

struct ImportSource {
  bool usable = false;
  int travellers = 0;   // whole travellers of R records between header and tail
  std::string message;  // CP866: why the copy is refused, or its traveller count
};

// A copy is usable when it is the header, whole travellers of R records and
// the tail; anything else cannot have R records a traveller and is refused
// before a record is copied. name is the copy as the director typed it.
ImportSource CheckImportSource(std::uintmax_t file_bytes, int records, std::string_view name);

// The session file with traveller t replaced by traveller t of the copy
// (pair numbers, codes and results alike). Nothing when either file does
// not hold traveller t whole.
std::optional<std::vector<std::uint8_t>> WithImportedTraveller(std::span<const std::uint8_t> session,
                                                               std::span<const std::uint8_t> copy, int t, int records);

// The traveller offered after traveller t was imported.
constexpr int NextImportNumber(int t) { return t + 1; }

// Texts of the dialog (CP866).
std::string ImportPathText(std::string_view directory, std::string_view file_name);  // directory + name
std::string AlreadyEnteredLine(int t, int entered);  // "В основном бланке t уже есть n записей"
std::string ImportedLine(int t);                     // "Бланк t переписан !"
std::string NotInCopyLine(int t, std::string_view name);

}  // namespace scorer
