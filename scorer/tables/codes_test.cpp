/*
 * Follows the codes from drawing to the printed sheet, with predictable bytes in place of random
 * ones so that the expected codes can be written out by hand. Bytes supplies a counting run of
 * exactly the length MakeTableCodes asks for. The tests then take the codes through the kept file,
 * the check of typed input and the text and HTML sheets.
 */
#include "scorer/tables/codes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace scorer::tables {
namespace {

// The uint8_t counter wraps from 255 to 0, so a run longer than 256, such as the 692 bytes for 85
// tables, just starts over.
std::vector<std::uint8_t> Bytes(int tables, std::uint8_t start = 0) {
  std::vector<std::uint8_t> bytes(RandomBytesNeeded(tables));
  std::iota(bytes.begin(), bytes.end(), start);
  return bytes;
}

TEST(TableCodes, EachByteGivesOneLetterOfTheAlphabetAndEveryTableItsOwnCode) {
  TableCodes codes = MakeTableCodes(3, Bytes(3));
  EXPECT_EQ(codes.director, "23456789ABCD");  // bytes 0 .. 11
  ASSERT_EQ(codes.table.size(), 3u);
  EXPECT_EQ(codes.table[0], "EFGHJKLM");           // bytes 12 .. 19
  EXPECT_EQ(codes.table[2], "WXYZ2345");           // bytes 28 .. 35: 32 wraps to the first letter
  std::vector<std::uint8_t> high = Bytes(3, 224);  // 224 & 31 = 0: every byte value counts alike
  EXPECT_EQ(MakeTableCodes(3, high).director, "23456789ABCD");
  // The bytes suffice in this case and the next, so only the number of tables can cause the throw.
  EXPECT_THROW(MakeTableCodes(0, Bytes(1)), std::invalid_argument);
  EXPECT_THROW(MakeTableCodes(kMaxTables + 1, Bytes(kMaxTables + 1)), std::invalid_argument);
  // 28 bytes, where 3 tables need 12 + 3 x 8 = 36.
  EXPECT_THROW(MakeTableCodes(3, Bytes(2)), std::invalid_argument);
}

TEST(TableCodes, TheKeptFileReadsBackAndAnyOtherTextIsRefused) {
  TableCodes codes = MakeTableCodes(4, Bytes(4, 7));
  EXPECT_EQ(ParseCodesFile(EncodeCodesFile(codes)), codes);
  // 22 is 9 for the word and its space, 12 for the code and 1 for the line end.
  EXPECT_EQ(EncodeCodesFile(codes).substr(0, 22), "director " + codes.director + "\n");
  const std::string good = "director 23456789ABCD\ntable 1 EFGHJKLM\n";
  // This sample must be accepted, or the refusals below would prove nothing about their changes to
  // it.
  ASSERT_TRUE(ParseCodesFile(good));
  for (std::string bad : {
           std::string(""),
           std::string("director 23456789ABCD\n"),                      // no table
           std::string("director 23456789ABC\ntable 1 EFGHJKLM\n"),     // short director
           std::string("director 23456789ABCD\ntable 2 EFGHJKLM\n"),    // out of order
           std::string("director 23456789ABCD\ntable 1 EFGHJKL0\n"),    // 0 is no code letter
           std::string("director 23456789ABCD\ntable 1 EFGHJKLM x\n"),  // trailing word
           std::string("table 1 EFGHJKLM\ndirector 23456789ABCD\n"),    // director first
           good + std::string(kMaxCodesFileBytes, '\n'),                // larger than any kept file
       })
    EXPECT_FALSE(ParseCodesFile(bad)) << bad;
}

TEST(TableCodes, ACodeIsKnownOnlyWhenItIsWholeAndSmallLettersCountAsCapitals) {
  TableCodes codes = MakeTableCodes(3, Bytes(3));
  EXPECT_EQ(WhoseCode(codes, codes.director), 0);
  EXPECT_EQ(WhoseCode(codes, "efghjklm"), 1);
  EXPECT_EQ(WhoseCode(codes, codes.table[2]), 3);
  // Empty, one letter short, one too long, a wrong last letter, and the director's code cut to 11.
  for (std::string_view wrong : {"", "EFGHJKL", "EFGHJKLMN", "EFGHJKLN", "23456789ABC"})
    EXPECT_EQ(WhoseCode(codes, wrong), -1) << wrong;
  // The first eight characters match and the ninth is a zero byte, so only the length tells the
  // two apart.
  EXPECT_FALSE(CodesEqual(std::string_view("EFGHJKLM\0", 9), "EFGHJKLM"));
}

TEST(TableCodes, TheSheetNamesEveryTableItsCodeAndAddressAndEscapesThem) {
  TableCodes codes = MakeTableCodes(2, Bytes(2));
  const std::string text = CodeSheetText(codes, "http://10.0.0.5:8080");
  EXPECT_NE(text.find("Стол 2  код " + codes.table[1] + "  http://10.0.0.5:8080/t/2\n"), std::string::npos);
  EXPECT_NE(text.find("Код судьи: " + codes.director), std::string::npos);
  // Markup in the base address shows whether the page escapes it.
  const std::string html = CodeSheetHtml(codes, "http://x/<b>");
  EXPECT_NE(html.find("<td class=\"code\">" + codes.table[0] + "</td><td>http://x/&lt;b&gt;/t/1</td>"),
            std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  std::size_t qr_codes = 0;
  for (std::size_t at = html.find("<svg "); at != std::string::npos; at = html.find("<svg ", at + 1)) ++qr_codes;
  EXPECT_EQ(qr_codes, 2u);
  EXPECT_EQ(EscapeHtml("a&b\"'<>"), "a&amp;b&quot;&#39;&lt;&gt;");
}

}  // namespace
}  // namespace scorer::tables
