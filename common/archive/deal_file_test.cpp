/*
 * Checks how deal records are found, decoded and encoded, and how suit marks are converted. Most
 * tests use records whose lines spell out their board and line number, so that a read from the
 * wrong place shows in the text. One test writes such a file to a temporary directory to check the
 * search by name.
 */
#include "common/archive/deal_file.h"

#include <gtest/gtest.h>

#include "common/archive/fields.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A deal record whose line k reads "<board>:<k>" and whose first line holds
// a line of every suit.
Bytes DealRecord(int board) {
  Bytes record(kDealRecordSize, 0);
  for (std::size_t k = 0; k < kDealLines; ++k)
    PutString(record, k * (kDealLineLength + 1), kDealLineLength, std::to_string(board) + ":" + std::to_string(k));
  return record;
}

// Joins the records in board order, which puts board b at byte (b - 1) * 555.
Bytes DealFile(int boards) {
  Bytes file;
  for (int b = 1; b <= boards; ++b) {
    Bytes record = DealRecord(b);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

TEST(DealFile, BoardsAreReadFromTheirRecordAndMissingOnesAreEmpty) {
  Bytes file = DealFile(3);
  // The filler is 7 and not 0, so that reading the partial record by mistake would not look like
  // an empty line.
  file.resize(file.size() + 100, 7);  // a fourth record cut short
  struct Case {
    int board;
    std::string first_line, last_line;
  } cases[] = {{1, "1:0", "1:14"}, {3, "3:0", "3:14"}, {4, "", ""}, {40, "", ""}, {0, "", ""}, {-1, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    DealLines lines = DealOfBoard(file, c.board);
    EXPECT_EQ(lines.front(), c.first_line);
    EXPECT_EQ(lines.back(), c.last_line);
  }
}

TEST(DealFile, ALengthByteBeyondTheLineIsReadAsAFullLine) {
  Bytes record = DealRecord(1);
  // Offset 37 is the length byte of the second line, after the 1 + 36 bytes of the first. The
  // third line must still be read from its fixed place at 74, whatever this byte says.
  record[kDealLineLength + 1] = 200;  // line 2 claims 200 characters
  DealLines lines = DecodeDeal(record);
  EXPECT_EQ(lines[1].size(), kDealLineLength);
  EXPECT_EQ(lines[2], "1:2");
  // A record even one byte short is refused as a whole, not decoded in part.
  EXPECT_THROW(DecodeDeal(Bytes(kDealRecordSize - 1)), std::invalid_argument);
}

TEST(DealFile, TheFileOfTheSessionIsFoundWhateverItsCase) {
  TempDir dir;
  RewriteFile(dir / "HANDS.001", DealFile(2));
  EXPECT_EQ(ReadDealOfBoard(dir.path(), "001", 2)[5], "2:5");
  EXPECT_EQ(ReadDealOfBoard(dir.path(), "001", 3)[5], "");
  // A missing file gives the same empty board as a board number past the end, without an
  // exception.
  EXPECT_EQ(ReadDealOfBoard(dir.path(), "002", 1)[5], "");
}

TEST(SuitMarks, EachDirectionTurnsOnlyTheSuits) {
  const std::string stored = "S$ AK H# Q D@ J C& T x";
  // The blank after each escape also ends its hex digits; a letter from A to F there would be read
  // as part of the number.
  const std::string shown = "S\x06 AK H\x03 Q D\x04 J C\x05 T x";
  struct Case {
    std::string line;
    SuitMarks direction;
    std::string expected;
  } cases[] = {
      {stored, SuitMarks::kForShowing, shown},
      {shown, SuitMarks::kForStoring, stored},
      {stored, SuitMarks::kForPrinting, "S  AK H  Q D  J C  T x"},
      {shown, SuitMarks::kForPrinting, "S  AK H  Q D  J C  T x"},
      {shown, SuitMarks::kForShowing, shown},  // already shown: nothing left to turn
      {stored, SuitMarks::kForStoring, stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ConvertSuitMarks(c.line, c.direction), c.expected);
  }
}

TEST(DealFile, EncodedRecordsDecodeToTheirLinesAndLongLinesAreCut) {
  Bytes record = DealRecord(7);
  auto encoded = EncodeDeal(DecodeDeal(record));
  // Compares every byte, so the unused space after each short line must come out as zeros too.
  EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), record);

  DealLines lines;
  // The last line is the telling one: uncut, its 40 characters would run from byte 519 past the
  // end of the record at 555.
  lines[14] = std::string(40, 'x');
  DealLines back = DecodeDeal(EncodeDeal(lines));
  EXPECT_EQ(back[14], std::string(kDealLineLength, 'x'));
  EXPECT_EQ(back[0], "");
}

}  // namespace
}  // namespace archive
