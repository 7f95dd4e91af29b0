#pragma once
// A congress folder for the tests and benchmarks of the results site: one
// matchpoint session of Mitchell sections, every record entered and scored,
// a few adjusted; the pair archive with names, cities and the title; some
// contracts; and the session's deals as a PBN file of shuffled boards.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/pair_record.h"
#include "common/archive/typed_file.h"
#include "scorer/deals/deals_testing.h"
#include "scorer/deals/pbn.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/session_file.h"

namespace bridgetool::testing {

using deals::testing::ShuffledDeals;

// Boards are played two to a round and the rounds are boards / 2, rounded down, so an even number
// fits. {1, 3, 6} gives 3 rounds, 3 records to a traveller and 6 pairs.
struct CongressShape {
  int sections = 2;
  int tables = 4;  // per section; every board is played once at every table
  int boards = 8;
};

inline void WriteSession(const std::filesystem::path& path, const CongressShape& shape) {
  auto state = std::make_unique<scorer::SessionState>();
  scorer::SessionState& s = *state;
  const int t_count = shape.tables;
  s.sections = shape.sections;
  for (int k = 1; k <= shape.sections; ++k)
    s.Section(k) = {scorer::MovementKind::kMitchell, 2, static_cast<std::int16_t>(t_count),
                    static_cast<std::int16_t>(t_count)};
  s.pairs = 2 * t_count * shape.sections;
  s.travellers = shape.boards;
  s.boards_per_round = 2;
  s.rounds = shape.boards / 2;
  s.boards_played = shape.boards;
  s.tables = t_count;
  s.records = t_count * shape.sections;
  s.results_expected = s.records;
  // Two points for each other record beaten: 3 records give a top of 4.
  s.top = 2 * s.records - 2;  // the whole field is one comparison
  // Section k owns pairs 2 * t_count * k + 1 onwards. The first pair of a table stays, the second
  // shifts with the traveller, and the remainder keeps it inside the section. With 3 tables,
  // traveller 1 has 1-6, 2-4 and 3-5, so each pair appears once.
  for (int t = 1; t <= s.travellers; ++t)
    for (int k = 0; k < shape.sections; ++k)
      for (int j = 1; j <= t_count; ++j)
        s.movement.at(t, k * t_count + j) = {
            static_cast<std::int16_t>(2 * t_count * k + j),
            static_cast<std::int16_t>(2 * t_count * k + t_count + 1 + (j + t) % t_count)};
  scorer::CreateSessionFile(path, s);
  archive::TypedFile file = archive::TypedFile::Open(path, scorer::kTravellerRecordSize);
  for (int t = 1; t <= s.travellers; ++t) {
    scorer::ReadTraveller(file, s, t);
    // Limited to the records in play; the figures below must not count any beyond them.
    std::span<scorer::TravellerRecord> records(s.buffer.data(), static_cast<std::size_t>(s.records));
    for (int j = 0; j < s.records; ++j) {
      auto& r = records[static_cast<std::size_t>(j)];
      // t starts at 1, so the first adjusted record is where t + j is 17; shapes with boards +
      // records - 1 below 17, such as {1, 3, 6}, get none.
      const bool adjusted = (t + j) % 17 == 0;
      // Plain results run from -200 to 460 in steps of 30: traveller 1, record 0 gives 37 % 23 =
      // 14, so 14 * 30 - 200 = 220.
      r.code = static_cast<std::int16_t>(adjusted ? 16040 : ((t * 37 + j * 11) % 23) * 30 - 200);
      r.excluded = adjusted ? 1 : 0;
      if (adjusted) scorer::SetAdjustedMatchpoints(r, s.top);
    }
    // Matchpoints compare the records with one another, so scoring waits until the whole traveller
    // is filled and its adjusted records are set.
    scorer::ScoreTravellerMP(records, scorer::CountMatchpointFigures(records));
    scorer::WriteTraveller(file, s, t);
  }
}

inline void WritePairArchive(const std::filesystem::path& dir, int pairs) {
  std::vector<std::uint8_t> bytes;
  // Generic because the header and the pair records are encoded to different types; both are
  // appended byte by byte, the header first.
  auto append = [&bytes](const auto& r) { bytes.insert(bytes.end(), r.begin(), r.end()); };
  archive::PairArchiveHeader header;
  header.title = archive::ToCp866("Кубок клуба");
  append(archive::EncodePairArchiveHeader(header));
  const char* cities[] = {"Москва", "Тверь", "Санкт-Петербург", "Казань"};
  // k is the pair's place in the archive, counted from 1, so pair 1 takes the second city and pair
  // 4 the first.
  for (int k = 1; k <= pairs; ++k) {
    archive::PairRecord p = archive::FreshPairRecord(static_cast<std::int16_t>(100 + k));
    p.name1 = archive::ToCp866("Иванов" + std::to_string(k) + " И.");
    p.name2 = archive::ToCp866("Петров" + std::to_string(k) + " П.");
    p.city = archive::ToCp866(cities[k % 4]);
    append(archive::EncodePairRecord(p));
  }
  archive::RewriteFile(dir / "congrp.arx", bytes);
}

// Contracts of the first record of every traveller.
inline void WriteContracts(const std::filesystem::path& dir, std::string_view extension, const CongressShape& shape) {
  const int records = shape.tables * shape.sections;
  std::vector<std::uint8_t> file = archive::EmptyContractFile(shape.boards, records);
  for (int t = 1; t <= shape.boards; ++t) {
    // One entry for each record, empty where no contract is known; only the first is filled.
    std::vector<std::string> contracts(static_cast<std::size_t>(records));
    // The remainder keeps the level within 1 to 7: traveller 6 gets 7, traveller 7 gets 1.
    contracts[0] = archive::ToCp866(std::to_string(1 + t % 7) + "♠ С");
    file = archive::WithContractsOfTraveller(file, t, contracts);
  }
  archive::RewriteFile(dir / archive::ContractFileName(extension), file);
}

// The whole folder; returns the path of the PBN file of the deals.
inline std::filesystem::path WriteCongress(const std::filesystem::path& dir, std::string_view extension,
                                           const CongressShape& shape) {
  WriteSession(dir / ("boards." + std::string(extension)), shape);
  // Must equal the pair count WriteSession stores, or pairs of the movement would have no names.
  WritePairArchive(dir, 2 * shape.tables * shape.sections);
  WriteContracts(dir, extension, shape);
  const std::filesystem::path pbn = dir / "dealer.pbn";
  std::string text = deals::WritePbn(ShuffledDeals(shape.boards));
  // The span only views text, which therefore has to be a named variable that lives through the
  // call.
  archive::RewriteFile(pbn, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return pbn;
}

// The first record of traveller t scores `more` more for NS, and the
// traveller is scored again (the results file then wants a recount).
inline void RaiseFirstScore(const std::filesystem::path& session_file, int t, int more) {
  auto state = std::make_unique<scorer::SessionState>();
  archive::TypedFile file = archive::TypedFile::Open(session_file, scorer::kTravellerRecordSize);
  scorer::ReadHeader(file, *state);
  scorer::ReadTraveller(file, *state, t);
  std::span<scorer::TravellerRecord> records(state->buffer.data(), static_cast<std::size_t>(state->records));
  records[0].code = static_cast<std::int16_t>(records[0].code + more);
  scorer::ScoreTravellerMP(records, scorer::CountMatchpointFigures(records));
  scorer::WriteTraveller(file, *state, t);
}

// A line of the final table of "Sess00n.trn", in UTF-8, as the site's
// standings should show it:
// "  2.< 102>А.Иванов - О.Федорова Москва          [ 3.00]  [ 7.80]   98.200  58.452   6"
// is place 2, pair 102, the names and city, the penalty 7.80 (the first
// bracket is the rank), total 98.200, percentage 58.452, master points 6.
struct FinalTableLine {
  std::string place, pair;
  std::string names_and_city;  // from the names to the end of the line
  std::string penalty;         // without blanks and brackets; empty when there is none
  std::string total, percent, master_points;
};

inline std::optional<FinalTableLine> ReadFinalTableLine(const std::string& line) {
  std::smatch start;
  if (!std::regex_search(line, start, std::regex(R"(^ *(\d+)\.< *(\d+)>)"))) return std::nullopt;
  FinalTableLine read;
  read.place = start[1].str();
  read.pair = start[2].str();
  read.names_and_city = line.substr(static_cast<std::size_t>(start.length(0)));
  const std::size_t rank = line.find('['), penalty = line.find('[', rank + 1);
  if (penalty != std::string::npos) {
    read.penalty = line.substr(penalty, line.find(']', penalty) - penalty);
    std::erase_if(read.penalty, [](char c) { return c == ' ' || c == '[' || c == ']'; });
  }
  std::istringstream figures(line.substr(line.rfind(']') + 1));
  figures >> read.total >> read.percent >> read.master_points;
  return read;
}

}  // namespace bridgetool::testing
