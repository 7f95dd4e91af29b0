/*
 * Checks the listing against text assembled by hand, from the number format up to the files on
 * disk. The row helper pads its columns itself instead of calling the code under test, so a change
 * of layout shows up as a mismatch.
 */
#include "common/archive/pair_lists.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"

namespace archive {
namespace {

using namespace archive::testing;

// The literals here are UTF-8 while the listing is CP866, so expected text has to be converted
// before comparing.
std::string Cp(std::string_view utf8) { return ToCp866(utf8); }

PairRecord Ranked(std::int16_t number, const char* name, long double rank1, long double rank2) {
  PairRecord r = Pair(number, name, "B");
  r.city = "City";
  r.rank1 = rank1;
  r.rank2 = rank2;
  return r;
}

// Repeats the layout: 7 characters of number, 33 of names, 20 of city, then a rank already
// formatted to 6. The names must not exceed 33 characters, or the unsigned subtraction wraps.
std::string Row(int number, const char* name, const char* rank) {
  std::string names = std::string(name) + " - B";
  char head[16];
  std::snprintf(head, sizeof head, "<%4d>.", number);
  return head + names + std::string(33 - names.size(), ' ') + "City" + std::string(16, ' ') + rank;
}

TEST(FixedField, WidthsDecimalsAndHalvesAwayFromZero) {
  // The fractions used here are exact in binary, so the halves really are halves when rounding
  // sees them.
  EXPECT_EQ(FixedField(5.0L, 6, 2), "  5.00");
  EXPECT_EQ(FixedField(-1.125L, 6, 2), " -1.13");
  EXPECT_EQ(FixedField(1.125L, 6, 2), "  1.13");
  EXPECT_EQ(FixedField(-2.5L, 7, 3), " -2.500");
  // Zero decimals leave out the point, and a result wider than the field is not cut.
  EXPECT_EQ(FixedField(1234.5L, 3, 0), "1235");
}

TEST(LineList, LinesStartWhereTheNumberJumpsAndEndWithTheirMeanRank) {
  std::vector<PairRecord> pairs = {FreshPairRecord(0), Ranked(101, "A", -2.5L, -1.25L), Ranked(102, "C", 5.0L, 5.0L),
                                   Ranked(201, "D", 1.0L, 2.0L)};
  std::vector<std::string> expected = {
      Cp("           Линия 1"),
      Row(101, "A", " -1.88"),
      Row(102, "C", "  5.00"),
      Cp("       Средний разряд линии ") + "  1.563",
      Cp("           Линия 2"),
      Row(201, "D", "  1.50"),
      Cp("       Средний разряд линии ") + "  1.500",
  };
  EXPECT_EQ(LineListLines(pairs), expected);
}

// The count starts from 0, so a first number of 1 is no jump and gets no heading.
TEST(LineList, OneLineHasNoHeadingAndAnEmptyArchiveOnlyAMeanOfZero) {
  std::vector<PairRecord> pairs = {FreshPairRecord(0), Ranked(1, "A", 1.0L, 1.0L), Ranked(2, "C", 3.0L, 3.0L)};
  EXPECT_EQ(LineListLines(pairs), (std::vector<std::string>{Row(1, "A", "  1.00"), Row(2, "C", "  3.00"),
                                                            Cp("       Средний разряд линии ") + "  2.000"}));
  EXPECT_EQ(LineListLines({FreshPairRecord(0)}),
            (std::vector<std::string>{Cp("       Средний разряд линии ") + "  0.000"}));
}

TEST(LineList, WritesTheListingAndEveryPairAsParticipant) {
  TempDir dir;
  WriteArchive(dir.path(), {Ranked(1, "A", 1.0L, 1.0L), Ranked(0, "Z", 1.0L, 1.0L), Ranked(2, "C", 3.0L, 3.0L)});
  CongressPairTable table;
  WriteLineList(dir.path(), table);
  EXPECT_EQ(ReadParticipants(dir.path()), (std::vector<ParticipantEntry>{{1, 1}, {2, 0}, {3, 2}}));
  EXPECT_EQ(table.congress_numbers[1], 1);
  EXPECT_EQ(table.congress_numbers[2], 0);
  // Three pair rows and one mean; the small numbers produce no heading.
  EXPECT_EQ(ReadTextLines(dir / "pairsort.lst").size(), 4u);
}

}  // namespace
}  // namespace archive
