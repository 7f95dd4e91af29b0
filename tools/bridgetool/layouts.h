#pragma once
// Which layout a data file has, told by its name, and the decoding of a
// whole file into named fields with a check that it fits the layout.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/archive/record_layout.h"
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
// The table of the records of a layout (of the pair archive, its pairs);
// nothing for the session file, whose records depend on its header.
const archive::RecordLayout* RecordTableOf(Layout layout);

// Where the decoded records go, one at a time, so that a file of any size is
// shown in constant memory.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // Once, before the first record: the records the file holds by its size.
  virtual void Begin(const std::string& file_name, std::string_view layout, std::size_t records) = 0;
  virtual void Record(const DecodedRecord& record) = 0;
};

// Reads up to size bytes into buffer; 0 at the end of the file.
using ByteReader = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;

// The largest file of a layout: a session of 38 travellers of 84 records,
// or 32769 records of the others (their record numbers are Integers).
std::uintmax_t MaxFileBytes(Layout layout);

// Decodes a file of `bytes` bytes read through `read`, record by record into
// the sink. Returns empty when it fits its layout; otherwise one line (UTF-8)
// saying which record is wrong and how. What the size or the session header
// alone shows to be wrong is found before Begin, so nothing is shown of such
// a file; the records before a damaged record are.
std::string ShowDataFile(Layout layout, const std::string& file_name, std::uintmax_t bytes, const ByteReader& read,
                         RecordSink& sink);

struct DecodeOutcome {
  DecodedFile file;
  // Empty when the file fits its layout; otherwise as ShowDataFile says.
  std::string damage;
};

// The same over bytes in memory, every record collected.
DecodeOutcome DecodeDataFile(Layout layout, std::string file_name, std::span<const std::uint8_t> bytes);

}  // namespace bridgetool
