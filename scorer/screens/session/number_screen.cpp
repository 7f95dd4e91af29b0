/*
 * Runs a full-screen editor for NS and EW pair numbers, with a block of two columns per section.
 * Loop edits one field at a time in data_.sections and checks what is typed, but leaves congress
 * numbers in the rows. Finish converts a copy to pair indexes and replaces the rows once nothing
 * in it is refused or repeated. as_typed_ runs parallel to the rows and marks numbers that skip
 * this conversion, so code that moves or writes a number must treat its flag alike.
 * ControlPairNumber can switch the shared control off in the middle of this work, and Run switches
 * it on again at the end.
 */
#include "scorer/screens/session/number_screen.h"

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "common/screen/fields.h"
#include "common/screen/keys.h"
#include "common/screen/sound.h"
#include "common/screen/viewport.h"

namespace scorer {
namespace {

using namespace archive::literals;
constexpr std::string_view kNumbersTitle = "В в о д   н о м е р о в   п а р   в   б л а н к "_cp;
constexpr std::string_view kTravellersTitle = "и : "_cp;
constexpr std::string_view kSeatingTitle = "Р а с с а д к а   н а   п е р в ы й   т у р"_cp;
constexpr std::string_view kSectionWord = "Секция "_cp;
constexpr std::string_view kTableLabel = " стол  "_cp;
constexpr std::string_view kRoundLabel = " тур   "_cp;
constexpr std::string_view kKeyBarLines = "F1 Линия NS F2 Линия EW "_cp;
constexpr std::string_view kKeyBarChoice = " выбор PgUp/PgDn"_cp;
constexpr std::string_view kKeyBarSections = " смена секций "_cp;
constexpr std::string_view kKeyBarTopBottom = "  верх/низ    "_cp;
constexpr std::string_view kKeyBarEnd = " F3/F4 сдвиг F10 Конец"_cp;
constexpr std::string_view kOnAxis = ". На ось "_cp;
constexpr std::string_view kPlaceLine = " расположить линию "_cp;
constexpr std::string_view kPairNumber = " Пары с номером "_cp;
constexpr std::string_view kNotInCongress = " в Конгрессе нет ! Для снятия контроля нажмите <ESC>"_cp;
constexpr std::string_view kExitSaving = " Выход с сохранением данных"_cp;
constexpr std::string_view kExitNotSaving = " Выход без сохранения данных"_cp;
constexpr std::string_view kGoOn = " Продолжение работы"_cp;

using screen::Key;
namespace keys = screen::keys;
using enum screen::Colour;

constexpr std::uint8_t kAttr = 0x1F;
// Rows 1 to 3 hold the title, the section names and the NS/EW headings, and do not scroll.
constexpr int kFirstRow = 4;

using archive::RightAligned;

// Sections count from 1 as on the screen, fields from 0. data_ and control_ belong to the caller
// and are changed in place. data_.sections must hold at least one section, since Loop looks up its
// first one without a check.
class Numbers {
 public:
  Numbers(screen::Kit& kit, NumberScreen& data, PairNumberControl& control)
      : kit_(kit), data_(data), control_(control) {
    // Two flags per row, NS then EW. If the control is already off on entry, the numbers that came
    // in count as typed and Finish leaves them unconverted.
    for (const Seating& rows : data_.sections) as_typed_.emplace_back(2 * rows.size(), !control_.on);
  }

  NumberScreenEnd Run() {
    const screen::ScreenLayer layer(kit_);
    screen::SetBrightBackgrounds(kit_, true);
    Draw();
    NumberScreenEnd end = Loop();
    // Leaving without saving can reach this point with the control still off, so it is set here as
    // well as in Finish.
    control_.on = true;
    return end;
  }

