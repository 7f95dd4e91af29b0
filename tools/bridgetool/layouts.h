#pragma once
// Which layout a data file has, told by its name, and the decoding of a
// whole file into named fields with a check that it fits the layout.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/bridgetool/decoded.h"

namespace bridgetool {

enum class Layout {
  kSession,         // boards.<ext>
  kCongressInfo,    // Congress.inf
  kPairArchive,     // congrp.arx, pairs.tmp
  kPairAlphaIndex,  // abcpair.arx
  kSeeding,         // Pairs.rnk and the line files Pairs01.rnk ...
  kParticipants,    // Pairstot.rnk
  kPenalty,         // penalty.<nnn>
  kWeight,          // Weight.<nnn>
  kContracts,       // contract.<nnn>
  kDeals,           // hands.<nnn>
  kPlayers,         // kvam.arx and the city slices Kvam001.Arx ...
  kPlayerIndex,     // abc.arx, City.tmp
  kCities,          // City.arx
  kClassification,  // Class.arx, Classr.arx, Classb.arx, Classy.arx
};

// The layout of a file by its name, whatever its case; nothing for a name
// the system does not use for a binary file.
std::optional<Layout> LayoutOfName(std::string_view file_name);
std::string_view LayoutName(Layout layout);

struct DecodeOutcome {
  DecodedFile file;
  // Empty when the file fits its layout; otherwise one line (UTF-8) saying
  // which record is wrong and how. The records before it are in file.
  std::string damage;
};

DecodeOutcome DecodeDataFile(Layout layout, std::string file_name, std::span<const std::uint8_t> bytes);

}  // namespace bridgetool
