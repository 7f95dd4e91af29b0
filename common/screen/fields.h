#pragma once
// One-line field editors. A field is a prompt written at an absolute place
// followed by an editing area of `width` cells:
//
//   screen::Field f{.column = 22, .row = 10, .prompt = "Новое значение задержки "_cp, .width = 3};
//   int delay = 30;
//   screen::EditResult r = screen::EditInt(kit, f, delay, 0, 999);
//   if (r.key == screen::keys::Esc) ...
//
// Editing: the first printable key replaces the value offered, later keys
// insert (Ins switches to overwriting and back); Left, Right, Home, End,
// Backspace and Del work. The field ends on one of its exit keys (Enter and
// Esc when none are given). Esc leaves the value as it was; any other exit
// key stores it. A number outside its bounds (or not a number) is refused with
// a message naming the allowed range, and the field stays open with nothing
// stored.
//
// A caller that shows something beside the field which follows its value
// (the name of a typed city code) gives on_change: it runs after each key
// that changes the text, and after Esc when that puts the old text back.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/screen/keys.h"

namespace screen {

class Kit;

struct Field {
  int column = 1, row = 1;           // absolute place of the prompt
  std::string_view prompt{};         // CP866; the field follows it
  int width = 10;                    // cells of the editing area
  std::span<const Key> exit_keys{};  // empty: Enter and Esc
  int prompt_attr = -1;              // -1: the window's normal attribute
  int field_attr = -1;               // -1: the window's normal attribute
  // The text stands at the right end of the area (a number among numbers
  // shown right-aligned); a text longer than the area scrolls as always.
  bool right_aligned = false;
  // Runs with the text as it now stands (CP866) whenever it changes.
  std::function<void(std::string_view)> on_change{};
};

struct EditResult {
  Key key;             // the key that ended the field
  bool typed = false;  // the user changed the text of the field
};

// Text of at most max_length characters (CP866).
EditResult EditText(Kit& kit, const Field& field, std::string& value, int max_length);
// Whole numbers within [min, max].
EditResult EditInt(Kit& kit, const Field& field, int& value, int min, int max);
EditResult EditWord(Kit& kit, const Field& field, std::uint16_t& value, std::uint16_t min, std::uint16_t max);
EditResult EditLong(Kit& kit, const Field& field, std::int32_t& value, std::int32_t min, std::int32_t max);
// Real numbers shown with `decimals` decimals; ',' is taken as '.'.
EditResult EditReal(Kit& kit, const Field& field, double& value, int decimals, double min, double max);
// Y or N in one cell; Y, N and their Cyrillic twins (Н, Т) set it.
EditResult EditYesNo(Kit& kit, const Field& field, bool& value);

// The whole number a number field's text stands for (blanks around it are
// allowed), as the field reads it when it ends; nothing when it is none.
std::optional<long long> WholeNumberOf(std::string_view text);

// The text of a number as the fields show it.
std::string FormatReal(double value, int decimals);

}  // namespace screen
