/*
 * Lets the user edit one traveller's contracts line by line, in place, until they save or leave.
 * Run copies the contracts, sizes the data and draws the screen, then calls Step until it yields
 * an end. Step scrolls, edits the cursor's line in a field, stores the text and hands the key that
 * ended the field to Act, which moves the cursor or runs a command. The drawing methods share
 * view_top_, which turns layout rows into screen rows, so the scroll must be settled before
 * anything is placed.
 */
#include "scorer/screens/entry/contract_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"
#include "common/screen/viewport.h"
#include "scorer/entry/contracts.h"
#include "scorer/entry/entry_layout.h"
#include "scorer/screens/entry/deal_window.h"
#include "scorer/screens/entry/entry_bars.h"
#include "scorer/screens/entry/traveller_entry.h"

namespace scorer {
namespace {

using namespace archive::literals;
using screen::Key;
namespace keys = screen::keys;

// Act reads the answer by its position in the list, so the order in which ExitWindow lists these
// texts must match the numbers tested there.
constexpr std::string_view kExitSaving = " Выход с сохранением данных"_cp;
constexpr std::string_view kExitNotSaving = " Выход без сохранения данных"_cp;
constexpr std::string_view kGoOn = " Продолжение работы"_cp;
constexpr std::string_view kMemoryTitle = "Ввод из памяти"_cp;

// The key names go without _cp because ASCII characters have the same codes in CP866.
constexpr std::array<KeyBarItem, 6> kKeyBar = {{
    {"F1", " Помощь "_cp},
    {"F2 F3 F4 F5 F6", " Ввод "_cp},
    {"F7", " Расклад "_cp},
    {"F8", " Режим "_cp},
    {"F9", " Память "_cp},
    {"F10", " Выход "_cp},
}};

constexpr std::string_view kInitialHelpTitle = "Р е ж и м   н а ч а л ь н o г о   в в о д а"_cp;
constexpr std::string_view kCorrectionHelpTitle = "   Р е ж и м   к о р р е к т и р о в к и"_cp;
constexpr std::string_view kHelpChoose = "С помощью клавиш курсора выберите запись и введите контракты"_cp;
constexpr std::string_view kHelpInsert = "ALT-I -вставить запись, ALT-Y - удалить запись, ALT-P - поменять знаки."_cp;
constexpr std::string_view kHelpMemory = "F9 - запись контракта в память, F2 - F6 - ввод контракта из памяти"_cp;
constexpr std::string_view kHelpSections = "PgUp/PgDn - смена секций. F10 - конец ввода."_cp;

constexpr Key kLineExits[] = {keys::Enter, keys::Up, keys::Down, keys::PgUp, keys::PgDn,     keys::Esc,
                              keys::F1,    keys::F2, keys::F3,   keys::F4,   keys::F5,       keys::F6,
                              keys::F7,    keys::F8, keys::F9,   keys::F10,  keys::Alt('I'), keys::Alt('Y')};

// In these attributes the high digit is the background and the low one the text: 0x1F is white on
// blue, 0x3F white on cyan.
constexpr std::uint8_t kNormalAttr = 0x1F;  // white on blue
constexpr std::uint8_t kScoreAttr = 0x17;
constexpr std::uint8_t kFieldAttr = 0x3F;
using enum screen::Colour;

// Left edge of the memory panel. The frame takes columns 65 and 80, which leaves 14 cells: 4 for
// the key label and 10 for the contract.
constexpr int kMemoryColumn = 65;
constexpr int kContractCells = 9;
constexpr int kScoreCells = 6;

using archive::Fitted;
using archive::RightAligned;

// For the eye only: "4$" becomes 4♠ and "3@" becomes 3♦. The result must not be put into
// t_.contracts without converting it back, as Step does.
std::string Shown(std::string_view contract) {
  return archive::ConvertSuitMarks(contract, archive::SuitMarks::kForShowing);
}

class ContractScreen {
 public:
  ContractScreen(screen::Kit& kit, ContractTraveller& traveller, const ContractSetup& setup)
      : kit_(kit), t_(traveller), setup_(setup), layout_{traveller.section_lines} {}

