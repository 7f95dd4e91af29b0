/*
 * Converts a line's result between its stored code, its text on the screen and the values of the
 * two pairs. EntryTextOfCode goes from code to text by way of ScoreDisplayText and ReadBackText.
 * In the other direction TextToScore reads one text and TakeTexts writes the outcome into the
 * records. A "%" or "/" marks an adjusted result and sends the text to the splitters; other texts
 * are read as whole numbers. The entry bounds are checked separately, by IsAcceptableLineText and
 * LineTextRefusal.
 */
#include "scorer/entry/notation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

#include "common/archive/cp866.h"
#include "common/archive/rounding.h"
#include "common/archive/text.h"

namespace scorer {
namespace {

// Marks are searched for anywhere in the text and their blanks count. ReadBackText turns "  0/  0"
// into " 0/ 0", which still holds the mark "0/ 0".
constexpr std::array<std::string_view, 4> kNotYetEnteredMarks = {"50%50%", "50/50", "0/ 0", " 50/"};
constexpr std::array<std::string_view, 6> kByeAwardMarks = {"/60", "60/", "60%", "%60", "0/ 2", "2/ 0"};

bool ContainsAny(std::string_view text, std::span<const std::string_view> marks) {
  for (std::string_view mark : marks) {
    if (text.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

using archive::TrimBlanks;

// Characters first .. first+count-1 (1-based) of text; parts outside are empty.
std::string Copy(std::string_view text, std::size_t first, std::size_t count) {
  // Positions count from 1, so 0 has to be caught before first - 1 wraps round. A count running
  // past the end is cut by substr.
  if (first < 1 || first > text.size()) return {};
  return std::string(text.substr(first - 1, count));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A signed decimal number with an optional fraction ("60", "-2", "12.5").
std::optional<long double> ReadReal(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long double value = 0;
  long double scale = 0;  // 0 until the decimal point
  bool digits = false;
  for (char c : text) {
    // Once scale is set, a second point falls through to the refusal below. In "12.5" the point
    // sets scale to 1 and the 5 then adds 0.1 * 5.
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (IsDigit(c)) {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += scale * (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  // A lone sign, a lone point or an empty text is no number; the splitters turn that into 0.
  if (!digits) return std::nullopt;
  return negative ? -value : value;
}

std::optional<long long> ReadWhole(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Eighteen digits always fit a long long, so the loop needs no overflow check. The sign is
  // already off and does not count.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

struct AdjustedValues {
  long double ns = 0;
  long double ew = 0;
};

// Matchpoints: "a/b", "a%b", "a/", "a%" and a trailing "%" ignored. The split
// point is the "%", or a "/" standing after it; texts of three characters or
// fewer give both pairs the two characters before that point.
AdjustedValues SplitMatchpointText(std::string text) {
  std::size_t percent = text.find('%');
  // The split point is fixed before the trailing "%" is dropped, so in "60%" the only "%" still
  // marks position 3 although the text becomes "60".
  std::size_t split = percent == std::string::npos ? 0 : percent + 1;  // 1-based, 0 = none
  if (!text.empty() && text.back() == '%') text.pop_back();
  std::size_t slash = text.find('/');
  if (slash != std::string::npos && slash + 1 > split) split = slash + 1;
  std::string ns_part, ew_part;
  // The length is taken after the trailing "%" is gone: "60%40%" becomes "60%40" and splits at 3
  // into 60 and 40, while "60%" becomes "60" and gives both pairs 60. The callers pass only texts
  // with a "%" or "/", so split is at least 1 and split - 1 does not wrap.
  if (text.size() >= 4) {
    ns_part = Copy(text, 1, split - 1);
    ew_part = Copy(text, split + 1, std::string::npos);
  } else {
    std::size_t first = split > 2 ? split - 2 : 1;
    ns_part = ew_part = Copy(text, first, 2);
  }
  return {ReadReal(ns_part).value_or(0), ReadReal(ew_part).value_or(0)};
}

// IMPs: "a/b" or "a/" (both a); a trailing "%" is ignored.
AdjustedValues SplitImpText(std::string text) {
  if (!text.empty() && text.back() == '%') text.pop_back();
  std::size_t slash = text.find('/');
  std::size_t split = slash == std::string::npos ? 0 : slash + 1;
  std::string ns_part, ew_part;
  // A slash at the very end means one value for both pairs: "3/" gives 3 and 3, while "3/-3" goes
  // to the other branch and gives 3 and -3.
  if (split != 0 && split == text.size()) {
    ns_part = ew_part = Copy(text, 1, split - 1);
  } else {
    ns_part = Copy(text, 1, split == 0 ? 0 : split - 1);
    ew_part = Copy(text, split + 1, std::string::npos);
  }
  return {ReadReal(ns_part).value_or(0), ReadReal(ew_part).value_or(0)};
}

AdjustedValues SplitAdjustedText(std::string_view text, ScoringMethod method) {
  return method == ScoringMethod::kMatchpoints ? SplitMatchpointText(std::string(text))
                                               : SplitImpText(std::string(text));
}

}  // namespace

std::string ScoreDisplayText(int code, ScoringMethod method) {
  std::string text;
  if (!IsAdjustedCode(code)) {
    text = archive::Format("%7d", code);
  } else if (method == ScoringMethod::kImps) {
    text = archive::Format("%3d/%3d", SignedImpValue(AdjustedNs(code)), SignedImpValue(AdjustedEw(code)));
  } else if (code == 10100) {
    text = " 0% 100";  // " 0% 100%" cut to the display width
  } else if (code == 20000) {
    text = " 100% 0";
  } else {
    text = archive::Format("%3d%%%2d%%", AdjustedNs(code), AdjustedEw(code));
  }
  text.resize(kDisplayWidth, ' ');
  return text;
}

std::string ReadBackText(std::string_view cells) {
  std::string text(cells);
  const std::size_t original_length = text.size();
  for (std::size_t i = 0; i < original_length && i < text.size(); ++i) {
    // After an erasure the index still moves on, so the character that slid into the gap is not
    // looked at and a run of blanks is only thinned: "    420" becomes "  420". The number readers
    // trim what is left at the ends.
    if (text[i] == ' ') text.erase(i, 1);
  }
  return text;
}

std::string EntryTextOfCode(int code, ScoringMethod method) {
  std::string cells = ScoreDisplayText(code, method);
  cells.resize(kScreenTextWidth, ' ');
  return ReadBackText(cells);
}

bool IsNotYetEnteredText(std::string_view text) { return ContainsAny(text, kNotYetEnteredMarks); }
bool IsByeAwardText(std::string_view text) { return ContainsAny(text, kByeAwardMarks); }
bool IsAdjustedText(std::string_view text) {
  return text.find('%') != std::string_view::npos || text.find('/') != std::string_view::npos;
}

std::string ConfirmLineText(std::string text, bool typed, bool minus) {
  if (minus) text.insert(text.begin(), '-');
  // An ordinary score is typed without its last zero: "42" becomes "420", or "-420" with minus.
  // The cut comes last, so the added sign and zero count towards the limit.
  if (typed && !IsAdjustedText(text)) text += '0';
  if (text.size() > kEntryTextMax) text.resize(kEntryTextMax);
  return text;
}

std::optional<int> ReadOrdinaryScore(std::string_view text) {
  std::optional<long long> value = ReadWhole(text);
  if (!value || *value > kMaxOrdinaryScore || *value < -kMaxOrdinaryScore) return std::nullopt;
  return static_cast<int>(*value);
}

std::string LineTextRefusal(std::string_view text, ScoringMethod method) {
  using namespace archive::literals;
  if (IsAcceptableLineText(text, method)) return {};
  const std::string quoted = "\"" + std::string(text) + "\"";
  if (IsAdjustedText(text)) return std::string("недопустимый средний результат "_cp) + quoted;
  // The cases are tried in order: bad adjusted text, then text that is no whole number. What
  // remains can only have failed the bounds of ReadOrdinaryScore, so the value is there to be
  // quoted.
  std::optional<long long> value = ReadWhole(text);
  if (!value) return std::string("непонятная запись "_cp) + quoted;
  // CP866 has no plus-minus sign.
  return std::string("результат "_cp) + std::to_string(*value) + std::string(" вне пределов от -7800 до 7800"_cp);
}

bool IsAcceptableLineText(std::string_view text, ScoringMethod method) {
  if (!IsAdjustedText(text)) return ReadOrdinaryScore(text).has_value();
  AdjustedValues values = SplitAdjustedText(text, method);
  // The code keeps whole values only: "50.5/50" would be stored as 51/0.
  if (values.ns != std::floor(values.ns) || values.ew != std::floor(values.ew)) return false;
  auto within = [](long double v, long double low, long double high) { return v >= low && v <= high; };
  if (method == ScoringMethod::kImps) return within(values.ns, -29, 70) && within(values.ew, -29, 70);
  // The code packs the pairs as 100 * NS + EW, so an EW value of 100 would carry into the NS part.
  // Hence both stay within 0 to 99, except for the full swings, which ScoreDisplayText writes in
  // branches of their own.
  bool full_swing = (values.ns == 0 && values.ew == 100) || (values.ns == 100 && values.ew == 0);
  return full_swing || (within(values.ns, 0, 99) && within(values.ew, 0, 99));
}

std::optional<ScoreOfText> TextToScore(std::string_view text, ScoringMethod method, int session_top) {
  ScoreOfText score;
  if (!IsAdjustedText(text)) {
    std::optional<long long> value = ReadWhole(text);
    // Only the range of the 16-bit code is checked here, which is wider than the entry bounds; a
    // caller that needs those asks IsAcceptableLineText first.
    if (!value || *value < INT16_MIN || *value > INT16_MAX) return std::nullopt;
    score.code = static_cast<std::int16_t>(*value);
    return score;
  }
  AdjustedValues values = SplitAdjustedText(text, method);
  score.adjusted = true;
  if (method == ScoringMethod::kImps) {
    score.code = MakeAdjustedCode(values.ns, values.ew);
    return score;
  }
  // The values are percentages of the session top: 60 with a top of 20 gives 60 * 20 * 0.01 = 12.
  score.ns_result = values.ns * session_top * 0.01L;
  score.ew_result = values.ew * session_top * 0.01L;
  score.code = static_cast<std::int16_t>(archive::RoundHalfEven(100 * values.ns + values.ew + kAdjustedBase));
  return score;
}

TakenTexts TakeTexts(std::span<TravellerRecord> records, std::span<const std::string> texts, ScoringMethod method,
                     int session_top) {
  TakenTexts taken;
  for (std::size_t j = 0; j < records.size() && j < texts.size(); ++j) {
    auto score = TextToScore(texts[j], method, session_top);
    // A text that cannot be read leaves its record as it was and counts in neither total.
    if (!score) continue;
    TravellerRecord& r = records[j];
    r.code = score->code;
    r.excluded = score->adjusted ? 1 : 0;
    // TextToScore works out results only for adjusted matchpoint texts; for other lines the
    // record's results are left alone.
    if (score->adjusted && method == ScoringMethod::kMatchpoints) r.SetResults(score->ns_result, score->ew_result);
    ++(score->adjusted ? taken.adjusted : taken.ordinary);
  }
  return taken;
}

}  // namespace scorer
