#include "tools/newinstall/install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/pair_table.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/congress.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"

namespace scorer::install {
namespace {

TEST(Instructions, CpPagesOfSixteenLinesWithCrLf) {
  std::string bytes = InstructionFileBytes();
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  auto lines = archive::SplitTextLines(bytes);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size() % 16, 0u);
  EXPECT_LE(lines.size(), 27u * 16);
  for (const auto& line : lines) {
    EXPECT_LE(line.size(), 62u) << archive::ToUtf8(line);
    EXPECT_EQ(line.find('\r'), std::string::npos);
  }
  // Every page ends with its number.
  for (std::size_t page = 1; page * 16 <= lines.size(); ++page)
    EXPECT_NE(lines[page * 16 - 1].find("- " + std::to_string(page) + " -"), std::string::npos) << page;
  EXPECT_EQ(archive::ToUtf8(lines[0]).find("ПРОГРАММА"), 12u);
}

TEST(PrepareWorkingDirectory, FreshInstallation) {
  archive::TempDir dir;
  auto written = PrepareWorkingDirectory(dir.path(), {"г. Тверь", false});
  EXPECT_EQ(written, (std::vector<std::string>{"City.arx", "Title.def", "Printer.def", "readme.028"}));
  auto cities = archive::LoadCityDirectory(dir.path());
  EXPECT_EQ(cities.count, static_cast<int>(StandardCities().size()) - 1);
  EXPECT_GE(cities.count, 30);
  EXPECT_EQ(archive::ReadWholeFile(dir / "City.arx").size(), StandardCities().size() * 28);
  EXPECT_EQ(archive::ToUtf8(cities.names[1]).substr(0, 6 * 2), "Москва");
  EXPECT_EQ(ReadDefaultTitle(dir.path()), archive::ToCp866("г. Тверь"));
  EXPECT_EQ(ReadPrinterDestination(dir.path()).target, "Printer.prn");
  for (const char* name : {"Congress.inf", "congrp.arx", "abcpair.arx", "kvam.arx", "abc.arx"})
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
}

TEST(PrepareWorkingDirectory, KeepsWhatIsThereAndPreparesTheDemo) {
  archive::TempDir dir;
  archive::RewriteFile(dir / "CITY.ARX", std::vector<std::uint8_t>(56, 0));
  WriteDefaultTitle(dir.path(), archive::ToCp866("г. Омск"));
  auto written = PrepareWorkingDirectory(dir.path(), {"г. Тверь", true});
  EXPECT_EQ(written, (std::vector<std::string>{"Printer.def", "readme.028", "Congress.inf", "congrp.arx",
                                               "abcpair.arx", "kvam.arx", "abc.arx"}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "CITY.ARX").size(), 56u);
  EXPECT_EQ(ReadDefaultTitle(dir.path()), archive::ToCp866("г. Омск"));
  EXPECT_EQ(ReadCongressInfo(dir.path()), (CongressCounts{1, 0, 0}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx").size(), 161u);
  archive::CongressPairTable table;
  EXPECT_EQ(archive::LoadPairTable(dir.path(), table).count, 0);
}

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
    EXPECT_EQ(archive::EncodePlayerRecord(player), archive::EncodePlayerRecord(DemoPlayers()[k - 1]));
    EXPECT_EQ(player.initials_surname, player.first_name.substr(0, 1) + "." + player.surname);
  }

  auto index = Records(dir / "abc.arx", archive::kAlphaIndexRecordSize);
  ASSERT_EQ(index.size(), players.size());
  EXPECT_EQ(archive::DecodeAlphaIndexRecord(index[0]), archive::AlphaIndexRecord{});
  std::vector<std::string> order, keys;
  for (std::size_t k = 1; k < index.size(); ++k) {
    auto entry = archive::DecodeAlphaIndexRecord(index[k]);
    auto player = archive::DecodePlayerRecord(players[static_cast<std::size_t>(entry.number)]);
    EXPECT_EQ(entry, archive::IndexRecordOf(player));
    order.push_back(archive::ToUtf8(entry.surname + " " + entry.first_name));
    keys.push_back(entry.surname.substr(0, 10));  // all letters >= 0x80: plain comparison is byte order
  }
  EXPECT_EQ(order.front(), "Андреева Елена");
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // Equal surnames keep the archive order.
  auto sergei = std::find(order.begin(), order.end(), "Иванов Сергей");
  auto alexei = std::find(order.begin(), order.end(), "Иванов Алексей");
  EXPECT_LT(sergei, alexei);
}

}  // namespace
}  // namespace scorer::install
