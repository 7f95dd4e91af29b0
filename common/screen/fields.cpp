/*
 * Runs the one-line input fields of a screen. Each Edit function saves the caller's window, draws
 * the prompt and loops over keys until an exit key is accepted; Esc leaves the caller's value
 * untouched. Text and number fields share LineEditor, which handles the cursor, scrolling and
 * drawing, and differ in the functions they hand it for filtering characters, checking the
 * finished text and explaining a refusal. The yes/no field has a small loop of its own.
 */
#include "common/screen/fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "common/screen/kit.h"

namespace screen {

using namespace archive::literals;

namespace {

constexpr Key kDefaultExits[] = {keys::Enter, keys::Esc};

// A field's own list replaces the defaults entirely, so Esc ends such a field only if the list
// names it.
std::span<const Key> ExitKeysOf(const Field& f) {
  return f.exit_keys.empty() ? std::span<const Key>(kDefaultExits) : f.exit_keys;
}

bool IsExit(const Field& f, Key k) {
  auto exits = ExitKeysOf(f);
  return std::find(exits.begin(), exits.end(), k) != exits.end();
}

// A negative attribute means the field sets none and takes the fallback.
std::uint8_t AttrOr(int attr, std::uint8_t fallback) { return attr < 0 ? fallback : static_cast<std::uint8_t>(attr); }

// The window and cursor of the caller, put back when a field ends: a field
// may lie outside the current window.
class KeepWindow {
 public:
  // The initialisers read the window and cursor before the body switches to the whole screen; read
  // afterwards, they would describe the wrong window.
  explicit KeepWindow(Kit& kit)
      : kit_(kit),
        window_(kit.screen.window()),
        x_(kit.screen.WhereX()),
        y_(kit.screen.WhereY()),
        shape_(kit.screen.cursor_shape()) {
    kit.screen.SetWholeScreenWindow();
  }
  // The window goes back first, because the saved cursor position is counted within it.
  ~KeepWindow() {
    kit_.screen.SetWindow(window_);
    kit_.screen.GotoXY(x_, y_);
    kit_.screen.SetCursorShape(shape_);
  }

 private:
  Kit& kit_;
  Rect window_;
  int x_, y_;
  CursorShape shape_;
};

// Turns a typed key into the character the field takes, or 0 to refuse it.
using Accept = std::function<std::uint8_t(std::uint8_t)>;

// Refuses the text when it is not a valid value: shows why and returns false.
using Validate = std::function<bool(const std::string&)>;

// Shows why a typed character is refused ("1e30" in a number field must not
// quietly become 130).
using Refuse = std::function<void()>;

// Edits one line of text in memory and leaves storing the result to its caller. It keeps
// references to the kit and the field, so both must outlive it.
class LineEditor {
 public:
  LineEditor(Kit& kit, const Field& field, std::string text, int max_length)
      : kit_(kit), field_(field), text_(std::move(text)), max_(std::max(max_length, 1)) {
    // A starting text over the limit is cut, and the cursor begins after its last character.
    if (static_cast<int>(text_.size()) > max_) text_.resize(static_cast<std::size_t>(max_));
    pos_ = static_cast<int>(text_.size());
    start_ = field.column + static_cast<int>(field.prompt.size());
    attr_ = AttrOr(field.field_attr, kit.window.normal_attr);
  }

  // Returns the exit key and whether an editing key was used. That flag stays true after Esc, even
  // though the text is put back.
  EditResult Run(const Accept& accept, const Validate& validate, const Refuse& refuse = nullptr) {
    const std::string original = text_;
    bool typed = false;
    bool fresh = true;  // no key yet: a printable key replaces the text
    for (;;) {
      Draw();
      Key k = ReadKey(kit_);
      if (IsExit(field_, k)) {
        // Esc skips validation, so a field holding an invalid text can still be left. A listener
        // that followed the edits is told of the restored text, but not if nothing had changed.
        if (k == keys::Esc) {
          const bool changed = text_ != original;
          text_ = original;
          if (changed) Changed();
          Draw();
          return {k, typed};
        }
        // Without a validator, any exit key is accepted.
        if (!validate || validate(text_)) {
          Draw();
          return {k, typed};
        }
        // After a refused value the next character amends the text instead of replacing it, so the
        // user can correct what was typed.
        fresh = false;
        continue;
      }
      const std::string before = text_;
      std::uint8_t c = k.IsPrintable() && accept ? accept(k.code) : 0;
      // A refused character leaves fresh as it was: the next valid one still replaces the whole
      // starting text.
      if (c == 0 && k.IsPrintable() && refuse) {
        refuse();
        continue;
      }
      if (c != 0) {
        if (fresh) {
          text_.clear();
          pos_ = 0;
        }
        // At the end of the text, overwrite mode has nothing to replace and appends as insert mode
        // does. A text already at max_ takes no further character.
        if (insert_ || pos_ >= static_cast<int>(text_.size())) {
          if (static_cast<int>(text_.size()) < max_) text_.insert(text_.begin() + pos_++, static_cast<char>(c));
        } else {
          text_[static_cast<std::size_t>(pos_++)] = static_cast<char>(c);
        }
        typed = true;
      } else if (k == keys::Left) {
        pos_ = std::max(pos_ - 1, 0);
      } else if (k == keys::Right) {
        pos_ = std::min(pos_ + 1, static_cast<int>(text_.size()));
      } else if (k == keys::Home) {
        pos_ = 0;
      } else if (k == keys::End) {
        pos_ = static_cast<int>(text_.size());
      } else if (k == keys::Backspace) {
        if (pos_ > 0) {
          text_.erase(static_cast<std::size_t>(--pos_), 1);
          typed = true;
        }
      } else if (k == keys::Del) {
        if (pos_ < static_cast<int>(text_.size())) {
          text_.erase(static_cast<std::size_t>(pos_), 1);
          typed = true;
        }
      } else if (k == keys::Ins) {
        insert_ = !insert_;
      } else {
        // Skipping the end of the loop also keeps fresh set, whereas a cursor key clears it and so
        // lets the starting text be amended.
        continue;  // a key the field does not use leaves it as it was
      }
      fresh = false;
      // Comparing the texts keeps cursor moves, and overwriting a character with itself, from
      // reaching the listener.
      if (text_ != before) Changed();
    }
  }

