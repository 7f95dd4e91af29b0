#pragma once
// The alphabetical index of the pair archive ("abcpair.arx") and the printed
// alphabetical list of participants ("abcpairs.lst").

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/pair_record.h"

namespace archive {

// What a long archive operation tells the screen while it runs. Either part
// may be left empty.
struct ArchiveProgress {
  std::function<void(std::size_t done, std::size_t total)> step;  // reading
  std::function<void()> sorting;                                  // the sort starts
  std::function<void()> start;                                    // before the reading
  std::function<void()> done;                                     // the file is written
};

inline constexpr std::size_t kAlphaKeyLength = 10;

// Key of a name typed into the pair record: cut to 10 characters, then
// everything up to and including the first "." goes ("К.Рябова" -> "Рябова").
std::string TypedNameKey(std::string_view name);
// Key of a player of the player archive: the surname cut to 10 characters.
std::string SurnameKey(std::string_view surname);

struct AlphaSortItem {
  std::int16_t pair_index = 0;
  std::string key;
  std::uint8_t player = 1;
};

// Ascending by key in CP866 byte order; equal keys keep their order, as the
// exchange sort of old installations leaves them.
void SortAlphaItems(std::vector<AlphaSortItem>& items);

// Rewrites abcpair.arx of dir from congrp.arx: two entries per pair, under
// the keys of player 1 and player 2. A player with a number in kvam.arx is
// keyed by that record's surname; a number the player archive does not hold
// falls back to the typed name. Returns the number of entries written.
std::size_t RebuildAlphaIndex(const std::filesystem::path& dir, const ArchiveProgress& progress = {});

// Screen texts of the rebuild (CP866).
std::string_view AlphaIndexTitle();  // "Формирование алфавитного списка. Минуточку..."
std::string_view AlphaIndexSorting();  // " Сортировка. Ждите ..."

// The lines of abcpairs.lst for the given entries and pairs (pairs[k] = pair
// k); each pair once, at its first player's entry.
std::vector<std::string> AlphaListLines(const std::vector<AlphaEntry>& entries, const std::vector<PairRecord>& pairs);
// Writes abcpairs.lst from abcpair.arx and congrp.arx; returns the pairs listed.
std::size_t WriteAlphaList(const std::filesystem::path& dir);

}  // namespace archive
