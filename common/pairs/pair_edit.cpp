/*
 * Holds the pair screen's rules as free functions that keep no state between calls: stepping among
 * fields, filling a pair from the archive, formatting list rows and saving. City names go through
 * one guarded look-up, so a code outside the table yields an empty name. Edits change the record
 * in memory; StorePair puts it on disk, rewriting the archive before the participants are rebuilt.
 */
#include "common/pairs/pair_edit.h"

#include <cstdio>
#include <stdexcept>

#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/text.h"
#include "common/archive/typed_file.h"

namespace pairs {
namespace {

using archive::PaddedTo;
using archive::RightAligned;

// The empty string is static because a reference is returned and must outlive the call.
const std::string& Named(const std::array<std::string, archive::kMaxCityCode + 1>& names, std::uint8_t code) {
  static const std::string none;
  return code <= archive::kMaxCityCode ? names[code] : none;
}

}  // namespace

int MovePairField(int field, PairFieldMove move) {
  switch (move) {
    case PairFieldMove::kNext: return field >= kPairFields ? 1 : field + 1;
    case PairFieldMove::kPrevious: return field <= 1 ? kPairFields : field - 1;
    case PairFieldMove::kPageUp:
      // Place fields lie kPairSessions above their results, so 14 goes back to 5, while 21 and 5
      // both go to field 1.
      return field >= kFirstPlaceField && field < kSessionsField ? field - archive::kPairSessions : 1;
    case PairFieldMove::kPageDown:
      if (field < kFirstResultField) return kFirstResultField;
      if (field < kFirstPlaceField) return field + archive::kPairSessions;
      return kNumberField;
  }
  return field;
}

std::string PairCity(std::uint8_t code1, std::uint8_t code2, const archive::CityDirectory& cities) {
  std::string city = code1 == code2 ? Named(cities.names, code1)
                                    : Named(cities.short_names, code1) + "/" + Named(cities.short_names, code2);
  // The cut comes after the padding, so the result stays within kPairNameLength even when
  // longest_name is greater.
  city = PaddedTo(city, cities.longest_name);
  return city.substr(0, archive::kPairNameLength);
}

void TakePlayer(archive::PairRecord& pair, int which, const archive::PlayerRecord& player,
                const archive::CityDirectory& cities) {
  // Without the blanks an imported name may carry: "Т.Алексеева - И.Белова".
  std::string name = player.initials_surname.substr(0, player.initials_surname.find_last_not_of(' ') + 1);
  name = name.substr(0, archive::kPairNameLength);
  if (which == 1) {
    pair.archive_number1 = player.number;
    pair.city_code1 = player.city_code;
    pair.name1 = name;
    pair.rank1 = player.rank;
    pair.sex1 = player.SexCode();
  } else {
    pair.archive_number2 = player.number;
    pair.city_code2 = player.city_code;
    pair.name2 = name;
    pair.rank2 = player.rank;
    pair.sex2 = player.SexCode();
  }
  // Category and city depend on both halves of the pair, so they are worked out again whichever
  // player changed, using what the record already holds for the other.
  pair.category = archive::PairCategory(pair.sex1, pair.sex2);
  pair.city = PairCity(pair.city_code1, pair.city_code2, cities);
}

void SetPairRank(archive::PairRecord& pair, long double rank) { pair.rank1 = pair.rank2 = rank; }

std::string PairLine(const archive::PairRecord& pair) { return PaddedTo(pair.name1 + " - " + pair.name2, 43); }

std::string PlayerListRow(const archive::AlphaIndexRecord& player, const archive::CityDirectory& cities) {
  std::string row =
      RightAligned(player.number, 4) + "." + player.surname + " " + player.first_name + " " + player.patronymic + " ";
  return PaddedTo(row, 50) + Named(cities.names, player.city_code);
}

std::string CityChooserRow(const archive::CityListEntry& city) { return RightAligned(city.code, 3) + "." + city.name; }

std::string PairPickRow(const archive::AlphaEntry& entry, const archive::PairRecord& pair) {
  // An entry.player other than 2 lists player 1 first.
  const std::string& first = entry.player == 2 ? pair.name2 : pair.name1;
  const std::string& partner = entry.player == 2 ? pair.name1 : pair.name2;
  return PaddedTo(RightAligned(entry.pair_index, 3) + "." + first + " - " + partner, 41) +
         RightAligned(pair.congress_number, 4);
}

bool RoomForAnotherPair(int pairs) { return pairs < archive::kMaxCongressPairs; }

void StorePair(const std::filesystem::path& dir, int index, archive::PairRecord pair) {
  // Pairs are numbered from 1; a lower index is refused before the archive is read or written.
  if (index < 1) throw std::out_of_range("pair record " + std::to_string(index));
  // Missing slots up to index get fresh records numbered by position: with 3 records and index 5,
  // slots 3, 4 and 5 are added and slot 5 is then overwritten.
  std::vector<archive::PairRecordBytes> records = archive::PairArchiveRecords(dir);
  while (records.size() <= static_cast<std::size_t>(index))
    records.push_back(archive::EncodePairRecord(archive::FreshPairRecord(static_cast<std::int16_t>(records.size()))));
  pair.separator = "-";
  records[static_cast<std::size_t>(index)] = archive::EncodePairRecord(pair);
  archive::RewritePairArchive(dir, records);
  // This call gets just the directory, so the new archive must already be written.
  archive::RebuildParticipants(dir);
}

}  // namespace pairs