  ContractEnd Run() {
    // Taken before Prepare resizes the vector, so that leaving gives back the old length as well
    // as the old texts.
    const std::vector<std::string> original = t_.contracts;
    Prepare();
    // With no lines there is nothing for cursor_ to stand on, and the loop would index an empty
    // vector.
    if (layout_.Lines() == 0) return ContractEnd::kLeave;
    // Decided once, at the start. Contracts typed later do not change the mode; only F8 does.
    correction_ = HasAnyContract(t_.contracts);
    DrawAll();
    std::optional<ContractEnd> end;
    // The test is whether the optional holds a value, not which one, so kSave ends the loop
    // although it is the enumerator with value 0.
    while (!(end = Step())) {
    }
    deal_.Hide();
    if (*end == ContractEnd::kLeave) t_.contracts = original;
    return *end;
  }

 private:
  int Rows() const { return kit_.screen.rows(); }
  // Lines below the rows of the mode scroll: the rows from 1 to the one
  // above the mode line show the layout's rows from view_top_ on, following
  // the line being edited.
  int LastBodyRow() const { return Rows() - 2; }
  // Sections can stand side by side, so the last one need not reach lowest. With sections of 2 and
  // 1 lines the first ends on row 4 and the second on row 3, and the answer is 4. Empty sections
  // have no last line to measure and are passed over.
  int LayoutBottom() const {
    int bottom = 0;
    for (int s = 1; s <= layout_.Sections(); ++s)
      if (layout_.SectionLines(s) > 0) bottom = std::max(bottom, layout_.RowOf(layout_.LastLine(s)));
    return bottom;
  }
  bool Scrolls() const { return LayoutBottom() > LastBodyRow(); }
  // Thirty lines in one section end on layout row 32; with view_top_ at 10 that line stands on
  // screen row 32 - 9 = 23, the last body row of 25.
  int RowOf(int line) const { return layout_.RowOf(line) - (view_top_ - 1); }
  bool InSight(int line) const { return RowOf(line) >= 1 && RowOf(line) <= LastBodyRow(); }
  // The line must be from 1 to Lines(). The reference points into the vector, so edits through it
  // are at once the traveller's.
  std::string& Contract(int line) { return t_.contracts[static_cast<std::size_t>(line - 1)]; }

  void Prepare() {
    const auto lines = static_cast<std::size_t>(layout_.Lines());
    // DrawLine indexes all three vectors by line without a check, so short ones are filled up with
    // empty entries before anything is drawn.
    t_.contracts.resize(lines);
    t_.scores.resize(lines);
    t_.pairs.resize(lines);
    // A traveller that needs the tall mode gets what the display can give. Where that is still 25
    // rows, FollowCursor scrolls instead.
    screen::Mode needed =
        EntryNeedsFiftyRows(layout_.Lines()) ? screen::TallModeFor(kit_.backend.DisplayRows()) : screen::Mode::k80x25;
    if (kit_.screen.mode() != needed) screen::SetMode(kit_, needed);
    screen::SetBrightBackgrounds(kit_, true);
    screen::ClearScreenWith(kit_, kBlue, kWhite);
  }

