/*
 * Decodes one key from the front of a byte buffer and keeps no state between calls. DecodeKey
 * picks a decoder by the first two bytes, and the escape decoders find a row of BIOS codes from
 * the final byte or number, then choose its column by the modifier. The caller drops `consumed`
 * bytes and calls again, or keeps the buffer and adds to it on kNeedMore. Silence on the line
 * settles what bytes alone cannot, such as a lone ESC.
 */
#include "common/screen/key_decoder.h"

#include <cctype>
#include <string>
#include <vector>

#include "common/archive/cp866.h"

namespace screen {

namespace {

constexpr char kEsc = '\x1b';

// BIOS scan codes of a key without and with Shift, Ctrl and Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by the function key's number less one, so F5 is row 4, {63, 88, 98, 108}.
constexpr ScanCodes kFunction[12] = {{59, 84, 94, 104},  {60, 85, 95, 105},    {61, 86, 96, 106},
                                     {62, 87, 97, 107},  {63, 88, 98, 108},    {64, 89, 99, 109},
                                     {65, 90, 100, 110}, {66, 91, 101, 111},   {67, 92, 102, 112},
                                     {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140}};
// The plain and Shift codes are equal here, so Shift with a cursor key gives the same key as
// without it.
constexpr ScanCodes kUp{72, 72, 141, 152}, kDown{80, 80, 145, 160}, kLeft{75, 75, 115, 155}, kRight{77, 77, 116, 157},
    kHome{71, 71, 119, 151}, kEnd{79, 79, 117, 159}, kPgUp{73, 73, 132, 153}, kPgDn{81, 81, 118, 161},
    kIns{82, 82, 146, 162}, kDel{83, 83, 147, 163};

// xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
Key WithModifier(const ScanCodes& c, int modifier) {
  const int m = modifier > 1 ? modifier - 1 : 0;
  if (m & 4) return Ext(c.ctrl);
  if (m & 2) return Ext(c.alt);
  if (m & 1) return Ext(c.shift);
  return Ext(c.plain);
}

// The numbers skip 16 and 22, so the offset grows after each gap: 15 gives row 4 (F5), 17 row 5
// (F6), 21 row 9 (F10) and 23 row 10 (F11).
const ScanCodes* TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return &kHome;
    case 2: return &kIns;
    case 3: return &kDel;
    case 4:
    case 8: return &kEnd;
    case 5: return &kPgUp;
    case 6: return &kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return &kFunction[n - 11];
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return &kFunction[n - 12];
    case 23:
    case 24: return &kFunction[n - 13];
    default: return nullptr;
  }
}

const ScanCodes* LetterKey(char final) {
  switch (final) {
    case 'A': return &kUp;
    case 'B': return &kDown;
    case 'C': return &kRight;
    case 'D': return &kLeft;
    case 'H': return &kHome;
    case 'F': return &kEnd;
    case 'P': return &kFunction[0];
    case 'Q': return &kFunction[1];
    case 'R': return &kFunction[2];
    case 'S': return &kFunction[3];
    default: return nullptr;
  }
}

Decoded KeyOf(Key key, std::size_t consumed) { return {Decoded::Status::kKey, key, consumed}; }
Decoded Ignored(std::size_t consumed) { return {Decoded::Status::kIgnored, {}, consumed}; }
// A default Decoded has status kNeedMore and consumed 0, so the caller keeps its bytes.
Decoded NeedMore() { return {}; }

// Length of a UTF-8 character from its first byte: 0xD0 >> 5 is 6, so two bytes. A continuation
// byte or another impossible lead gives 0.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

// A character (ASCII or UTF-8) at the start of bytes.
Decoded DecodeCharacter(std::string_view bytes, bool idle) {
  // Needs at least one byte; DecodeKey makes sure of it on both paths.
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  switch (lead) {
    case 0x7F: return KeyOf(keys::Backspace, 1);  // the Backspace key of terminals
    case '\n': return KeyOf(keys::Enter, 1);
    default: break;
  }
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return Ignored(1);
  if (length == 1) return KeyOf(Char(lead), 1);
  if (bytes.size() < length) return idle ? Ignored(bytes.size()) : NeedMore();
  std::size_t pos = 0;
  const char32_t c = archive::NextUtf8(bytes.substr(0, length), pos);
  // Only the lead byte is dropped from a malformed character, so a good key right behind it is
  // still decoded.
  if (c == 0xFFFD) return Ignored(1);
  return KeyOf(Char(archive::UnicodeToCp866(c)), length);
}