  const std::string& text() const { return text_; }

  void Changed() {
    if (field_.on_change) field_.on_change(text_);
  }

  void DrawPrompt() {
    kit_.screen.FastWrite(field_.column, field_.row, field_.prompt,
                          AttrOr(field_.prompt_attr, kit_.window.normal_attr));
  }

  void Draw() {
    const int width = std::max(field_.width, 1);
    const bool fits = static_cast<int>(text_.size()) <= width;
    // A text that fits is always shown whole, even with the cursor after its
    // last character ("50%50%" in a field of 6 stays "50%50%"); the cursor
    // then stands on the last cell.
    if (fits) offset_ = 0;
    if (pos_ < offset_) offset_ = pos_;
    // Scrolls just far enough to keep the cursor in the last cell: with width 5 and the cursor
    // after 8 characters, offset_ becomes 8 - 5 + 1 = 4.
    if (!fits && pos_ >= offset_ + width) offset_ = pos_ - width + 1;
    std::string shown = text_.substr(std::min<std::size_t>(static_cast<std::size_t>(offset_), text_.size()));
    // Right alignment applies while the text fits: "42" in a width of 6 gets 4 blanks in front,
    // and the cursor, due at cell 6, is held at 5, the last one counting from 0.
    const int blanks = field_.right_aligned && fits ? width - static_cast<int>(text_.size()) : 0;
    shown.insert(0, static_cast<std::size_t>(blanks), ' ');
    shown.resize(static_cast<std::size_t>(width), ' ');
    kit_.screen.FastWrite(start_, field_.row, shown, attr_);
    // A refusal message puts the caller's window back; the field's cursor is
    // placed on the whole screen all the same.
    kit_.screen.SetWholeScreenWindow();
    kit_.screen.GotoXY(start_ + std::min(blanks + pos_ - offset_, width - 1), field_.row);
    // The cursor's shape shows the mode: normal for insert, block for overwrite.
    kit_.screen.SetCursorShape(insert_ ? CursorShape::kNormal : CursorShape::kBlock);
  }