 private:
  bool OneSectionShown() const { return data_.mode == NumberScreenMode::kOtherSeating; }
  // Decides what PgUp and PgDn do: change the section, or jump to the first or last field when one
  // section is in use.
  bool Several() const { return data_.sections.size() > 1 && !OneSectionShown(); }
  Seating& Rows(int s) { return data_.sections[static_cast<std::size_t>(s - 1)]; }
  int RowCount(int s) { return static_cast<int>(Rows(s).size()); }
  int FieldCount(int s) { return 2 * RowCount(s); }
  // Even fields are NS and odd ones EW, so field 5 is the EW number of row 3 (5 / 2 = 2, counted
  // from 0). The result is a reference into data_.sections, so assigning to it changes the row.
  std::int16_t& Number(int s, int field) {
    SeatPair& pair = Rows(s)[static_cast<std::size_t>(field / 2)];
    return field % 2 == 0 ? pair.ns : pair.ew;
  }
  // Section s: its heading "   NS   EW " from column 11 s; its numbers, 6
  // positions NS and 5 EW, follow the row label (2 + 7 positions) section
  // after section, so that two digits stand under "NS" and "EW".
  int HeadingColumn(int s) { return 11 * s; }
  int NsColumn(int s) { return 11 * s - 1; }
  // True where a field's number stays as it stands: it was typed (or spread)
  // while the control was off. The other fields hold congress numbers, which
  // become pair indexes at the finish even when the control was switched off
  // after they were typed.
  char& AsTyped(int s, int field) {
    return as_typed_[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(field)];
  }
  // The flags must make the same move as ShiftUp makes with the numbers. The chain of swaps
  // carries the first flag to the end while the others go up one row: a, b, c becomes b, c, a.
  // Stepping by 2 keeps to one axis.
  void ShiftAsTypedUp(int s, bool ns) {
    std::vector<char>& flags = as_typed_[static_cast<std::size_t>(s - 1)];
    for (std::size_t f = ns ? 0 : 1; f + 2 < flags.size(); f += 2) std::swap(flags[f], flags[f + 2]);
  }

  std::string Title() {
    if (data_.mode == NumberScreenMode::kInitialSeating || data_.mode == NumberScreenMode::kHowellSeating)
      return std::string(kSeatingTitle);
    std::string title(kNumbersTitle);
    if (data_.travellers.size() > 1) title += std::string(kTravellersTitle);
    // The first number gets 3 positions and later ones 4, so travellers 1, 2 and 3 read "  1   2
    // 3".
    for (std::size_t i = 0; i < data_.travellers.size(); ++i)
      title += RightAligned(data_.travellers[i], i == 0 ? 3 : 4);
    return title;
  }

  // The prompt and the key bar keep the last two rows of the mode in use;
  // the rows of the tables or rounds scroll in the rows between.
  int PromptRow() const { return kit_.screen.rows() - 1; }
  int KeyBarRow() const { return kit_.screen.rows(); }
  // With 25 screen rows the prompt is on row 24, which leaves rows 4 to 23, or 20 table rows. With
  // 50 there are 45.
  int ShownRows() const { return PromptRow() - kFirstRow; }
  // The longest section sets the row labels and the scroll range. Shorter sections leave their
  // lower rows blank.
  int MostRows() {
    int rows = 0;
    for (std::size_t s = 1; s <= data_.sections.size(); ++s) rows = std::max(rows, RowCount(static_cast<int>(s)));
    return rows;
  }
  bool Shown(int r) const { return r >= top_ && r < top_ + ShownRows(); }
  int ScreenRow(int r) const { return kFirstRow + r - top_; }

  void DrawSection(int s) {
    kit_.screen.FastWrite(HeadingColumn(s) + 2, 2, std::string(kSectionWord) + std::to_string(s), kAttr);
    kit_.screen.FastWrite(HeadingColumn(s), 3, "   NS   EW ", kAttr);
    for (int r = 1; r <= RowCount(s); ++r) {
      if (!Shown(r)) continue;
      const SeatPair& pair = Rows(s)[static_cast<std::size_t>(r - 1)];
      kit_.screen.FastWrite(NsColumn(s), ScreenRow(r), RightAligned(pair.ns, 6) + RightAligned(pair.ew, 5), kAttr);
    }
  }

  void DrawRows() {
    // Blanks the scrolling area first, because after a scroll a short section may have no number
    // to write over an old one.
    kit_.screen.Fill({1, kFirstRow, 80, PromptRow() - 1}, {' ', kAttr});
    bool mitchell_rows =
        data_.mode == NumberScreenMode::kInitialSeating || data_.mode == NumberScreenMode::kHowellSeating;
    std::string_view label = mitchell_rows ? kTableLabel : kRoundLabel;
    for (int r = 1; r <= MostRows(); ++r)
      if (Shown(r)) kit_.screen.FastWrite(1, ScreenRow(r), RightAligned(r, 2) + std::string(label), kAttr);
    for (std::size_t s = 1; s <= data_.sections.size(); ++s)
      if (!OneSectionShown() || static_cast<int>(s) == data_.seated_section) DrawSection(static_cast<int>(s));
  }

  void Draw() {
    screen::ClearScreenWith(kit_, kBlue, kWhite);
    kit_.screen.FastWrite(1, 1, Title(), kAttr);
    DrawRows();
    // The bar names the PgUp/PgDn action that Loop will take, so both depend on Several().
    std::string bar = std::string(kKeyBarLines) + "\x18\x19" + std::string(kKeyBarChoice) +
                      std::string(Several() ? kKeyBarSections : kKeyBarTopBottom) + std::string(kKeyBarEnd);
    kit_.screen.FastWrite(1, KeyBarRow(), bar, 0x30);
  }

