/*
 * Runs the installer in temporary directories and reads the results back with the archive and
 * scorer code that works on such files, so the contents are checked and not just the names. The
 * early tests cover the instructions, a plain installation, files that are already there and a
 * second run. The later ones build the demo and follow it from the seeded pairs through the stored
 * travellers to the result tables, partly by working the figures out again. Each test that needs a
 * directory prepares its own, so the order of running does not matter.
 */
#include "tools/newinstall/install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/pair_table.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/congress.h"
#include "scorer/figures/session_figures.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"
#include "scorer/scoring/recount.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/session_file.h"
#include "scorer/session/session_state.h"

namespace scorer::install {
namespace {

TEST(Instructions, CpPagesOfSixteenLinesWithCrLf) {
  std::string bytes = InstructionFileBytes();
  // The first LF must stand right after the first CR. This fails if a bare LF comes earlier, and
  // also if there are no line ends at all.
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  auto lines = archive::SplitTextLines(bytes);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size() % 16, 0u);
  EXPECT_LE(lines.size(), 27u * 16);
  for (const auto& line : lines) {
    // The lines are still CP866 here, one byte per character, so this is a limit of 62 characters.
    EXPECT_LE(line.size(), 62u) << archive::ToUtf8(line);
    EXPECT_EQ(line.find('\r'), std::string::npos);
  }
  // Every page ends with its number.
  for (std::size_t page = 1; page * 16 <= lines.size(); ++page)
    EXPECT_NE(lines[page * 16 - 1].find("- " + std::to_string(page) + " -"), std::string::npos) << page;
  EXPECT_EQ(archive::ToUtf8(lines[0]).find("ПРОГРАММА"), 12u);
}

// The expected list follows the order of writing, so moving a step in PrepareWorkingDirectory
// breaks this test even when the same files come out.
TEST(PrepareWorkingDirectory, FreshInstallation) {
  archive::TempDir dir;
  auto written = PrepareWorkingDirectory(dir.path(), {"г. Тверь", false});
  EXPECT_EQ(written, (std::vector<std::string>{"City.arx", "Title.def", "Printer.def", "readme.028", "readme.012",
                                               "kvam.arx", "abc.arx"}));
  auto cities = archive::LoadCityDirectory(dir.path());
  // Record 0 names the country and is not counted: 36 records give 35 cities.
  EXPECT_EQ(cities.count, static_cast<int>(StandardCities().size()) - 1);
  EXPECT_GE(cities.count, 30);
  // A city record takes 28 bytes, so the file has 36 * 28 = 1008.
  EXPECT_EQ(archive::ReadWholeFile(dir / "City.arx").size(), StandardCities().size() * 28);
  // Six Cyrillic letters take 12 bytes in UTF-8; the cut drops the padding after the name.
  EXPECT_EQ(archive::ToUtf8(cities.names[1]).substr(0, 6 * 2), "Москва");
  EXPECT_EQ(ReadDefaultTitle(dir.path()), archive::ToCp866("г. Тверь"));
  EXPECT_EQ(ReadPrinterDestination(dir.path()).target, "Printer.prn");
  for (const char* name : {"Congress.inf", "congrp.arx", "abcpair.arx"})
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  // An empty player archive: its record 0 and the index's dummy record 0.
  EXPECT_EQ(archive::ReadWholeFile(dir / "kvam.arx").size(), 476u);
  EXPECT_EQ(archive::ReadWholeFile(dir / "abc.arx"), std::vector<std::uint8_t>(66, 0));
  // The registry's instructions, in CP866 with CR LF, beside the scorer's.
  auto registry = archive::ReadTextLines(dir / "readme.012");
  // ASSERT and not EXPECT, because registry[0] is read next and must exist.
  ASSERT_GT(registry.size(), 10u);
  EXPECT_EQ(archive::ToUtf8(registry[0]), "            ПРОГРАММА ВЕДЕНИЯ АРХИВА ИГРОКОВ");
  EXPECT_EQ(RegistryInstructionFileBytes().find('\n'), RegistryInstructionFileBytes().find("\r\n") + 1);
}

TEST(PrepareWorkingDirectory, KeepsWhatIsThereAndPreparesTheDemo) {
  archive::TempDir dir;
  // Two records' worth of bytes under an upper-case name. The installer has to take it for
  // City.arx, so that name is absent from the list below and the size stays 56.
  archive::RewriteFile(dir / "CITY.ARX", std::vector<std::uint8_t>(56, 0));
  WriteDefaultTitle(dir.path(), archive::ToCp866("г. Омск"));
  auto written = PrepareWorkingDirectory(dir.path(), {"г. Тверь", true});
  EXPECT_EQ(written,
            (std::vector<std::string>{"Printer.def", "readme.028", "readme.012", "Congress.inf", "kvam.arx", "abc.arx",
                                      "congrp.arx", "abcpair.arx", "Pairs.rnk", "Pairstot.rnk", "pairsort.lst",
                                      "abcpairs.lst", "boards.001", "Results.001", "Sess001.trn", "Congress.trn"}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "CITY.ARX").size(), 56u);
  EXPECT_EQ(ReadDefaultTitle(dir.path()), archive::ToCp866("г. Омск"));
  EXPECT_EQ(ReadCongressInfo(dir.path()), (CongressCounts{1, 0, 0}));
  // A second run keeps the congress as it is.
  auto congress = archive::ReadWholeFile(dir / "congrp.arx");
  // The returned list alone could miss a change to the pair archive, so its bytes are compared as
  // well.
  EXPECT_EQ(PrepareWorkingDirectory(dir.path(), {"г. Тверь", true}),
            (std::vector<std::string>{"readme.028", "readme.012"}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx"), congress);
}

TEST(PrepareWorkingDirectory, DemoCongressOfSixteenNamedPairsInTwoLines) {
  archive::TempDir dir;
  PrepareWorkingDirectory(dir.path(), {"г. Москва", true});
  archive::CongressPairTable table;
  ASSERT_EQ(archive::LoadPairTable(dir.path(), table).count, 16);
  std::set<std::string> cities;
  for (int k = 1; k <= 16; ++k) {
    const archive::PairRecord& pair = table.entries[static_cast<std::size_t>(k)];
    EXPECT_FALSE(pair.name1.empty()) << k;
    EXPECT_FALSE(pair.name2.empty()) << k;
    // The hundreds give the line, the rest the place within it: entry 8 must be 108 and entry 9
    // must be 201.
    EXPECT_EQ(pair.congress_number, (k <= 8 ? 100 : 200) + (k - 1) % 8 + 1) << k;  // ordered by number
    cities.insert(archive::ToUtf8(pair.city));
  }
  EXPECT_GE(cities.size(), 3u);
  // The first six pairs of the file are the players of the player archive.
  int from_archive = 0;
  // Pairs made from archive players carry a player number, typed pairs carry 0. The sum counts
  // them wherever they stand and does not check their positions.
  for (int k = 1; k <= 16; ++k) from_archive += table.entries[static_cast<std::size_t>(k)].archive_number1 != 0;
  EXPECT_EQ(from_archive, 6);
  EXPECT_EQ(archive::ReadTextLines(dir / "pairsort.lst").size(), 2u + 16u + 2u);
  EXPECT_EQ(archive::ReadTextLines(dir / "abcpairs.lst").size(), 2u + 16u);
  // Each pair has two entries, one per player: 32 for 16 pairs.
  EXPECT_EQ(archive::ReadWholeFile(dir / "abcpair.arx").size(), 32u * archive::kAlphaEntrySize);
}

TEST(PrepareWorkingDirectory, DemoSessionOneIsPlayedAndScoredByEveryPair) {
  archive::TempDir dir;
  PrepareWorkingDirectory(dir.path(), {"г. Москва", true});
  SessionState state;
  archive::TypedFile file = archive::TypedFile::OpenReadOnly(dir / "boards.001", kTravellerRecordSize);
  ASSERT_EQ(ReadHeader(file, state).status, SessionFileStatus::kReady);
  EXPECT_EQ(state.pairs, 16);
  // Byte 5 of record 0 is one past the last traveller entered, 17 here.
  EXPECT_EQ(file.Read(0)[5], state.travellers + 1);  // every traveller entered
  SessionTravellers session(state.travellers, state.records);
  for (int t = 1; t <= state.travellers; ++t) {
    ReadTraveller(file, state, t);
    // ReadTraveller uses the same buffer each time, so a traveller is copied out before the next
    // read replaces it.
    std::copy_n(state.buffer.begin(), state.records, session.Traveller(t).begin());
  }
  PairTotals totals =
      RebuildTotals(session, {ScoringMethod::kMatchpoints, state.top, state.boards_per_round, 14}, true);
  long double all = 0;
  for (int p = 1; p <= 16; ++p) {
    EXPECT_EQ(totals.boards[static_cast<std::size_t>(p)], 14) << p;  // seven rounds of two boards
    all += totals.total[static_cast<std::size_t>(p)];
  }
  // The two sides of a result share 12 points, so the sum depends only on the number of results:
  // 16 * 7 * 12 = 1344. A traveller left unscored would show here.
  EXPECT_EQ(all, static_cast<long double>(state.travellers * state.records * state.top));
  auto results = archive::ReadTextLines(dir / "Results.001");
  ASSERT_EQ(results.size(), 17u);
  EXPECT_NE(results[1].find(archive::ToCp866(">")), std::string::npos);
}

TEST(PrepareWorkingDirectory, DemoCongressShowsTheFinalTableOfSessionOneAndTheCongressTotal) {
  archive::TempDir dir;
  PrepareWorkingDirectory(dir.path(), {"г. Москва", true});
  archive::CongressPairTable table;
  ASSERT_EQ(archive::LoadPairTable(dir.path(), table).count, 16);
  // Every pair has its session-1 percentage and place; the places run 1..16
  // (shared places aside) and the percentages fall with them.
  std::vector<std::pair<int, long double>> by_place;
  for (int k = 1; k <= 16; ++k) {
    const archive::PairRecord& pair = table.entries[static_cast<std::size_t>(k)];
    EXPECT_EQ(pair.sessions_played, 1) << k;
    EXPECT_GT(pair.results[0], 0) << k;
    EXPECT_GE(pair.places[0], 1) << k;
    by_place.emplace_back(pair.places[0], pair.results[0]);
  }
  // Pairs sharing a place are sorted by rising percentage, so they pass the loop below only if
  // their percentages are equal.
  std::sort(by_place.begin(), by_place.end());
  EXPECT_EQ(by_place.front().first, 1);
  for (std::size_t i = 1; i < by_place.size(); ++i) EXPECT_LE(by_place[i].second, by_place[i - 1].second) << i;

  const auto table_lines = archive::ReadTextLines(dir / "Sess001.trn");
  ASSERT_GE(table_lines.size(), 3u + 16u + 5u);  // date, title, heading, pairs, footer
  EXPECT_EQ(table_lines[1], "           " + archive::ToCp866("г. Москва"));
  // Three lines stand above the pairs, so index 3 is the first pair and 3 + 15 the sixteenth.
  EXPECT_EQ(table_lines[3].substr(0, 5), "  1.<");
  EXPECT_NE(table_lines[3 + 15].find(">"), std::string::npos);
  const auto totals = archive::ReadTextLines(dir / "Congress.trn");
  ASSERT_GE(totals.size(), 3u + 16u);
  EXPECT_EQ(totals[1], archive::ToCp866("    П о л о ж е н и е   п о с л е   1  с е с с и й"));
  EXPECT_EQ(totals[3].substr(0, 5), "  1.<");
  EXPECT_EQ(totals[3 + 15].substr(0, 5), " 16.<");
}

// The demo recounted as the scorer recounts a session: every figure of
// "Results.001", "Sess001.trn" and the archive's session slot stays.
TEST(PrepareWorkingDirectory, RecountingTheDemoChangesNoFigure) {
  archive::TempDir dir;
  PrepareWorkingDirectory(dir.path(), {"г. Москва", true});
  const std::vector<std::uint8_t> bytes = archive::ReadWholeFile(dir / "boards.001");
  auto state = std::make_unique<SessionState>();
  ASSERT_EQ(ReadSessionBytes(bytes, *state).status, SessionFileStatus::kReady);
  // The recount takes its settings from the stored session and returns new file content. The
  // figures below are worked out from that content and then compared with the files the installer
  // wrote.
  const RecountOutcome recount = RecountSession(bytes, *state, StoredRecountRequest(*state));
  ASSERT_EQ(recount.status, RecountStatus::kDone);
  SessionValue session;
  ASSERT_EQ(DecodeSessionValue(recount.content, session).status, SessionFileStatus::kReady);
  EXPECT_EQ(session.header.boards_played, 7 * 2);  // rounds x boards per round, not its 16 travellers

  const auto table = std::make_unique<archive::CongressPairTable>();
  archive::LoadPairTable(dir.path(), *table);
  const std::vector<PairLabel> labels = SessionPairLabels(*table);
  const SessionStandings standings = FinalStandings(session);
  EXPECT_EQ(archive::ReadTextLines(dir / "Results.001"), ResultsFileLines(standings.totals, standings.results, labels));

  const FinalTable final_table =
      FinalResultsOf(CompletedSessionOf(session, standings, "001"), {}, FinalPairsOf(*table, labels), {});
  // Date and title are left empty, because the date line depends on the day of the run.
  const TableOptions options{"", "", true, false, false};
  const std::vector<std::string> expected = SessionTableLines(final_table, FinalPairsOf(*table, labels), options);
  const std::vector<std::string> written = archive::ReadTextLines(dir / "Sess001.trn");
  ASSERT_EQ(written.size(), expected.size() + 1);  // the title line
  // Index 0 is the date line and is skipped. The written file has the title at index 1, so
  // expected[1] is matched with written[2], and so on to the end.
  for (std::size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(written[i + 1], expected[i]) << i;
  // The field averages half of the maximum, 12 x 14 boards.
  long double percent = 0;
  for (const FinalRow& row : final_table.rows) percent += row.percent;
  // Each result shares out 12 points, so a pair averages 1344 / 16 = 84 of the possible 168.
  EXPECT_NEAR(static_cast<double>(percent / 16), 50.0, 1e-9);
  for (const FinalRow& row : final_table.rows) {
    const archive::PairRecord& pair = table->entries[static_cast<std::size_t>(row.pair)];
    // Storing rounds the percentage, so it gets a tolerance; the place is a whole number and must
    // match exactly.
    EXPECT_NEAR(static_cast<double>(pair.results[0]), static_cast<double>(row.percent), 1e-6)
        << row.pair;  // a 6-byte real
    EXPECT_EQ(pair.places[0], row.place) << row.pair;
  }
}

// Cuts a file into records of the given size, which must not be 0. A length that does not divide
// evenly is reported and the incomplete tail is left out. EXPECT is needed because gtest's ASSERT
// works only in functions returning void.
std::vector<std::vector<std::uint8_t>> Records(const std::filesystem::path& path, std::size_t size) {
  auto bytes = archive::ReadWholeFile(path);
  EXPECT_EQ(bytes.size() % size, 0u) << path;
  std::vector<std::vector<std::uint8_t>> out;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size)
    out.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
  return out;
}

TEST(PrepareWorkingDirectory, DemoPlayerArchiveWithItsAlphabeticalIndex) {
  archive::TempDir dir;
  PrepareWorkingDirectory(dir.path(), {"г. Москва", true});
  auto players = Records(dir / "kvam.arx", archive::kPlayerRecordSize);
  ASSERT_EQ(players.size(), DemoPlayers().size() + 1);
  EXPECT_GE(players.size(), 31u);  // a few dozen players
  std::set<int> cities;
  for (const auto& p : DemoPlayers()) cities.insert(p.city_code);
  EXPECT_GE(cities.size(), 5u);
  EXPECT_TRUE(archive::DecodePlayerRecord(players[0]).IsEmptySlot());
  EXPECT_EQ(archive::DecodePlayerRecord(players[0]).number, 0);
  for (std::size_t k = 1; k < players.size(); ++k) {
    auto player = archive::DecodePlayerRecord(players[k]);
    EXPECT_EQ(player.number, static_cast<int>(k));
    // Compared in encoded form, so two players are equal when they give the same bytes, whatever
    // extra precision a rank had before it was stored.
    EXPECT_EQ(archive::EncodePlayerRecord(player), archive::EncodePlayerRecord(DemoPlayers()[k - 1]));
    // The 20-byte cut does not show in this check: the longest demo surname, Виноградова, makes
    // only 13 bytes with its initial.
    EXPECT_EQ(player.initials_surname, player.first_name.substr(0, 1) + "." + player.surname);
  }

  auto index = Records(dir / "abc.arx", archive::kAlphaIndexRecordSize);
  ASSERT_EQ(index.size(), players.size());
  EXPECT_EQ(archive::DecodeAlphaIndexRecord(index[0]), archive::AlphaIndexRecord{});
  std::vector<std::string> order, keys;
  for (std::size_t k = 1; k < index.size(); ++k) {
    // The entry leads to its player by number, and it must equal an entry made afresh from that
    // player.
    auto entry = archive::DecodeAlphaIndexRecord(index[k]);
    auto player = archive::DecodePlayerRecord(players[static_cast<std::size_t>(entry.number)]);
    EXPECT_EQ(entry, archive::IndexRecordOf(player));
    order.push_back(archive::ToUtf8(entry.surname + " " + entry.first_name));
    keys.push_back(entry.surname.substr(0, 10));  // all letters >= 0x80: plain comparison is byte order
  }
  EXPECT_EQ(order.front(), "Андреева Елена");
  // Equal neighbours count as sorted, which the two Иванов entries need.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // Equal surnames keep the archive order.
  auto sergei = std::find(order.begin(), order.end(), "Иванов Сергей");
  auto alexei = std::find(order.begin(), order.end(), "Иванов Алексей");
  // By first name Алексей would come before Сергей, so this passes only if equal surnames follow
  // the player numbers, 7 before 11.
  EXPECT_LT(sergei, alexei);
}

}  // namespace
}  // namespace scorer::install
