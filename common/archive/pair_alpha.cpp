/*
 * Turns the pair archive into an index of two entries per pair, sorted by player key, and that
 * index into a printed list with one row per pair. The rebuild takes a key from the player archive
 * or else from the typed name, sorts in memory and rewrites the index file whole; the list is made
 * from that file and the pairs. The keys themselves are not stored, so a changed name affects the
 * order only after another rebuild.
 */
#include "common/archive/pair_alpha.h"

#include <algorithm>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/player_archive.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using namespace archive::literals;

bool ByteLess(const std::string& a, const std::string& b) {
  // Bytes are compared as unsigned: CP866 has its Cyrillic letters from 0x80 up, and a signed char
  // would make them negative and sort them before Latin letters and digits.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::string PlayerKey(const PairRecord& pair, int player, const PlayerArchiveReader& players) {
  std::int16_t number = player == 1 ? pair.archive_number1 : pair.archive_number2;
  if (std::optional<PlayerRecord> record = players.Find(number)) return SurnameKey(record->surname);
  return TypedNameKey(player == 1 ? pair.name1 : pair.name2);
}

}  // namespace

std::string TypedNameKey(std::string_view name) {
  // The cut comes before the search, so what stands before the dot counts towards the ten
  // characters: "А.Константинов" is cut to "А.Констант" and gives "Констант". A dot past the tenth
  // character is not found.
  std::string key(name.substr(0, kAlphaKeyLength));
  std::size_t dot = key.find('.');
  if (dot != std::string::npos) key.erase(0, dot + 1);
  return key;
}

std::string SurnameKey(std::string_view surname) { return std::string(surname.substr(0, kAlphaKeyLength)); }

void SortAlphaItems(std::vector<AlphaSortItem>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const AlphaSortItem& a, const AlphaSortItem& b) { return ByteLess(a.key, b.key); });
}

std::string_view AlphaIndexTitle() { return "Формирование алфавитного списка. Минуточку..."_cp; }
std::string_view AlphaIndexSorting() { return " Сортировка. Ждите ..."_cp; }

std::size_t RebuildAlphaIndex(const std::filesystem::path& dir, const ArchiveProgress& progress) {
  if (progress.start) progress.start();
  std::vector<PairRecord> pairs = ReadPairRecords(dir);
  PlayerArchiveReader players(dir);
  std::vector<AlphaSortItem> items;
  items.reserve(2 * pairs.size());
  // Record 0 is the header, not a pair. Player 1 goes in before player 2, an order the stable sort
  // keeps when their keys are equal.
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    auto index = static_cast<std::int16_t>(k);
    items.push_back({index, PlayerKey(pairs[k], 1, players), 1});
    items.push_back({index, PlayerKey(pairs[k], 2, players), 2});
    if (progress.step) progress.step(k, pairs.size() - 1);
  }
  if (progress.sorting) progress.sorting();
  SortAlphaItems(items);
  std::vector<std::uint8_t> bytes;
  for (const AlphaSortItem& item : items) {
    auto entry = EncodeAlphaEntry({item.pair_index, item.player});
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  RewriteFile(ResolveFile(dir, kPairAlphaIndexFile), bytes);
  if (progress.done) progress.done();
  return items.size();
}

std::vector<std::string> AlphaListLines(const std::vector<AlphaEntry>& entries, const std::vector<PairRecord>& pairs) {
  std::vector<std::string> lines;
  lines.emplace_back("      Алфавитный список участников турнира"_cp);
  lines.emplace_back("                                                       Номер в конгрессе"_cp);
  for (const AlphaEntry& entry : entries) {
    // The index is a file of its own and may not match the pairs: 0 would print the header as a
    // pair, and a number from pairs.size() on would read past the end.
    if (entry.player != 1 || entry.pair_index < 1 || static_cast<std::size_t>(entry.pair_index) >= pairs.size())
      continue;
    const PairRecord& pair = pairs[static_cast<std::size_t>(entry.pair_index)];
    std::string line = PaddedTo(pair.name1 + " - " + pair.name2, 40) + PaddedTo(pair.city, 20);
    std::string number = std::to_string(pair.congress_number);
    line += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::size_t WriteAlphaList(const std::filesystem::path& dir) {
  std::vector<AlphaEntry> entries = ReadAlphaEntries(dir);
  std::vector<std::string> lines = AlphaListLines(entries, ReadPairRecords(dir));
  TextFileWriter writer(ResolveFile(dir, kAlphaListFile));
  for (const std::string& line : lines) writer.Line(line);
  writer.Commit();
  // Takes off the two heading lines, which are there even when no pair is listed.
  return lines.size() - 2;
}

}  // namespace archive