  // The rows scroll so that the row of the field being edited is in sight.
  void FollowRow(int r) {
    // Redraws just when the top row moves. Loop must call this before ScreenRow, which counts from
    // top_.
    const int top = screen::ViewTopFollowingCursor(top_, MostRows(), ShownRows(), r);
    if (top == top_) return;
    top_ = top;
    DrawRows();
  }

  void ClearPromptRow() { kit_.screen.FastWrite(1, PromptRow(), std::string(80, ' '), kAttr); }

  void SpreadLineOf(int s, bool ns) {
    int line = 0;
    std::string prompt = std::string(kSectionWord) + std::to_string(s) + std::string(kOnAxis) + (ns ? "NS" : "EW") +
                         std::string(kPlaceLine);
    screen::Field f{.column = 2, .row = PromptRow(), .prompt = prompt, .width = 3};
    screen::EditResult result = screen::EditInt(kit_, f, line, 0, 20);
    ClearPromptRow();
    if (result.key == keys::Esc) return;
    SpreadLine(Rows(s), ns, line);
    for (int field = ns ? 0 : 1; field < FieldCount(s); field += 2) {
      std::int16_t& number = Number(s, field);
      // A refused number becomes 0 and the rest of the line is still checked, so several unknown
      // numbers can bring several messages.
      if (ControlPairNumber(kit_, control_, number).value == 0) number = 0;
      // Set after the check, because Esc in its message switches the control off: this number and
      // the later ones then stay as they are, while the earlier ones are still converted.
      AsTyped(s, field) = !control_.on;
    }
    DrawSection(s);
  }

  // The exit window: 1 save, 2 leave without saving, 3 go on.
  int ExitChoice() {
    const screen::ScreenLayer layer(kit_);
    const screen::ListChoice list{.left = 25,
                                  .top = 10,
                                  .right = 56,
                                  .bottom = 14,
                                  .style = screen::kMessageWindow.Shadowed(),
                                  .highlight = 0x1F};
    const std::string_view lines[] = {kExitSaving, kExitNotSaving, kGoOn};
    // Closing the list without a choice counts as 3, go on, so nothing is lost by it.
    int choice = screen::ChooseFromList(kit_, list, lines).value_or(3);
    return choice;
  }

  // F10: every number once more through the control, which turns the
  // congress numbers shown into pair indexes; then the repeats. The screen
  // keeps showing congress numbers until the numbers are stored.
  bool Finish(int& s, int& field) {
    // Works on a copy, so a refusal or a repeat leaves the rows with their congress numbers and
    // never half converted.
    std::vector<Seating> stored = data_.sections;
    // A second control that is on, for fields entered before the director switched the real one
    // off. Using it leaves control_.on as it is.
    const PairNumberControl checking{true, control_.congress_numbers};
    for (int section = 1; section <= static_cast<int>(stored.size()); ++section) {
      for (int f = 0; f < FieldCount(section); ++f) {
        if (AsTyped(section, f)) continue;
        SeatPair& pair = stored[static_cast<std::size_t>(section - 1)][static_cast<std::size_t>(f / 2)];
        std::int16_t& number = f % 2 == 0 ? pair.ns : pair.ew;
        // control_.on is read anew for each number, since the message for an earlier one may have
        // switched it off. From then on the lookup runs without a message.
        PairLookup lookup = control_.on ? ControlPairNumber(kit_, control_, number) : LookUpPair(checking, number);
        if (lookup.check == PairCheck::kUnknown && lookup.value == 0) {
          // s and field are Loop's own cursor, so the editor reopens on the number that stopped
          // the finish.
          s = section;
          field = f;
          return false;
        }
        number = static_cast<std::int16_t>(lookup.value);
      }
    }
    // Repeats are sought after conversion, so the message names pair indexes: 101 entered twice is
    // reported as 1 when 101 is the first congress number.
    std::vector<int> repeated = RepeatedNumbers(stored);
    if (repeated.empty()) {
      data_.sections = std::move(stored);
      control_.on = true;
      return true;
    }
    kit_.screen.FastWrite(1, PromptRow(), RepeatedNumbersMessage(repeated), 0x4E);
    screen::FailureSignal(kit_.speaker);
    return false;
  }

