/*
 * Tests of the hand diagram against whole expected lines. The deals come in two ways: as PBN text
 * through ReadPbn, so these tests lean on the reader as well, or as holdings set directly in a
 * Deal. DiagramLines lays them out, and its CP866 lines are turned into UTF-8 to be compared with
 * the literals here. The last test goes one step further, to the records of a whole deal file read
 * back by board number.
 */
#include "scorer/deals/diagram.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "scorer/deals/pbn.h"

namespace deals {
namespace {

constexpr std::string_view kWholeSuits = "N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432";

// ReadPbn returns no deals on failure, so at(0) then throws and the calling test fails rather than
// going on with an empty deal. EXPECT is used because gtest's ASSERT macros cannot stand in a
// function that returns a value.
Deal BoardSeven() {
  PbnReading reading = ReadPbn(
      "[Board \"7\"]\n[Dealer \"S\"]\n[Vulnerable \"All\"]\n"
      "[Deal \"N:J3.K874.K97.KJ62 A954.Q965.A.AT73 876.J32.QT83.Q94 KQT2.AT.J6542.85\"]\n",
      38);
  EXPECT_FALSE(reading.failure);
  return reading.deals.at(0);
}

TEST(Diagram, FifteenLinesOfTheHandsBySuitWithTheFileMarks) {
  archive::DealLines lines = DiagramLines(BoardSeven());
  const std::vector<std::string> expected = {
      "",
      "Сдача 7, сдает Ю, в зоне: все",
      "          $ В3",
      "          # К874",
      "          @ К97",
      "          & КВ62",
      "$ КД102             $ Т954",
      "# Т10               # Д965",
      "@ В6542             @ Т",
      "& 85                & Т1073",
      "          $ 876",
      "          # В32",
      "          @ Д1083",
      "          & Д94",
      "",
  };
  // The text is compared in UTF-8, but the length is measured on the CP866 line, where a Russian
  // letter is one byte and not two.
  for (std::size_t k = 0; k < archive::kDealLines; ++k) {
    EXPECT_EQ(archive::ToUtf8(lines[k]), expected[k]) << "line " << k + 1;
    EXPECT_LE(lines[k].size(), archive::kDealLineLength);
  }
}

TEST(Diagram, TheDealerAndTheVulnerabilityInRussian) {
  struct Case {
    std::string_view dealer, vulnerable, line;
  } cases[] = {
      {"N", "None", "Сдача 1, сдает С, в зоне: никто"},
      {"E", "NS", "Сдача 1, сдает В, в зоне: С-Ю"},
      {"S", "EW", "Сдача 1, сдает Ю, в зоне: В-З"},
      {"W", "All", "Сдача 1, сдает З, в зоне: все"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PbnReading reading = ReadPbn("[Board \"1\"]\n[Dealer \"" + std::string(c.dealer) + "\"]\n[Vulnerable \"" +
                                     std::string(c.vulnerable) + "\"]\n[Deal \"" + std::string(kWholeSuits) + "\"]\n",
                                 38);
    ASSERT_FALSE(reading.failure);
    EXPECT_EQ(archive::ToUtf8(DiagramLines(reading.deals.at(0))[1]), c.line);
  }
}

TEST(Diagram, TheLongestSuitsStillFitTheLine) {
  Deal deal;
  deal.board = 38;
  // 0x7FFC has bits 2 to 14 set, a whole suit: north spades, east hearts, south diamonds, west
  // clubs. The other holdings stay void.
  deal.hands[0][0] = deal.hands[1][1] = deal.hands[2][2] = deal.hands[3][3] = 0x7FFC;
  archive::DealLines lines = DiagramLines(deal);
  // Mark, blank and 14 characters of ranks (the ten takes two) make 16, so four blanks are left
  // before east's column 21. With the long suit at east the line reaches 20 + 16 = 36 characters.
  EXPECT_EQ(archive::ToUtf8(lines[9]), "& ТКДВ1098765432    & -");
  EXPECT_EQ(archive::ToUtf8(lines[7]), "# -                 # ТКДВ1098765432");
  for (const std::string& line : lines) EXPECT_LE(line.size(), archive::kDealLineLength);
}

TEST(Diagram, TheDealFileHoldsARecordPerBoardAndEmptyOnesForBoardsWithoutADeal) {
  std::vector<Deal> deals = {BoardSeven()};
  // Board 7 of 8 leaves empty records both before and after the one that is filled, so a record
  // put one place off would show.
  std::vector<std::uint8_t> file = DealFileContent(deals, 8);
  ASSERT_EQ(file.size(), 8 * archive::kDealRecordSize);
  EXPECT_EQ(archive::DealOfBoard(file, 7), DiagramLines(deals[0]));
  EXPECT_EQ(archive::DealOfBoard(file, 6), archive::DealLines{});
  EXPECT_EQ(archive::DealOfBoard(file, 8), archive::DealLines{});
}

}  // namespace
}  // namespace deals