  // --- Drawing -----------------------------------------------------------
  void DrawLine(int line) {
    // While the screen scrolls, a line may fall above row 1 or on the mode line and key bar, which
    // must not be overwritten.
    if (!InSight(line)) return;
    const SeatPair& p = t_.pairs[static_cast<std::size_t>(line - 1)];
    const int row = RowOf(line);
    kit_.screen.FastWrite(layout_.PairColumn(line), row, RightAligned(p.ns, 4) + RightAligned(p.ew, 4), kNormalAttr);
    kit_.screen.FastWrite(layout_.TextColumn(line), row,
                          Fitted(t_.scores[static_cast<std::size_t>(line - 1)], kScoreCells), kScoreAttr);
    kit_.screen.FastWrite(layout_.ContractColumn(line), row, Fitted(Shown(Contract(line)), kContractCells),
                          kNormalAttr);
  }
  void DrawSection(int s) {
    for (int line = layout_.FirstLine(s); line <= layout_.LastLine(s); ++line) DrawLine(line);
  }
  void DrawAll() {
    for (int s = 1; s <= layout_.Sections(); ++s) DrawSection(s);
    DrawKeyBar();
    WriteMode();
    if (memory_.Used()) DrawMemory();
  }
  // Brings the line being edited into sight; the first line of a section
  // brings the two rows above it too, so that the traveller's top is shown
  // as it stands on a screen that does not scroll.
  void FollowCursor() {
    if (!Scrolls()) return;
    const int row = layout_.RowOf(cursor_);
    const int above = cursor_ == layout_.FirstLine(layout_.SectionOf(cursor_)) ? 2 : 0;
    int top = screen::ViewTopFollowingCursor(view_top_, LayoutBottom(), LastBodyRow(), row - above);
    top = screen::ViewTopFollowingCursor(top, LayoutBottom(), LastBodyRow(), row);
    if (top == view_top_) return;
    // Must be set before the redraw, since DrawLine places each line through RowOf. The panels are
    // drawn after the lines so that they lie on top.
    view_top_ = top;
    kit_.screen.Fill({1, 1, 80, LastBodyRow()}, {' ', kNormalAttr});
    for (int s = 1; s <= layout_.Sections(); ++s) DrawSection(s);
    if (memory_.Used()) DrawMemory();
    // A shown window means that ToggleDeal found a deal, so the optional holds one here.
    if (deal_.shown()) deal_.Show(*setup_.deal);
  }
  // The qualifier is needed: inside the class the bare name finds this member and not the free
  // function.
  void DrawKeyBar() { scorer::DrawKeyBar(kit_, Rows(), kKeyBar); }
  void WriteMode() { WriteEntryMode(kit_, Rows() - 1, correction_); }
  // The panel of the memory slots, opened by the first F9.
  void DrawMemory() {
    screen::DrawFrame(kit_, kMemoryColumn, 2, 80, 9, screen::FrameStyle::kDouble);
    kit_.screen.FastWrite(kMemoryColumn + 1, 3, Fitted(kMemoryTitle, 14), screen::MakeAttr(kCyan, kYellow));
    for (int slot = 1; slot <= ContractMemory::kSlots; ++slot) {
      // Slot 1 belongs to F2, so labels run one ahead of slots; slot 5 is F6, on row 8, just above
      // the frame's lower edge.
      const std::string label = " F" + std::to_string(slot + 1) + " ";
      kit_.screen.FastWrite(kMemoryColumn + 1, 3 + slot, label, screen::MakeAttr(kCyan, kWhite));
      kit_.screen.FastWrite(kMemoryColumn + 5, 3 + slot, Fitted(Shown(memory_.Recall(slot).value_or("")), 10),
                            screen::MakeAttr(kCyan, kYellow));
    }
  }

  // --- The loop ----------------------------------------------------------
  std::optional<ContractEnd> Step() {
    // Comes first because the field's row below depends on view_top_.
    FollowCursor();
    screen::Field field{.column = layout_.ContractColumn(cursor_),
                        .row = RowOf(cursor_),
                        .prompt = {},
                        .width = kContractCells,
                        .exit_keys = kLineExits,
                        .field_attr = kFieldAttr};
    // The field shows the suits as the line does; they go back to the
    // file's marks when the field is left.
    std::string text = Shown(Contract(cursor_));
    screen::EditResult edit = screen::EditText(kit_, field, text, static_cast<int>(kContractCells));
    // Esc drops what was typed in this field, and the line keeps its former contract whichever way
    // out is chosen. Every other key stores first, so Act works on the new text.
    if (edit.key != keys::Esc) Contract(cursor_) = archive::ConvertSuitMarks(text, archive::SuitMarks::kForStoring);
    // Act may move the cursor, but it is the line just left that must be redrawn, to replace the
    // field's colour and show a recalled contract.
    const int left = cursor_;
    std::optional<ContractEnd> end = Act(edit.key);
    DrawLine(left);
    if (!end) WriteMode();
    return end;
  }

