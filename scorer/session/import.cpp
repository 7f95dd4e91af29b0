/*
 * Compares a session file with a copy of it by byte counts alone, then splices one traveller's
 * records from the copy into the session. CheckImportSource needs just the size of the copy and
 * gives a verdict with its message, while WithImportedTraveller repeats its own bounds check on
 * both files, so it does not depend on the verdict. Nothing here keeps state or opens a file.
 */
#include "scorer/session/import.h"

#include "common/archive/cp866.h"
#include "scorer/session/session_file.h"
#include "scorer/session/traveller.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::uintmax_t kRecord = kTravellerRecordSize;

// Records (t - 1) R + 1 .. t R of a session file, when it has them all and
// its tail after them.
std::optional<std::span<const std::uint8_t>> TravellerBytes(std::span<const std::uint8_t> file, int t, int records) {
  // Refused first because the arithmetic below is unsigned. With R = 3, traveller 2 is records 4
  // to 6: first is 76, size is 57, and the file needs at least 152 bytes, the record after the
  // traveller included.
  if (t < 1 || records < 1) return std::nullopt;
  const RecordRange range = TravellerRecordRange(t, records);
  const std::size_t first = range.first * kRecord;
  const std::size_t size = range.count * kRecord;
  if (file.size() < first + size + kRecord) return std::nullopt;
  return file.subspan(first, size);
}

}  // namespace

ImportSource CheckImportSource(std::uintmax_t file_bytes, int records, std::string_view name) {
  ImportSource source;
  const std::uintmax_t count = file_bytes / kRecord;
  // The order matters: records < 1 guards the modulo by zero, and count < 2 keeps count - 2 from
  // wrapping. For 1900 bytes and R = 7, count is 100 and 98 divides into 14 travellers.
  if (records < 1 || file_bytes % kRecord != 0 || count < 2 ||
      (count - 2) % static_cast<std::uintmax_t>(records) != 0) {
    source.message = std::string("Файл "_cp) + std::string(name) +
                     std::string(" не подходит: в нем не целое число бланков по "_cp) + std::to_string(records) +
                     std::string(" записей"_cp);
    return source;
  }
  source.usable = true;
  source.travellers = static_cast<int>((count - 2) / static_cast<std::uintmax_t>(records));
  source.message =
      std::string("Число бланков в файле "_cp) + std::string(name) + " : " + std::to_string(source.travellers);
  return source;
}

std::optional<std::vector<std::uint8_t>> WithImportedTraveller(std::span<const std::uint8_t> session,
                                                               std::span<const std::uint8_t> copy, int t, int records) {
  auto from = TravellerBytes(copy, t, records);
  auto to = TravellerBytes(session, t, records);
  if (!from || !to) return std::nullopt;
  std::vector<std::uint8_t> out(session.begin(), session.end());
  // Both spans come from the same t and R, so they have equal length and the copy overwrites in
  // place without moving later records.
  const std::size_t at = static_cast<std::size_t>(to->data() - session.data());
  std::copy(from->begin(), from->end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  return out;
}

std::string ImportPathText(std::string_view directory, std::string_view file_name) {
  // No separator is added, so directory has to bring its own.
  return std::string(directory) + std::string(file_name);
}

std::string AlreadyEnteredLine(int t, int entered) {
  return std::string("В основном бланке "_cp) + std::to_string(t) + std::string(" уже есть "_cp) +
         std::to_string(entered) + std::string(" записей"_cp);
}

std::string ImportedLine(int t) {
  return std::string("Бланк "_cp) + std::to_string(t) + std::string(" переписан !"_cp);
}

std::string NotInCopyLine(int t, std::string_view name) {
  return std::string("В файле "_cp) + std::string(name) + std::string(" нет бланка "_cp) + std::to_string(t);
}

}  // namespace scorer
