/*
 * Checks the CP866 table, the conversions to and from UTF-8, the _cp literal, the alphabetical
 * order and the case mapping. Expected texts are written in UTF-8 and mostly pass through ToCp866
 * first, so a fault in that conversion can show up in the order and case tests as well.
 */
#include "common/archive/cp866.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

TEST(Cp866, TableCoversTheScreenGlyphsLettersAndFrames) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {{0x01, U'☺'},     {0x02, U'☻'}, {0x03, U'♥'}, {0x04, U'♦'}, {0x05, U'♣'}, {0x06, U'♠'},
                        {0x18, U'↑'},     {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x7F, U'⌂'}, {'A', U'A'},
                        {0x80, U'А'},     {0x9F, U'Я'}, {0xA0, U'а'}, {0xAF, U'п'}, {0xE0, U'р'}, {0xEF, U'я'},
                        {0xF0, U'Ё'},     {0xF1, U'ё'}, {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'}, {0xDB, U'█'},
                        {0xC9, U'╔'},     {0xBB, U'╗'}, {0xC8, U'╚'}, {0xBC, U'╝'}, {0xCD, U'═'}, {0xBA, U'║'},
                        {0xDA, U'┌'},     {0xC4, U'─'}, {0xB3, U'│'}, {0xC5, U'┼'}, {0xFB, U'√'}, {0xFC, U'№'},
                        {0xFF, U'\u00A0'}};
  // Each pair is checked both ways, so a glyph listed twice in the table would fail for its higher
  // code.
  for (const Case& c : cases) {
    EXPECT_EQ(kCp866ToUnicode[c.code], c.unicode) << int(c.code);
    EXPECT_EQ(UnicodeToCp866(c.unicode), c.code) << int(c.code);
  }
}

// Needs a different character for each code from 1 to 255, because the way back takes the first
// match. Code 1 travels as U+263A, three bytes in UTF-8, and must return as 1.
TEST(Cp866, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int i = 1; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(ToCp866(ToUtf8(all)), all);
}

TEST(Cp866, CharactersTheCodePageLacksBecomeAQuestionMark) {
  EXPECT_EQ(ToCp866("€ Ω ä"), "? ? ?");
  // 0xFF cannot start a sequence and 0xC3 lacks its second byte, so each gives its own question
  // mark.
  EXPECT_EQ(ToCp866("\xFF\xC3"), "??");  // broken UTF-8
}

TEST(Cp866, LiteralConvertsAtCompileTime) {
  constexpr std::string_view text = "Выход "_cp;
  // Six characters, although the literal takes 11 bytes in UTF-8.
  static_assert(text.size() == 6);
  static_assert(text[0] == '\x82');
  EXPECT_EQ(std::string(text), ToCp866("Выход "));
  EXPECT_EQ(std::string("Нажмите любую клавишу..."_cp), ToCp866("Нажмите любую клавишу..."));
}

TEST(Cp866, AlphabeticalOrderFilesYoWithYe) {
  struct Case {
    const char *a, *b;
    bool less;
  } cases[] = {
      {"Ёлкин", "Жуков", true},   // Ё with Е, before Ж
      {"Яшин", "Ёлкин", false},   // not after Я
      {"Ёлкин", "Еремин", true},  // Ёл before Ер, as Ел would be
      {"Елкин", "Ёлкин", true},   // equal but for Ё: byte order breaks the tie
      {"Ёлкин", "Елкин", false},  //
      {"ёж", "еж", false},        // the small letters alike
      {"еж", "ёжик", true},       // a shorter beginning first
      {"Ёлкин", "Ёлкин", false},  //
      {"Б", "А", false},          // the rest in byte order
  };
  // AlphabeticalLess compares CP866 bytes, so both texts are converted first.
  for (const Case& c : cases) EXPECT_EQ(AlphabeticalLess(ToCp866(c.a), ToCp866(c.b)), c.less) << c.a << " " << c.b;
}

TEST(Cp866, CaseMappingCoversLatinAndCyrillic) {
  // The letters п and р stand on either side of the gap between the two runs of small letters, so
  // both offsets are exercised.
  EXPECT_EQ(Cp866Upper(ToCp866("abcz абвпрсяё")), ToCp866("ABCZ АБВПРСЯЁ"));
  EXPECT_EQ(Cp866Lower(ToCp866("ABCZ АБВПРСЯЁ")), ToCp866("abcz абвпрсяё"));
  EXPECT_EQ(Cp866Upper(ToCp866("1-?╔")), ToCp866("1-?╔"));
}

}  // namespace
}  // namespace archive
