/*
 * Checks the import on synthetic files whose records carry their own index, so a misplaced record
 * shows as a wrong byte value. Sizes are tried first without any contents, then one traveller is
 * copied between two files with different fills, then travellers that one of the files lacks are
 * requested. Messages are converted to UTF-8 before they are compared with the literals.
 */
#include "scorer/session/import.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A session file of n travellers of r records: every byte of record k is
// k + fill, the header and the tail included.
Bytes SessionBytes(int n, int r, std::uint8_t fill) {
  Bytes bytes;
  // The cast wraps modulo 256. With 4 travellers of 3 records, fills 0 and 100 give values 0 to 13
  // and 100 to 113, which never coincide.
  for (int k = 0; k < n * r + 2; ++k) bytes.insert(bytes.end(), 19, static_cast<std::uint8_t>(k + fill));
  return bytes;
}

TEST(ImportSource, OnlyHeaderWholeTravellersAndTailAreTaken) {
  struct Case {
    std::uintmax_t bytes;
    int records;
    bool usable;
    int travellers;
  } cases[] = {
      {19 * (14 * 7 + 2), 7, true, 14},
      {19 * (1 * 1 + 2), 1, true, 1},  // one record a traveller: the header and tail are not travellers
      {19 * (3 * 2 + 2), 2, true, 3},
      {19 * 2, 7, true, 0},                  // a copy set up but holding no traveller
      {19 * (14 * 7 + 2), 6, false, 0},      // another session's travellers
      {19 * (14 * 7 + 2) + 5, 7, false, 0},  // a torn record
      {19, 7, false, 0},
      {0, 7, false, 0},
      {19 * 9, 0, false, 0},
  };
  // The row with 6 records fails on the remainder: 98 records between header and tail leave 2
  // over. The single-record row fails on the minimum of two records, and the last row must return
  // before dividing by zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.records) + " records");
    ImportSource source = CheckImportSource(c.bytes, c.records, "D:\\Bridge\\boards.001");
    EXPECT_EQ(source.usable, c.usable);
    EXPECT_EQ(source.travellers, c.travellers);
  }
  EXPECT_EQ(archive::ToUtf8(CheckImportSource(19 * 100, 7, "A:\\boards.001").message),
            "Число бланков в файле A:\\boards.001 : 14");
  EXPECT_EQ(archive::ToUtf8(CheckImportSource(19 * 100 + 1, 7, "A:\\boards.001").message),
            "Файл A:\\boards.001 не подходит: в нем не целое число бланков по 7 записей");
}

TEST(ImportTraveller, OnlyTheTravellerAskedForIsReplacedWithItsPairs) {
  const Bytes session = SessionBytes(4, 3, 0), copy = SessionBytes(4, 3, 100);
  auto imported = WithImportedTraveller(session, copy, 2, 3);
  ASSERT_TRUE(imported);
  ASSERT_EQ(imported->size(), session.size());
  // The 14 records are the header, 12 traveller records and the tail. Looking at the first and
  // last byte of each record catches a copy that starts or ends a few bytes off.
  for (std::size_t k = 0; k < 14; ++k) {
    SCOPED_TRACE(k);
    const bool of_traveller_2 = k >= 4 && k <= 6;
    EXPECT_EQ((*imported)[k * 19], of_traveller_2 ? copy[k * 19] : session[k * 19]);
    EXPECT_EQ((*imported)[k * 19 + 18], of_traveller_2 ? copy[k * 19 + 18] : session[k * 19 + 18]);
  }
  // Traveller 4 is the last one: its records 10 to 12 and the tail need exactly 14 records, so
  // this pins the bound at equality.
  EXPECT_TRUE(WithImportedTraveller(session, copy, 4, 3));
}

TEST(ImportTraveller, ATravellerEitherFileLacksIsNotCopied) {
  const Bytes session = SessionBytes(4, 3, 0);
  struct Case {
    const char* what;
    Bytes copy;
    int t;
  } cases[] = {
      {"beyond the copy", SessionBytes(2, 3, 100), 3},
      {"beyond the session", SessionBytes(6, 3, 100), 5},
      {"number 0", SessionBytes(4, 3, 100), 0},
      {"copy without its tail", Bytes(19 * 13, 1), 4},
  };
  // Each row breaks one condition. Traveller 5 of 3 records needs 17 records while the session has
  // 14; the copy without its tail has 13 where traveller 4 needs 14.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(WithImportedTraveller(session, c.copy, c.t, 3));
  }
}

TEST(ImportTexts, LinesOfTheDialog) {
  EXPECT_EQ(archive::ToUtf8(AlreadyEnteredLine(12, 7)), "В основном бланке 12 уже есть 7 записей");
  EXPECT_EQ(archive::ToUtf8(ImportedLine(3)), "Бланк 3 переписан !");
  EXPECT_EQ(NextImportNumber(14), 15);
}

}  // namespace
}  // namespace scorer