 private:
  Kit& kit_;
  const Field& field_;
  std::string text_;
  int max_;
  // Cursor position in the text, from 0 to its length inclusive.
  int pos_ = 0;
  // Index of the first character shown; above 0 only when the text is wider than the field.
  int offset_ = 0;
  int start_ = 1;
  std::uint8_t attr_ = 7;
  bool insert_ = true;
};

std::uint8_t AnyCharacter(std::uint8_t c) { return c; }

// Filters single characters without regard to position, so "1-2" can be typed and is stopped later
// by the parser. A comma becomes a point, leaving ParseReal one decimal sign to read.
Accept NumberCharacters(bool negative, bool fraction) {
  return [negative, fraction](std::uint8_t c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return c;
    if (c == '-' && negative) return c;
    if (c == ' ') return c;
    if (fraction && (c == '.' || c == ',')) return '.';
    return 0;
  };
}

// The whole text must be a number: "1 2" stops at the inner blank and is refused, as are an empty
// text and a value too large for long long.
std::optional<long long> ParseWhole(std::string_view text) {
  std::string t(archive::TrimBlanks(text));
  long long v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseReal(const std::string& text) {
  std::string t(archive::TrimBlanks(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The finite check refuses numbers too large for a double, which strtod returns as infinity.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void RefuseRange(Kit& kit, const std::string& low, const std::string& high) {
  std::string message(archive::ToCp866("Допустимые значения: от "));
  message += low;
  message += archive::ToCp866(" до ");
  message += high;
  MessageBox(kit, kit.screen.rows() / 2 - 1, message, 10);
}

// Shared by the three whole-number fields. Their bounds have the same type as the value, so a
// result within them survives the cast back to T.
template <typename T>
EditResult EditWhole(Kit& kit, const Field& field, T& value, long long min, long long max) {
  KeepWindow keep(kit);
  // The sign counts as a character: for -10 to 5 the lengths are 3 and 1, so at least 3 characters
  // can be typed.
  const int digits = static_cast<int>(std::max(std::to_string(min).size(), std::to_string(max).size()));
  LineEditor editor(kit, field, std::to_string(value), std::max(digits, field.width));
  editor.DrawPrompt();
  long long result = value;
  auto refuse = [&] { RefuseRange(kit, std::to_string(min), std::to_string(max)); };
  EditResult r = editor.Run(
      NumberCharacters(min < 0, false),
      [&](const std::string& text) {
        std::optional<long long> v = ParseWhole(text);
        if (v && *v >= min && *v <= max) {
          // Set just before the exit key is accepted, so the value stored below has passed the
          // range check.
          result = *v;
          return true;
        }
        refuse();
        return false;
      },
      refuse);
  if (r.key != keys::Esc) value = static_cast<T>(result);
  return r;
}

}  // namespace

std::optional<long long> WholeNumberOf(std::string_view text) { return ParseWhole(text); }

// Decimals are held to 0 to 10, so a request for 12 gives 10; the text is cut at 63 characters.
std::string FormatReal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 10), value);
  return buffer;
}

EditResult EditText(Kit& kit, const Field& field, std::string& value, int max_length) {
  KeepWindow keep(kit);
  LineEditor editor(kit, field, value, max_length);
  editor.DrawPrompt();
  // No validator is passed, so an empty text is accepted too.
  EditResult r = editor.Run(AnyCharacter, nullptr);
  if (r.key != keys::Esc) value = editor.text();
  return r;
}

EditResult EditInt(Kit& kit, const Field& field, int& value, int min, int max) {
  return EditWhole(kit, field, value, min, max);
}

EditResult EditWord(Kit& kit, const Field& field, std::uint16_t& value, std::uint16_t min, std::uint16_t max) {
  return EditWhole(kit, field, value, min, max);
}

EditResult EditLong(Kit& kit, const Field& field, std::int32_t& value, std::int32_t min, std::int32_t max) {
  return EditWhole(kit, field, value, min, max);
}

EditResult EditReal(Kit& kit, const Field& field, double& value, int decimals, double min, double max) {
  KeepWindow keep(kit);
  // Editing starts from the rounded text, and accepting it stores what it says: 1.256 shown with
  // two decimals comes back as 1.26. At least 24 characters may be typed, and a narrower field
  // scrolls.
  LineEditor editor(kit, field, FormatReal(value, decimals), std::max(field.width, 24));
  editor.DrawPrompt();
  double result = value;
  auto refuse = [&] { RefuseRange(kit, FormatReal(min, decimals), FormatReal(max, decimals)); };
  EditResult r = editor.Run(
      NumberCharacters(min < 0, true),
      [&](const std::string& text) {
        std::optional<double> v = ParseReal(text);
        if (v && *v >= min && *v <= max) {
          result = *v;
          return true;
        }
        refuse();
        return false;
      },
      refuse);
  if (r.key != keys::Esc) value = result;
  return r;
}

EditResult EditYesNo(Kit& kit, const Field& field, bool& value) {
  KeepWindow keep(kit);
  kit.screen.FastWrite(field.column, field.row, field.prompt, AttrOr(field.prompt_attr, kit.window.normal_attr));
  const int column = field.column + static_cast<int>(field.prompt.size());
  const std::uint8_t attr = AttrOr(field.field_attr, kit.window.normal_attr);
  // Keys change this copy; the caller's value is set on an exit key other than Esc.
  bool answer = value;
  bool typed = false;
  for (;;) {
    kit.screen.Put(column, field.row, Cell{static_cast<std::uint8_t>(answer ? 'Y' : 'N'), attr});
    kit.screen.GotoXY(column, field.row);
    kit.screen.SetCursorShape(CursorShape::kNormal);
    Key k = ReadKey(kit);
    if (IsExit(field, k)) {
      if (k == keys::Esc) {
        // The cell may show the abandoned answer, so the old one is drawn again.
        kit.screen.Put(column, field.row, Cell{static_cast<std::uint8_t>(value ? 'Y' : 'N'), attr});
      } else {
        value = answer;
      }
      return {k, typed};
    }
    // Extended keys are dropped first, since their codes could coincide with the letters tested
    // below.
    if (k.extended) continue;
    const std::uint8_t c = k.code;
    if (c == 'Y' || c == 'y' || c == 0x8D || c == 0xAD) {  // Н н share the key of Y
      answer = true;
      typed = true;
    } else if (c == 'N' || c == 'n' || c == 0x92 || c == 0xE2) {  // Т т share the key of N
      answer = false;
      typed = true;
    }
  }
}

}  // namespace screen