  std::optional<ContractEnd> Act(Key key) {
    const int s = layout_.SectionOf(cursor_);
    if (key == keys::Enter || key == keys::Down) {
      Advance();
    } else if (key == keys::Up) {
      // Stops at the section's first line, whereas Down runs on into the next section.
      cursor_ = std::max(cursor_ - 1, layout_.FirstLine(s));
    } else if (key == keys::PgUp) {
      cursor_ = layout_.FirstLine(std::max(s - 1, 1));
    } else if (key == keys::PgDn) {
      cursor_ = layout_.FirstLine(s == layout_.Sections() ? 1 : s + 1);
    } else if (key == keys::F1) {
      Help();
    } else if (key == keys::F2 || key == keys::F3 || key == keys::F4 || key == keys::F5 || key == keys::F6) {
      // Relies on F2 to F6 having consecutive codes: F2 gives slot 1, F6 gives slot 5.
      Recall(key.code - keys::F2.code + 1);
    } else if (key == keys::F7) {
      ToggleDeal();
    } else if (key == keys::F8) {
      correction_ = !correction_;
    } else if (key == keys::F9) {
      memory_.Store(Contract(cursor_));
      DrawMemory();
    } else if (key == keys::F10) {
      return ContractEnd::kSave;
    } else if (key == keys::Alt('I') && correction_) {
      InsertLineText(t_.contracts, layout_.FirstLine(s), layout_.LastLine(s), cursor_);
      DrawSection(s);
    } else if (key == keys::Alt('Y') && correction_) {
      DeleteLineText(t_.contracts, layout_.FirstLine(s), layout_.LastLine(s), cursor_);
      DrawSection(s);
    } else if (key == keys::Esc) {
      const int choice = ExitWindow();
      if (choice == 1) return ContractEnd::kSave;
      if (choice == 2) return ContractEnd::kLeave;
    }
    return std::nullopt;
  }

  // Down a line; past the section's last line to the next section, and past
  // the last line of all back to the first.
  void Advance() {
    const int s = layout_.SectionOf(cursor_);
    if (cursor_ < layout_.LastLine(s)) {
      ++cursor_;
    } else {
      cursor_ = layout_.FirstLine(s == layout_.Sections() ? 1 : s + 1);
    }
  }

  void Recall(int slot) {
    std::optional<std::string> contract = memory_.Recall(slot);
    // An empty slot leaves the line as it is, with the error tune if sound is on.
    if (!contract) {
      if (setup_.sound_on) screen::PlayTune(kit_.speaker, 3, 1);
      return;
    }
    Contract(cursor_) = *contract;
    if (setup_.sound_on) screen::Click(kit_.speaker);
  }

  void ToggleDeal() {
    if (!setup_.deal) return;
    if (deal_.shown()) {
      deal_.Hide();
      DrawAll();
      return;
    }
    deal_.Show(*setup_.deal);
  }

  void Help() {
    std::vector<std::string_view> lines = {kHelpChoose};
    if (correction_) lines.push_back(kHelpInsert);
    lines.push_back(kHelpMemory);
    lines.push_back(kHelpSections);
    // One row per text and two for the frame, ending on the last row: on 25 rows three texts put
    // the top at 21, and four put it at 20.
    const int top = Rows() - static_cast<int>(lines.size()) - 1;
    const screen::ScreenLayer layer(kit_);
    screen::OpenWindow(kit_, 1, top, 80, Rows(), screen::DoubleFrame(kCyan, kWhite, kYellow));
    screen::WriteCentred(kit_, top, correction_ ? kCorrectionHelpTitle : kInitialHelpTitle, 0x3E);
    for (std::size_t i = 0; i < lines.size(); ++i)
      kit_.screen.FastWrite(3, top + 1 + static_cast<int>(i), lines[i], 0x3F);
    // The key only closes the window; it is not passed on to Act.
    screen::ReadKey(kit_);
  }

  // 1 save, 2 leave without saving, 3 go on.
  int ExitWindow() {
    const screen::ScreenLayer layer(kit_);
    const screen::ListChoice list{.left = 23,
                                  .top = Rows() - 8,
                                  .right = 57,
                                  .bottom = Rows() - 4,
                                  .style = screen::kMessageWindow.Shadowed(),
                                  .highlight = screen::MakeAttr(kGreen, kWhite)};
    const std::string_view lines[] = {kExitSaving, kExitNotSaving, kGoOn};
    // Closing the list without a choice counts as going on.
    const int choice = screen::ChooseFromList(kit_, list, lines).value_or(3);
    return choice;
  }

  // Declared before deal_, whose initializer uses it; members are initialized in the order of
  // declaration.
  screen::Kit& kit_;
  ContractTraveller& t_;
  const ContractSetup& setup_;
  EntryLayout layout_;
  ContractMemory memory_;
  int cursor_ = 1;
  int view_top_ = 1;  // the layout's row shown on row 1
  bool correction_ = false;
  DealWindow deal_{kit_};
};

}  // namespace

ContractEnd ContractEntry(screen::Kit& kit, ContractTraveller& traveller, const ContractSetup& setup) {
  return ContractScreen(kit, traveller, setup).Run();
}

}  // namespace scorer