// CSI: ESC [ parameters final.
Decoded DecodeCsi(std::string_view bytes, bool idle) {
  std::size_t i = 2;
  // The Linux console sends F1..F5 as ESC [ [ A .. ESC [ [ E.
  if (bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() < 4) return idle ? Ignored(bytes.size()) : NeedMore();
    const char f = bytes[3];
    if (f >= 'A' && f <= 'E') return KeyOf(Ext(kFunction[f - 'A'].plain), 4);
    return Ignored(4);
  }
  // Starts with one zero so that params.back() and params[0] exist even when the sequence has no
  // parameters, as in ESC [ A.
  std::vector<int> params{0};
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      params.back() = params.back() * 10 + (c - '0');
    } else if (c == ';') {
      params.push_back(0);
    } else if (c >= 0x40 && c <= 0x7E) {
      const std::size_t used = i + 1;
      // The second parameter carries the modifier: ESC [ 1 ; 5 D gives {1, 5}, hence Ctrl-Left
      // with 6 bytes used.
      const int modifier = params.size() > 1 ? params[1] : 1;
      if (c == '~') {
        if (const ScanCodes* k = TildeKey(params[0])) return KeyOf(WithModifier(*k, modifier), used);
        return Ignored(used);
      }
      if (c == 'Z') return KeyOf(keys::ShiftTab, used);
      if (const ScanCodes* k = LetterKey(c)) return KeyOf(WithModifier(*k, modifier), used);
      return Ignored(used);
    } else if (c < 0x20 || c > 0x3F) {
      // This byte cannot belong to the sequence, so it is left unconsumed and starts the next key.
      return Ignored(i);
    }
  }
  return idle ? Ignored(bytes.size()) : NeedMore();
}

// SS3: ESC O final (F1..F4, arrows, Home, End on application keypads).
Decoded DecodeSs3(std::string_view bytes, bool idle) {
  std::size_t i = 2;
  // A digit before the final letter is the modifier, so ESC O 5 A is Ctrl-Up.
  int modifier = 1;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') modifier = bytes[i++] - '0';
  // ESC O may be Alt-O or the start of a longer sequence; only silence decides for Alt-O.
  if (i >= bytes.size()) return idle ? KeyOf(keys::Alt('O'), 2) : NeedMore();
  if (const ScanCodes* k = LetterKey(bytes[i])) return KeyOf(WithModifier(*k, modifier), i + 1);
  if (bytes[i] == 'M') return KeyOf(keys::Enter, i + 1);
  return Ignored(i + 1);
}

}  // namespace

char LatinOfRussianKey(char32_t c) {
  // The ЙЦУКЕН keys in the order а..я and the Latin letter each carries.
  static constexpr char kKeys[] = "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z";
  // Ё and ё lie outside the unbroken Unicode runs А..Я and а..я, so indexing the table would miss
  // them. In the table й is the tenth letter, index 9, which gives 'Q'.
  if (c == U'ё' || c == U'Ё') return '`';
  if (c >= U'а' && c <= U'я') return kKeys[c - U'а'];
  if (c >= U'А' && c <= U'Я') return kKeys[c - U'А'];
  return 0;
}

Decoded DecodeKey(std::string_view bytes, bool input_idle) {
  if (bytes.empty()) return NeedMore();
  if (bytes[0] != kEsc) return DecodeCharacter(bytes, input_idle);
  if (bytes.size() == 1) return input_idle ? KeyOf(keys::Esc, 1) : NeedMore();
  const char next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, input_idle);
  if (next == 'O') return DecodeSs3(bytes, input_idle);
  // Only the first ESC is taken, since the second may begin a sequence: ESC ESC [ A is Esc, then
  // Up.
  if (next == kEsc) return KeyOf(keys::Esc, 1);
  // ESC + a character is that character with Alt.
  Decoded c = DecodeCharacter(bytes.substr(1), input_idle);
  if (c.status == Decoded::Status::kNeedMore) return c;
  // The bad byte stays in the buffer for the next call to skip.
  if (c.status == Decoded::Status::kIgnored) return KeyOf(keys::Esc, 1);
  char latin = 0;
  const std::uint8_t code = c.key.code;
  if (code < 0x80 && std::isalnum(code)) {
    latin = static_cast<char>(code);
  } else if (code >= 0x80) {
    latin = LatinOfRussianKey(archive::kCp866ToUnicode[code]);
  }
  // Code 0 stands for "no Alt key". ESC ! ends here with latin 0, so only the ESC is consumed and
  // '!' follows as its own key.
  const Key alt = latin != 0 ? keys::Alt(latin) : Ext(0);
  if (alt.code == 0) return KeyOf(keys::Esc, 1);  // Esc, then the character on its own
  return KeyOf(alt, 1 + c.consumed);
}

}  // namespace screen