  NumberScreenEnd Loop() {
    static constexpr Key kExits[] = {keys::Enter, keys::Down, keys::Up, keys::PgUp, keys::PgDn, keys::F1,
                                     keys::F2,    keys::F3,   keys::F4, keys::F10,  keys::Esc};
    int s = OneSectionShown() ? data_.seated_section : 1;
    int field = 0;
    int sections = static_cast<int>(data_.sections.size());
    for (;;) {
      // A section without rows has no field to open, and `last` below would be -1, so the screen
      // ends unsaved.
      if (FieldCount(s) == 0) return NumberScreenEnd::kBrokenOff;
      FollowRow(field / 2 + 1);
      int row = ScreenRow(field / 2 + 1);
      int column = NsColumn(s) + (field % 2 == 0 ? 2 : 7);
      int value = Number(s, field);
      // 9999 is the largest number that fits the 4 positions of the field. With the control off
      // the number of pairs is the limit.
      int highest = control_.on ? 9999 : data_.pairs;
      // The 4-position field ends where the number shown in 6 (NS) or 5 (EW)
      // positions ends, so that typing covers every digit shown.
      screen::Field f{
          .column = column, .row = row, .prompt = {}, .width = 4, .exit_keys = kExits, .right_aligned = true};
      screen::EditResult result = screen::EditInt(kit_, f, value, -1, std::max(highest, 0));
      Key key = result.key;
      // A field merely passed through keeps its number and its flag. It is not checked until
      // Finish.
      if (key != keys::Esc && result.typed) {
        PairLookup lookup = ControlPairNumber(kit_, control_, value);
        if (lookup.check == PairCheck::kUnknown && lookup.value == 0) {
          Number(s, field) = 0;  // refused: the number is 0 and the cursor stays
          AsTyped(s, field) = false;
          DrawSection(s);
          continue;
        }
        // Stores the number as typed and not lookup.value, which may be an index: 105 stays 105 on
        // the screen until Finish makes it 5.
        Number(s, field) = static_cast<std::int16_t>(value);
        AsTyped(s, field) = !control_.on;
      }
      DrawSection(s);
      int last = FieldCount(s) - 1;
      if (key == keys::Enter || key == keys::Down) {
        field = std::min(field + 1, last);
      } else if (key == keys::Up) {
        field = std::max(field - 1, 0);
      } else if (key == keys::PgUp) {
        // Sections may differ in length, so changing the section also resets the field, which
        // might not exist in the new one.
        if (Several()) s = std::max(s - 1, 1);
        field = 0;
      } else if (key == keys::PgDn) {
        if (Several()) {
          s = std::min(s + 1, sections);
          field = 0;
        } else {
          field = last;
        }
      } else if (key == keys::F1 || key == keys::F2) {
        SpreadLineOf(s, key == keys::F1);
      } else if (key == keys::F3 || key == keys::F4) {
        ShiftUp(Rows(s), key == keys::F3);
        ShiftAsTypedUp(s, key == keys::F3);
        DrawSection(s);
      } else if (key == keys::F10) {
        if (Finish(s, field)) return NumberScreenEnd::kStored;
      } else if (key == keys::Esc) {
        int choice = ExitChoice();
        // If Finish refuses, choice 1 falls through and editing goes on with the cursor where
        // Finish put it.
        if (choice == 1 && Finish(s, field)) return NumberScreenEnd::kStored;
        if (choice == 2) return NumberScreenEnd::kBrokenOff;
      }
    }
  }

  screen::Kit& kit_;
  NumberScreen& data_;
  PairNumberControl& control_;
  std::vector<std::vector<char>> as_typed_;  // per section, per field
  int top_ = 1;                              // the first row of tables or rounds in sight
};

}  // namespace

PairLookup ControlPairNumber(screen::Kit& kit, PairNumberControl& control, int typed) {
  PairLookup lookup = LookUpPair(control, typed);
  if (lookup.check == PairCheck::kAccepted) return lookup;
  std::string text = std::string(kPairNumber) + RightAligned(typed, 4) + std::string(kNotInCongress);
  screen::MessageBox(kit, 19, text, 10);
  // Both results below carry kUnknown, so callers must look at the value to tell them apart: for
  // 999, Esc gives 999 (kept) and another key gives 0 (refused).
  if (kit.last_key == keys::Esc) {  // the key that closed the message
    control.on = false;
    return {PairCheck::kUnknown, typed};
  }
  return {PairCheck::kUnknown, 0};
}

NumberScreenEnd RunNumberScreen(screen::Kit& kit, NumberScreen& screen, PairNumberControl& control) {
  return Numbers(kit, screen, control).Run();
}

}  // namespace scorer
