/*
 * Checks the decoder with literal byte strings. DecodeAll plays a terminal that has gone silent,
 * feeding the buffer back until it is empty, so its results include the choices that depend on
 * input_idle. The prefix test calls DecodeKey directly with input_idle false, to see it wait.
 */
#include "common/screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screen {
namespace {

// All keys of bytes, as if the terminal then fell silent.
std::vector<Key> DecodeAll(std::string bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    Decoded d = DecodeKey(bytes, true);
    // A result that consumes nothing would repeat for ever on the same buffer, so the loop stops
    // there. Ignored sequences are erased without adding a key.
    if (d.consumed == 0) break;
    if (d.status == Decoded::Status::kKey) keys.push_back(d.key);
    bytes.erase(0, d.consumed);
  }
  return keys;
}

struct Case {
  std::string bytes;
  Key key;
};

class DecodeKeyTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeKeyTest, OneKey) {
  const Case& c = GetParam();
  std::vector<Key> keys = DecodeAll(c.bytes);
  // Must be an ASSERT, since keys[0] below needs an element. substr(1) leaves the first byte,
  // usually ESC, out of the printed message.
  ASSERT_EQ(keys.size(), 1u) << c.bytes.substr(1);
  EXPECT_EQ(keys[0], c.key) << KeyName(keys[0]) << " for " << c.bytes.substr(1);
}

// The last case is split into two literals because a hex escape takes all the hex digits after it:
// "\x1b1" would be a single escape, not ESC and '1'.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeKeyTest,
    ::testing::Values(
        Case{"\x1bOP", keys::F1}, Case{"\x1bOS", keys::F4}, Case{"\x1b[15~", keys::F5}, Case{"\x1b[21~", keys::F10},
        Case{"\x1b[[A", keys::F1}, Case{"\x1b[1;2P", keys::ShiftF(1)}, Case{"\x1b[21;5~", keys::CtrlF(10)},
        Case{"\x1b[17;5~", keys::CtrlF(6)}, Case{"\x1b[15;3~", keys::AltF(5)}, Case{"\x1b[1;5Q", keys::CtrlF(2)},
        Case{"\x1b[A", keys::Up}, Case{"\x1bOB", keys::Down}, Case{"\x1b[D", keys::Left}, Case{"\x1b[C", keys::Right},
        Case{"\x1b[1;5D", keys::CtrlLeft}, Case{"\x1b[1;5C", keys::CtrlRight}, Case{"\x1b[H", keys::Home},
        Case{"\x1b[1~", keys::Home}, Case{"\x1b[F", keys::End}, Case{"\x1b[4~", keys::End}, Case{"\x1b[5~", keys::PgUp},
        Case{"\x1b[6~", keys::PgDn}, Case{"\x1b[5;5~", keys::CtrlPgUp}, Case{"\x1b[6;5~", keys::CtrlPgDn},
        Case{"\x1b[2~", keys::Ins}, Case{"\x1b[3~", keys::Del}, Case{"\x1b[Z", keys::ShiftTab}, Case{"\x1b", keys::Esc},
        Case{"\r", keys::Enter}, Case{"\n", keys::Enter}, Case{"\x7f", keys::Backspace}, Case{"\x08", keys::Backspace},
        Case{"\t", keys::Tab}, Case{"\x03", keys::CtrlC}, Case{"a", Char('a')}, Case{"\xd0\x96", Char(0x86)},  // Ж
        Case{"\xd1\x8f", Char(0xEF)},                                                                          // я
        Case{"\xe2\x95\x94", Char(0xC9)},                                                                      // ╔
        Case{"\x1bq", keys::Alt('Q')}, Case{"\x1bN", keys::Alt('N')}, Case{"\x1bx", keys::Alt('X')},
        Case{"\x1b\xd0\xb9", keys::Alt('Q')},  // Alt-й: the key of Q
        Case{"\x1b\xd1\x82", keys::Alt('N')},  // Alt-т
        Case{"\x1b\xd0\xb0", keys::Alt('F')},  // Alt-а
        Case{"\x1b\xd0\x9d", keys::Alt('Y')},  // Alt-Н
        Case{"\x1b"
             "1",
             keys::Alt('1')}));

TEST(DecodeKeyTest, WaitsForTheRestOfASequence) {
  // Each part is the beginning of a longer sequence. Two of them, ESC and ESC O, would be keys in
  // their own right if the input were idle.
  for (std::string part : {"\x1b", "\x1b[", "\x1b[6;", "\x1b[6;5", "\x1bO", "\xd0"}) {
    EXPECT_EQ(DecodeKey(part, false).status, Decoded::Status::kNeedMore) << part.substr(1);
  }
  // The complete sequence is decoded without waiting for silence, and its 6 bytes leave the x for
  // the next call.
  Decoded d = DecodeKey("\x1b[6;5~x", false);
  EXPECT_EQ(d.key, keys::CtrlPgDn);
  EXPECT_EQ(d.consumed, 6u);
}

TEST(DecodeKeyTest, EscFollowedByAnotherKeyAndUnknownSequences) {
  EXPECT_EQ(DecodeAll("\x1b\x1b[A"), (std::vector<Key>{keys::Esc, keys::Up}));
  // 99 names no key, so all five bytes of the sequence are dropped and only the a remains.
  EXPECT_EQ(DecodeAll("\x1b[99~a"), (std::vector<Key>{Char('a')}));
  // '!' has no Alt key, so ESC counts as Esc and '!' is decoded separately.
  EXPECT_EQ(DecodeAll("\x1b!"), (std::vector<Key>{keys::Esc, Char('!')}));
  EXPECT_EQ(DecodeAll("\x1b[6;"), (std::vector<Key>{}));  // cut off: dropped
  EXPECT_EQ(DecodeAll("ab\xd0\x96"), (std::vector<Key>{Char('a'), Char('b'), Char(0x86)}));
}

// Both cases of a Russian letter give the same upper-case Latin one. The last line passes a Latin
// x, which is outside the table and gives 0.
TEST(DecodeKeyTest, RussianLayoutKeys) {
  EXPECT_EQ(LatinOfRussianKey(U'й'), 'Q');
  EXPECT_EQ(LatinOfRussianKey(U'Ф'), 'A');
  EXPECT_EQ(LatinOfRussianKey(U'ч'), 'X');
  EXPECT_EQ(LatinOfRussianKey(U'к'), 'R');
  EXPECT_EQ(LatinOfRussianKey(U'з'), 'P');
  EXPECT_EQ(LatinOfRussianKey(U'ш'), 'I');
  EXPECT_EQ(LatinOfRussianKey(U'н'), 'Y');
  EXPECT_EQ(LatinOfRussianKey(U'x'), 0);
}

}  // namespace
}  // namespace screen
