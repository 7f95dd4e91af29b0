#include "tools/newinstall/install.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(std::filesystem::exists(dir / "Congress.inf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "congrp.arx"));
}

TEST(PrepareWorkingDirectory, KeepsWhatIsThereAndPreparesTheDemo) {
  archive::TempDir dir;
  archive::RewriteFile(dir / "CITY.ARX", std::vector<std::uint8_t>(56, 0));
  WriteDefaultTitle(dir.path(), archive::ToCp866("г. Омск"));
  auto written = PrepareWorkingDirectory(dir.path(), {"г. Тверь", true});
  EXPECT_EQ(written, (std::vector<std::string>{"Printer.def", "readme.028", "Congress.inf", "congrp.arx", "abcpair.arx"}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "CITY.ARX").size(), 56u);
  EXPECT_EQ(ReadDefaultTitle(dir.path()), archive::ToCp866("г. Омск"));
  EXPECT_EQ(ReadCongressInfo(dir.path()), (CongressCounts{1, 0, 0}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx").size(), 161u);
  archive::CongressPairTable table;
  EXPECT_EQ(archive::LoadPairTable(dir.path(), table).count, 0);
}

}  // namespace
}  // namespace scorer::install
