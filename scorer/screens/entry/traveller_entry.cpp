/*
 * Runs the keyboard entry of one traveller's results. Each pass of the loop edits the text of the
 * line under the cursor, turns the key that ended the edit into a step, moves the cursor and then
 * performs the step's effect. Texts, pairs and the entry mode change in the caller's own objects
 * while the loop runs; confirmations, group marks and the way out go back in the result. Breaking
 * off restores the texts and pairs. The functions at the end build a traveller from the session's
 * record buffer, before the screen runs, and store its pairs back there.
 */
#include "scorer/screens/entry/traveller_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "common/screen/fields.h"
#include "common/screen/keys.h"
#include "common/screen/sound.h"
#include "common/screen/viewport.h"
#include "scorer/deals/deal.h"
#include "scorer/entry/contract_score.h"
#include "scorer/entry/contracts.h"
#include "scorer/entry/entry_layout.h"
#include "scorer/entry/entry_step.h"
#include "scorer/entry/notation.h"
#include "scorer/screens/entry/deal_window.h"
#include "scorer/screens/entry/entry_bars.h"
#include "scorer/screens/session/number_screen.h"

namespace scorer {
namespace {

using namespace archive::literals;
using screen::Key;
namespace keys = screen::keys;
using enum screen::Colour;

// The trailing blank makes both sound texts 13 characters long, so that WriteSound can write one
// over the other without leaving a letter behind.
constexpr std::string_view kSoundOnText = "Звук включен "_cp;
constexpr std::string_view kSoundOffText = "Звук выключен"_cp;
constexpr std::string_view kNamesRefused = "Для нескольких секций вывод имен не предусмотрен !"_cp;
constexpr std::string_view kGroupPrompt = "Введите номер группы записей для раздельного подсчета "_cp;
constexpr std::string_view kGroupWord = " группа "_cp;
constexpr std::string_view kGroupsWrong = "Неправильно отмечены группы записей"_cp;
constexpr std::string_view kFictitiousName = "Фиктивная запись"_cp;
constexpr std::string_view kExitSaving = " Выход с сохранением данных"_cp;
constexpr std::string_view kExitNotSaving = " Выход без сохранения данных"_cp;
constexpr std::string_view kGoOn = " Продолжение работы"_cp;
constexpr std::string_view kEndTraveller = " Закончить работу с бланком"_cp;
constexpr std::string_view kCorrectRecords = " Корректировать записи"_cp;
constexpr std::string_view kTravellerWord = "Бланк "_cp;
constexpr std::string_view kSectionWord = " Секция "_cp;
constexpr std::string_view kColumnsHeading = " #  NS  EW   Рез-т"_cp;
constexpr std::string_view kImpossibleScore = "Такого результата не бывает: оставить "_cp;

// The key bar: key names and what follows each.
constexpr std::array<KeyBarItem, 9> kKeyBar = {{
    {"F1", " Помощь "_cp},
    {"F2", " Оси "_cp},
    {"F3", " NS "},
    {"F4", " EW "},
    {"F5", " Режим "_cp},
    {"F6", " Имена "_cp},
    {"F7", " Расклад "_cp},
    {"F8", " Звук "_cp},
    {"F9/F10", " Выход"_cp},
}};

constexpr std::string_view kInitialHelpTitle = "Р е ж и м   н а ч а л ь н o г о   в в о д а"_cp;
constexpr std::array<std::string_view, 4> kInitialHelp = {
    "С помощью клавиш курсора введите результат NS без последнего нуля. Средние"_cp,
    "результаты вводятся так : 50/60, 60/ (обе по 60%), 60%40. F2 - Cменить оси"_cp,
    "F3/F4 - номера NS/EW, F5 - режим ввода, F6 - имена, F7 - расклад, F8 - звук"_cp,
    "PgUp/PgDn - смена секций. F9 - подсчет только для EW, F10 - обычный счет."_cp,
};
constexpr std::string_view kCorrectionHelpTitle = "Р е ж и м    к о р р е к т и р о в к и     "_cp;
constexpr std::array<std::string_view, 5> kCorrectionHelp = {
    "С помощью клавиш курсора введите результат NS без последнего нуля."_cp,
    "F2 - cменить оси, F3/F4 - ввести пары NS/EW, F5 - cменить режим ввода"_cp,
    "F6 - имена игроков, F8 - звук, PgUp/PgDn - смена секций."_cp,
    "ALT-I -вставить запись, ALT-Y - удалить запись, ALT-P - поменять знаки."_cp,
    "F7 - посмотреть расклад, F9 - подсчет только для EW, F10 - обычный подсчет."_cp,
};
constexpr std::array<std::string_view, 3> kFouledHelp = {
    "Для подсчета испорченного бланка : а) клавишами ALT+N определить группы"_cp,
    "записей; б) клавишами ALT+Q отметить записи в группе"_cp,
    "ALT+F -ввод фиктивной записи"_cp,
};

// The keys that end the editing of a line and reach Act. A key added here needs a row in
// EntryKeyOf too, or it arrives there as kOther.
constexpr Key kLineExits[] = {keys::Enter,    screen::Char('+'), screen::Char('-'), keys::Up,       keys::Down,
                              keys::PgUp,     keys::PgDn,        keys::Esc,         keys::F1,       keys::F2,
                              keys::F3,       keys::F4,          keys::F5,          keys::F6,       keys::F7,
                              keys::F8,       keys::F9,          keys::F10,         keys::Alt('N'), keys::Alt('Q'),
                              keys::Alt('F'), keys::Alt('I'),    keys::Alt('Y'),    keys::Alt('P')};

constexpr std::uint8_t kNormalAttr = 0x1F;  // white on blue
constexpr std::uint8_t kNameAttr = 0x1E;

constexpr int kNameColumn = 21;
constexpr std::size_t kNameCells = 80 - kNameColumn + 1;  // to the right edge
constexpr int kMaxGroup = 9;

// Blue background with the group's colour on it: group 1 gives 0x19, group 8 gives 0x17. Group 0,
// an unmarked line, gives 0x1F, the same as kNormalAttr. Numbers outside 0..9 are clamped, so the
// table is not read past its ends.
std::uint8_t GroupAttr(int group) {
  // Groups 1..5 have the light colours of the legend; 6..9 the others left.
  constexpr std::array<std::uint8_t, kMaxGroup + 1> colours = {15, 9, 10, 11, 12, 13, 14, 15, 7, 3};
  return static_cast<std::uint8_t>(0x10 | colours[static_cast<std::size_t>(std::clamp(group, 0, kMaxGroup))]);
}

using archive::Fitted;
using archive::RightAligned;

// A text of blanks alone, or an empty one, comes back empty, since there is no first character to
// cut from.
std::string WithoutLeadingBlanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The screen's keys by what they do on it.
EntryKey EntryKeyOf(Key key) {
  struct Named {
    Key key;
    EntryKey does;
  };
  static const Named kKeys[] = {
      {keys::Enter, EntryKey::kConfirm},
      {screen::Char('+'), EntryKey::kConfirm},
      {screen::Char('-'), EntryKey::kConfirmNegative},
      {keys::Down, EntryKey::kDown},
      {keys::Up, EntryKey::kUp},
      {keys::PgUp, EntryKey::kPgUp},
      {keys::PgDn, EntryKey::kPgDn},
      {keys::Alt('Q'), EntryKey::kMarkGroup},
      {keys::F1, EntryKey::kHelp},
      {keys::F2, EntryKey::kSwapPairs},
      {keys::F3, EntryKey::kNsPair},
      {keys::F4, EntryKey::kEwPair},
      {keys::F5, EntryKey::kCorrection},
      {keys::F6, EntryKey::kNames},
      {keys::F7, EntryKey::kDeal},
      {keys::F8, EntryKey::kSound},
      {keys::Alt('N'), EntryKey::kChooseGroup},
      {keys::Alt('F'), EntryKey::kFictitious},
      {keys::Alt('I'), EntryKey::kInsertLine},
      {keys::Alt('Y'), EntryKey::kDeleteLine},
      {keys::Alt('P'), EntryKey::kChangeSigns},
      {keys::Esc, EntryKey::kExit},
      {keys::F9, EntryKey::kFinish},
      {keys::F10, EntryKey::kFinish},
  };
  // F9 and F10 both come out as kFinish, and Enter and '+' both as kConfirm. Where the difference
  // matters, as in Finish, the raw key has to be passed on as well.
  for (const Named& k : kKeys)
    if (k.key == key) return k.does;
  return EntryKey::kOther;
}

class Entry {
 public:
  Entry(screen::Kit& kit, EntryTraveller& traveller, const EntrySetup& setup, bool& correction,
        PairNumberControl& control)
      : kit_(kit), t_(traveller), setup_(setup), correction_(correction), control_(control) {}

  TravellerEntryResult Run() {
    // Copied before Prepare, which may resize both vectors, so that breaking off gives the caller
    // back exactly what it handed in.
    const std::vector<std::string> original_texts = t_.texts;
    const std::vector<SeatPair> original_pairs = t_.pairs;
    Prepare();
    // Without lines there is nothing for the cursor to stand on; Step would index an empty vector.
    if (Lines() == 0) return result_;
    // The lines are drawn as they came, blanks and all; then the texts lose
    // their leading blanks and stand again as the field shows them, so that
    // the line being edited keeps in line with the others.
    DrawAll();
    for (std::string& text : t_.texts) text = WithoutLeadingBlanks(text);
    for (int line = 1; line <= Lines(); ++line) DrawText(line, kScreenTextWidth);
    cursor_ = StartLine();
    // Written only after StartLine, which may have switched the screen to correction.
    WriteMode();
    while (!Step()) {
    }
    // Only the texts and pairs are put back; the result still carries kEntryBrokenOff to tell the
    // caller which way the screen was left.
    if (result_.exit_key == kEntryBrokenOff) {
      t_.texts = original_texts;
      t_.pairs = original_pairs;
    }
    return result_;
  }

 private:
  // --- Lines and sections ------------------------------------------------
  int Lines() const { return static_cast<int>(t_.texts.size()); }
  // Built anew from the section sizes at every call, so there is no stored layout that could fall
  // out of step with them.
  EntryLayout Layout() const { return EntryLayout{t_.section_lines}; }
  int Sections() const { return Layout().Sections(); }
  int FirstLine(int s) const { return Layout().FirstLine(s); }
  int LastLine(int s) const { return Layout().LastLine(s); }
  int SectionOf(int line) const { return Layout().SectionOf(line); }
  std::string& Text(int line) { return t_.texts[static_cast<std::size_t>(line - 1)]; }
  SeatPair& Pair(int line) { return t_.pairs[static_cast<std::size_t>(line - 1)]; }
  int Rows() const { return kit_.screen.rows(); }
  // Lines below the rows of the mode scroll: the title row stays, the rows
  // from 2 to the last above the group legend show the layout's rows from
  // view_top_ + 1 on, following the line being edited.
  int LastBodyRow() const { return Rows() - 4; }
  // The lowest layout row that holds a line. Sections without lines are passed over, because they
  // have no last line of their own whose row could be asked for.
  int LayoutBottom() const {
    int bottom = 0;
    for (int s = 1; s <= Sections(); ++s)
      if (Layout().SectionLines(s) > 0) bottom = std::max(bottom, Layout().RowOf(LastLine(s)));
    return bottom;
  }
  bool Scrolls() const { return LayoutBottom() > LastBodyRow(); }
  // From layout row to screen row: with view_top_ at 1 they are the same, with view_top_ at 4
  // layout row 10 is drawn on row 7. The result may lie off the body, so InSight is asked before
  // drawing.
  int RowOf(int line) const { return Layout().RowOf(line) - (view_top_ - 1); }
  // Row 1 counts as body only while the view is unscrolled; once scrolled it belongs to the title
  // alone, and a line or heading there would overwrite it.
  bool RowInSight(int row) const { return row >= (view_top_ == 1 ? 1 : 2) && row <= LastBodyRow(); }
  bool InSight(int line) const { return RowInSight(RowOf(line)); }
  int PairColumn(int line) const { return Layout().PairColumn(line); }
  int TextColumn(int line) const { return Layout().TextColumn(line); }

  // --- Start -------------------------------------------------------------
  void Prepare() {
    // The count comes from the section sizes. Bringing texts, pairs, confirmations and groups to
    // this one length is what lets the rest of the class use the same line number in each of them;
    // afterwards Lines() counts the texts.
    int lines = t_.Lines();
    t_.texts.resize(static_cast<std::size_t>(lines));
    t_.pairs.resize(static_cast<std::size_t>(lines));
    result_.confirmed.assign(static_cast<std::size_t>(lines), false);
    // Group 0 means not marked. Finish relies on it to find the lines that were left out when
    // several groups are in use.
    result_.groups.assign(static_cast<std::size_t>(lines), 0);
    result_.group_count = 1;
    result_.groups_used = false;
    // Names start switched on with a single section and off with several, where ToggleNames
    // refuses to show them.
    show_names_ = Sections() == 1;
    screen::Mode needed =
        EntryNeedsFiftyRows(lines) ? screen::TallModeFor(kit_.backend.DisplayRows()) : screen::Mode::k80x25;
    // A screen already in the needed mode is left as it stands, so what was drawn on it before
    // remains under the entry lines.
    if (kit_.screen.mode() != needed) {
      screen::SetMode(kit_, needed);
      screen::ClearScreenWith(kit_, kBlue, kWhite);
    }
    screen::SetBrightBackgrounds(kit_, true);
  }

  // The first line of section 1 that still holds the default of a record
  // never entered; with none the traveller is complete and is corrected.
  int StartLine() {
    if (!setup_.correction_work) {
      for (int line = FirstLine(1); line <= LastLine(1); ++line)
        if (IsNotYetEnteredText(Text(line))) return line;
    }
    correction_ = true;
    return 1;
  }

  // --- Drawing -----------------------------------------------------------
  void DrawPairs(int line) {
    // The drawing methods for a line return at once when it is scrolled out of sight; otherwise
    // its row could fall on the title or on the rows below the body.
    if (!InSight(line)) return;
    const SeatPair& p = Pair(line);
    // Two fields of four cells: pairs 12 and 7 are written as "  12   7". EnterPairNumber opens
    // its field at the same places, 0 or 4 columns on from PairColumn.
    kit_.screen.FastWrite(PairColumn(line), RowOf(line), RightAligned(p.ns, 4) + RightAligned(p.ew, 4), kNormalAttr);
  }
  void DrawText(int line, std::size_t width) {
    if (!InSight(line)) return;
    kit_.screen.FastWrite(TextColumn(line), RowOf(line), Fitted(Text(line), width), kNormalAttr);
  }
  // A number outside the list gives an empty name instead of reading past it. Number 0 is inside
  // the list, and its name is blank in a list made by EntryPairNames.
  std::string NameOf(int pair) const {
    if (pair == -1) return std::string(kFictitiousName);
    if (pair < 0 || pair >= static_cast<int>(setup_.pair_names.size())) return {};
    return setup_.pair_names[static_cast<std::size_t>(pair)];
  }
  void DrawName(int line) {
    if (!InSight(line)) return;
    const SeatPair& p = Pair(line);
    // With both sides fictitious the name is written once for the whole line, not once for each
    // side.
    std::string text =
        p.ns == -1 && p.ew == -1 ? "  " + std::string(kFictitiousName) : NameOf(p.ns) + " : " + NameOf(p.ew);
    kit_.screen.FastWrite(kNameColumn, RowOf(line), Fitted(text, kNameCells), kNameAttr);
  }
  void ClearName(int line) {
    if (!InSight(line)) return;
    kit_.screen.FastWrite(kNameColumn, RowOf(line), std::string(kNameCells, ' '), kNormalAttr);
  }
  void DrawLine(int line) {
    DrawPairs(line);
    DrawText(line, kScreenTextWidth);
    if (show_names_) DrawName(line);
    // Comes after DrawPairs, which writes the numbers in the normal colour and so wipes out the
    // colour of the group.
    if (result_.groups[static_cast<std::size_t>(line - 1)] != 0) MarkGroup(line);
  }
  void DrawSection(int s) {
    for (int line = FirstLine(s); line <= LastLine(s); ++line) DrawLine(line);
  }
  void DrawAll() {
    // The body is blanked and given its headings first; drawn after the sections it would erase
    // them.
    if (Scrolls()) DrawBody();
    for (int s = 1; s <= Sections(); ++s) DrawSection(s);
    DrawKeyBar();
    WriteSound();
  }
  // The rows a scrolling screen draws itself, the traveller view under it
  // being out of step with them: the title, and for every section in sight
  // its heading and the numbers of its lines.
  void DrawBody() {
    // Stops at the last body row, so the group legend, the prompt row, the mode line and the key
    // bar survive scrolling.
    kit_.screen.Fill({1, 1, 80, LastBodyRow()}, {' ', kNormalAttr});
    const std::string title = std::string(kTravellerWord) + std::to_string(t_.number) + " ";
    kit_.screen.FastWrite(1, 1, title, kNormalAttr);
    const EntryLayout layout = Layout();
    for (int s = 1; s <= Sections(); ++s) {
      const int left = EntryLayout::Base(s) - 26;
      const int heading = layout.TopRow(s) - (view_top_ - 1);
      // The word of section 1 is moved right by the length of the title, to leave the title room:
      // "Бланк 12 " takes 9 characters. The other sections start theirs at their left edge.
      if (RowInSight(heading - 2))
        kit_.screen.FastWrite(s == 1 ? left + static_cast<int>(title.size()) : left, heading - 2,
                              std::string(kSectionWord) + std::to_string(s), kNormalAttr);
      if (RowInSight(heading - 1)) kit_.screen.FastWrite(left, heading - 1, kColumnsHeading, kNormalAttr);
      for (int line = FirstLine(s); line <= LastLine(s); ++line)
        if (InSight(line))
          kit_.screen.FastWrite(left, RowOf(line), RightAligned(line - FirstLine(s) + 1, 2), kNormalAttr);
    }
  }
  // Brings the line being edited into sight.
  void FollowCursor() {
    if (!Scrolls()) return;
    // The fixed title row is left out of the reckoning, hence the ones taken off. On 25 rows the
    // last body row is 21, so the view that follows the cursor is 20 rows high.
    const int top =
        screen::ViewTopFollowingCursor(view_top_, LayoutBottom() - 1, LastBodyRow() - 1, Layout().RowOf(cursor_) - 1);
    if (top == view_top_) return;
    view_top_ = top;
    DrawBody();
    for (int s = 1; s <= Sections(); ++s) DrawSection(s);
    // The redrawn body has overwritten the deal window. Showing it again also makes the scrolled
    // screen the one that comes back when the window is hidden.
    if (deal_.shown()) deal_.Show(*setup_.deal);
  }
  void DrawKeyBar() { scorer::DrawKeyBar(kit_, Rows(), kKeyBar); }
  void WriteMode() { WriteEntryMode(kit_, Rows() - 1, correction_); }
  void WriteSound() {
    kit_.screen.FastWrite(67, Rows() - 1, kit_.sound_on ? kSoundOnText : kSoundOffText,
                          kit_.sound_on ? kInitialModeAttr : kCorrectionModeAttr);
  }
  // Step calls this after every key that does not end the screen, so the sound tells the current
  // mode again each time, not just when it changes.
  void ModeSound() {
    if (!kit_.sound_on) return;
    if (correction_) {
      screen::StepSweep(kit_.speaker, false, 3);
    } else {
      screen::ExponentialRise(kit_.speaker);
    }
  }
  void ErrorTone() {
    if (kit_.sound_on) screen::PlayTune(kit_.speaker, 3, 1);
  }
  void MarkGroup(int line) {
    if (!InSight(line)) return;
    // Recolours the eight cells just before the text and leaves their characters alone, so the
    // pair numbers must have been written already.
    kit_.screen.ChangeAttribute(TextColumn(line) - 8, RowOf(line), 8,
                                GroupAttr(result_.groups[static_cast<std::size_t>(line - 1)]));
  }

  // --- The loop ----------------------------------------------------------
  // One key on the current line; true when the screen ends.
  bool Step() {
    // Scrolling comes before the field is set up, because RowOf depends on view_top_; the other
    // way round the field would open on the row the line had before.
    FollowCursor();
    screen::Field field{.column = TextColumn(cursor_),
                        .row = RowOf(cursor_),
                        .prompt = {},
                        .width = 6,
                        .exit_keys = kLineExits,
                        .field_attr = setup_.field_attr};
    std::string text = Text(cursor_);
    screen::EditResult edit = screen::EditText(kit_, field, text, static_cast<int>(kEntryTextMax));
    // Stored before Act, since the actions read and rewrite the line through Text and not through
    // the edit's result.
    Text(cursor_) = text;
    const int left = cursor_;
    bool ended = Act(edit);
    // A line the cursor has left is drawn as plain text again, over the colours of the field.
    // Seven cells cover the field's six. After Fictitious this is left out, as it would replace
    // the special look of that line.
    if (cursor_ != left && !fictitious_moved_) DrawText(left, 7);
    fictitious_moved_ = false;
    if (ended) return true;
    WriteMode();
    ModeSound();
    return false;
  }

  EntryPlace Place() const { return {cursor_, correction_}; }
  void MoveTo(EntryPlace place) {
    cursor_ = place.cursor;
    correction_ = place.correction;
  }

  // The key's step moves the cursor; the screen then does its effect. True
  // when the traveller's entry ends.
  bool Act(const screen::EditResult& edit) {
    const EntryKey key = EntryKeyOf(edit.key);
    // Taken before MoveTo: the effects act on the line where the cursor now stands, but PreFill
    // and the last redraw need the line it came from.
    const int left = cursor_;
    const EntryStep step = StepOfKey(Layout(), Place(), key);
    MoveTo(step.next);
    return Perform(step.effect, key, edit, left);
  }

  // Returns true only when the entry is over; effects that just change the screen or the lines
  // break out of the switch and end in false.
  bool Perform(EntryEffect effect, EntryKey key, const screen::EditResult& edit, int left) {
    switch (effect) {
      case EntryEffect::kConfirmLine:
        // The text is brought to its confirmed form first, with the sign asked for by '-', because
        // the check on the next line needs the signed score.
        Text(cursor_) = ConfirmLineText(Text(cursor_), edit.typed, key == EntryKey::kConfirmNegative);
        // Asked only about a score typed just now; confirming an untouched line does not repeat
        // the question. When the answer is no, the line is neither marked confirmed nor left.
        if (edit.typed && !KeepImpossibleScore()) return false;
        result_.confirmed[static_cast<std::size_t>(cursor_ - 1)] = true;
        return Advance(key);
      case EntryEffect::kMarkGroup:
        // Marks with the group last chosen with Alt-N, or with group 1 when none has been chosen
        // yet. The value is at most 9, so the narrowing loses nothing.
        result_.groups[static_cast<std::size_t>(cursor_ - 1)] = static_cast<std::uint8_t>(current_group_);
        DrawText(cursor_, 7);
        MarkGroup(cursor_);
        return Advance(key);
      case EntryEffect::kAskEnd:
      case EntryEffect::kFillNext: return AfterAdvance(effect, left);
      case EntryEffect::kHelp: Help(); break;
      case EntryEffect::kSwapPairs:
        std::swap(Pair(cursor_).ns, Pair(cursor_).ew);
        RedrawPairs(cursor_);
        break;
      case EntryEffect::kNsPair:
      case EntryEffect::kEwPair: EnterPairNumber(effect == EntryEffect::kNsPair); break;
      case EntryEffect::kNames: ToggleNames(); break;
      case EntryEffect::kDeal: ToggleDeal(); break;
      case EntryEffect::kSound:
        kit_.sound_on = !kit_.sound_on;  // the message windows and menus of this screen follow it at once
        WriteSound();
        break;
      case EntryEffect::kChooseGroup: ChooseGroup(); break;
      case EntryEffect::kFictitious: Fictitious(); break;
      case EntryEffect::kInsertLine: InsertLine(); break;
      case EntryEffect::kDeleteLine: DeleteLine(); break;
      case EntryEffect::kChangeSigns: ChangeSigns(SectionOf(cursor_)); break;
      case EntryEffect::kExitWindow: return ExitChosen();
      // Takes the raw key, as kFinish no longer tells F9 from F10.
      case EntryEffect::kFinish: return Finish(edit.key);
      case EntryEffect::kNone: break;
    }
    return false;
  }

  // Saving goes through the same checks as F10, so it can be refused and the entry then continues.
  // Leaving without saving skips the checks, and Run undoes the changes.
  bool ExitChosen() {
    const int choice = ExitWindow();
    if (choice == 1) return Finish(keys::F10);
    if (choice != 2) return false;
    result_.exit_key = kEntryBrokenOff;
    return true;
  }

  // After a line is done: the cursor on the next line, the score carried
  // into it or the question whether the traveller is done.
  bool Advance(EntryKey key) {
    // PreFill copies from this line, so it has to be noted before the cursor moves on.
    const int left = cursor_;
    const EntryStep step = AdvanceFrom(Layout(), Place(), key);
    MoveTo(step.next);
    return AfterAdvance(step.effect, left);
  }

  // Shared by two ways of moving on: a line just done, through Advance, and a key whose own step
  // asks for the same effect, through Perform.
  bool AfterAdvance(EntryEffect effect, int left) {
    if (effect == EntryEffect::kFillNext) PreFill(left);
    if (effect != EntryEffect::kAskEnd) return false;
    // Drawn here because the question opens before Step gets to its own redraw, and the line would
    // otherwise still look like an open field behind the window.
    DrawText(left, 7);
    return EndWindow() && Finish(keys::F10);
  }

  // The next line starts with the score just entered, past a bye award.
  void PreFill(int left) {
    if (IsByeAwardText(Text(cursor_))) {
      if (cursor_ == LastLine(SectionOf(cursor_))) {
        correction_ = true;
        return;
      }
      ++cursor_;
    }
    Text(cursor_) = Text(left);
    // The carried score counts as confirmed from the moment it is filled in, without a key pressed
    // on that line.
    result_.confirmed[static_cast<std::size_t>(cursor_ - 1)] = true;
  }

  // --- Finish ------------------------------------------------------------
  // "Строка 3", or "Секция 2, строка 1" when there are several sections.
  std::string LineName(int line) const {
    const int s = SectionOf(line);
    const std::string number = std::to_string(line - FirstLine(s) + 1);
    if (Sections() == 1) return std::string("Строка "_cp) + number;
    return std::string("Секция "_cp) + std::to_string(s) + std::string(", строка "_cp) + number;
  }

  // Checks the whole traveller and ends the entry only if nothing is refused. On a refusal it
  // returns false with a message shown, and the loop goes on.
  bool Finish(Key key) {
    if (result_.group_count > 1) {
      result_.groups_used = true;
      // As soon as a second group exists, every line must belong to one; a single line still at 0
      // holds up the finish.
      if (std::find(result_.groups.begin(), result_.groups.end(), 0) != result_.groups.end()) {
        screen::MessageBox(kit_, Rows() - 9, kGroupsWrong, 10);
        return false;
      }
    }
    // From here on the screen is in correction mode even when a line is refused below. A refusal
    // over groups returns earlier and leaves the mode as it was.
    correction_ = true;
    for (int line = 1; line <= Lines(); ++line) {
      Text(line) = WithoutLeadingBlanks(Text(line));
      const std::string why = LineTextRefusal(Text(line), setup_.method);
      // An empty reason means the text is accepted. The first line refused takes the cursor, and
      // the lines after it are not looked at until the next attempt.
      if (why.empty()) continue;
      ErrorTone();
      cursor_ = line;
      if (Sections() > 1) DrawSection(SectionOf(line));
      screen::MessageBox(kit_, Rows() - 9, LineName(line) + ": " + why, 10);
      return false;
    }
    // Only F9 asks for the count of EW alone. The exit window and the end question pass F10 and so
    // get the standard count.
    result_.exit_key = key == keys::F9 ? kEntryEwOnly : kEntryStandard;
    return true;
  }

  // A bar menu of the given lines in a red window; the row chosen with
  // Enter, or 0.
  int ChooseFrom(int top, int bottom, std::initializer_list<std::string_view> lines) {
    // The layer holds the screen under the menu and puts it back when the function returns.
    const screen::ScreenLayer layer(kit_);
    const screen::ListChoice list{.left = 23,
                                  .top = top,
                                  .right = 57,
                                  .bottom = bottom,
                                  .style = screen::kMessageWindow.Shadowed(),
                                  .highlight = 0x2F};
    // Rows are numbered from 1, so 0 is free to mean that the menu was left without a choice. The
    // callers size the window two rows higher than its lines: three lines lie in Rows() - 8 to
    // Rows() - 4.
    int choice = screen::ChooseFromList(kit_, list, std::span(lines.begin(), lines.size())).value_or(0);
    return choice;
  }
  // 1 save, 2 leave without saving, 3 go on.
  int ExitWindow() {
    int choice = ChooseFrom(Rows() - 8, Rows() - 4, {kExitSaving, kExitNotSaving, kGoOn});
    // Leaving the menu without a choice counts as going on, so neither saving nor discarding can
    // happen by way of Esc.
    return choice == 0 ? 3 : choice;
  }
  bool EndWindow() { return ChooseFrom(Rows() - 9, Rows() - 6, {kEndTraveller, kCorrectRecords}) == 1; }

  // A score just typed that no contract makes at the board's vulnerability
  // is kept only when the director says so; otherwise the cursor stays on
  // its line.
  bool KeepImpossibleScore() {
    // The vulnerability follows from the traveller's number, taken as the board number. With both
    // sides vulnerable both flags are set, with neither both are false.
    const deals::Vulnerability v = deals::StandardVulnerability(t_.number);
    const bool ns = v == deals::Vulnerability::kNorthSouth || v == deals::Vulnerability::kBoth;
    const bool ew = v == deals::Vulnerability::kEastWest || v == deals::Vulnerability::kBoth;
    if (!IsImpossibleScoreText(Text(cursor_), ns, ew)) return true;
    ErrorTone();
    const screen::ScreenLayer layer(kit_);
    screen::OpenWindow(kit_, 15, Rows() - 9, 66, Rows() - 7, screen::kMessageWindow.Shadowed());
    kit_.screen.GotoXY(2, 1);
    const bool keep = screen::AskYesNo(kit_, kImpossibleScore, 'N');
    return keep;
  }

  // --- Keys with windows -------------------------------------------------
  void Help() {
    // The help depends on the mode: four lines for initial entry, five for correction, and the
    // three on fouled travellers after either.
    const bool correction = correction_;
    std::vector<std::string_view> lines;
    if (correction) {
      lines.assign(kCorrectionHelp.begin(), kCorrectionHelp.end());
    } else {
      lines.assign(kInitialHelp.begin(), kInitialHelp.end());
    }
    lines.insert(lines.end(), kFouledHelp.begin(), kFouledHelp.end());
    // Places the window so that its frame ends on the last row: with 8 lines on 25 rows the top is
    // row 16, the text takes 17 to 24 and the frame closes on 25.
    const int top = Rows() - static_cast<int>(lines.size()) - 1;
    const screen::ScreenLayer layer(kit_);
    screen::OpenWindow(kit_, 1, top, 80, Rows(), screen::DoubleFrame(kCyan, kWhite, kYellow));
    std::string_view title = correction ? kCorrectionHelpTitle : kInitialHelpTitle;
    screen::WriteCentred(kit_, top, title, 0x3E);
    for (std::size_t i = 0; i < lines.size(); ++i)
      kit_.screen.FastWrite(3, top + 1 + static_cast<int>(i), lines[i], 0x3F);
    // Holds the window until a key is pressed; without it the layer would end at once and take the
    // help away.
    screen::ReadKey(kit_);
  }

  void RedrawPairs(int line) {
    DrawPairs(line);
    if (show_names_) DrawName(line);
    if (result_.groups[static_cast<std::size_t>(line - 1)] != 0) MarkGroup(line);
  }

  // F3/F4: the pair number of one side of the line, through the control; a
  // refused number keeps the field open.
  void EnterPairNumber(bool ns) {
    // A reference into the traveller's pair, so the assignments below change the line directly,
    // including the 0 of a refused number.
    std::int16_t& number = ns ? Pair(cursor_).ns : Pair(cursor_).ew;
    // With the control on, the number is looked up and may go up to 9999; otherwise it must lie
    // within the pairs of the setup. The lower limit of the field is -1, the number of the
    // fictitious pair.
    const int highest = control_.on ? 9999 : std::max(setup_.pairs, 0);
    screen::Field field{.column = PairColumn(cursor_) + (ns ? 0 : 4),
                        .row = RowOf(cursor_),
                        .prompt = {},
                        .width = 4,
                        .field_attr = setup_.field_attr,
                        .right_aligned = true};
    for (;;) {
      // The edit works on a separate int, so a number abandoned with Esc never reaches the pair.
      int value = number;
      screen::EditResult edit = screen::EditInt(kit_, field, value, -1, highest);
      if (edit.key == keys::Esc || !edit.typed) break;
      PairLookup lookup = ControlPairNumber(kit_, control_, value);
      if (lookup.check == PairCheck::kUnknown && lookup.value == 0) {
        number = 0;  // refused: the number is 0 and the field opens again
        continue;
      }
      const std::int16_t before = number;
      // The number looked up is stored, which need not be the one typed. It goes in before the
      // test because RefuseRepeatedNumber searches the traveller's own pairs; if it is refused,
      // the earlier number is put back.
      number = static_cast<std::int16_t>(lookup.value);
      if (RefuseRepeatedNumber(number)) {
        number = before;
        continue;
      }
      break;
    }
    RedrawPairs(cursor_);
  }

  // A pair plays a board once: a number that the traveller already holds is
  // refused as on the number screens.
  bool RefuseRepeatedNumber(int number) {
    std::vector<int> repeated = RepeatedNumbers({t_.pairs});
    // Only the number just entered matters here. Another number that is repeated in the traveller
    // does not hold up this one.
    if (std::find(repeated.begin(), repeated.end(), number) == repeated.end()) return false;
    screen::MessageBox(kit_, 13, RepeatedNumbersMessage({number}), 10);
    return true;
  }

  void ToggleNames() {
    // Switching off needs no look at the sections: names can be on only with a single section, as
    // Prepare and the test below see to it.
    if (show_names_) {
      show_names_ = false;
      for (int line = 1; line <= Lines(); ++line) ClearName(line);
      return;
    }
    if (Sections() > 1) {
      screen::MessageBox(kit_, 13, kNamesRefused, 10);
      return;
    }
    show_names_ = true;
    for (int line = 1; line <= Lines(); ++line) DrawName(line);
  }

  void ToggleDeal() {
    // Without a deal in the setup the key does nothing.
    if (!setup_.deal) return;
    if (deal_.shown()) {
      deal_.Hide();
      // Lines typed while the deal was shown are drawn again over the old copy.
      for (int s = 1; s <= Sections(); ++s) DrawSection(s);
      return;
    }
    deal_.Show(*setup_.deal);
  }

  void ChooseGroup() {
    const int row = Rows() - 2;
    // Offers the next unused number and allows none beyond it, so groups are opened in order
    // without gaps. At the start the count is 1 and 2 is offered; from 8 groups on the offer stays
    // at 9.
    int group = std::min(result_.group_count + 1, kMaxGroup);
    screen::Field field{.column = 5,
                        .row = row,
                        .prompt = kGroupPrompt,
                        .width = 1,
                        .prompt_attr = kNormalAttr,
                        .field_attr = setup_.field_attr};
    screen::EditResult edit = screen::EditInt(kit_, field, group, 1, std::min(result_.group_count + 1, kMaxGroup));
    // Blanks the prompt row before Esc is looked at, so the question disappears whichever way it
    // was answered.
    kit_.screen.FastWrite(1, row, std::string(80, ' '), kNormalAttr);
    if (edit.key == keys::Esc) return;
    current_group_ = group;
    // Going back to an earlier group does not lower the count: choosing 1 while there are 3 leaves
    // 3.
    result_.group_count = std::max(result_.group_count, group);
    for (int g = 1; g <= 5; ++g) {
      // The legend entries start at columns 5, 18, 31, 44 and 57. Each is 13 characters long, so
      // one ends just where the next begins. Groups 6 to 9 can be used but have no entry here.
      const int column = 13 * g - 8;
      kit_.screen.FastWrite(column, Rows() - 3, "\xDB - ", GroupAttr(g));
      kit_.screen.FastWrite(column + 4, Rows() - 3, std::to_string(g) + std::string(kGroupWord), kNormalAttr);
    }
  }

  void Fictitious() {
    Text(cursor_) = "0/0";
    Pair(cursor_) = SeatPair{-1, -1};
    DrawPairs(cursor_);
    // The line holds the text 0/0 but is shown as 0%0%, so this writes to the screen directly and
    // not through DrawText.
    kit_.screen.FastWrite(TextColumn(cursor_), RowOf(cursor_), Fitted("   0%0%", 7), kNormalAttr);
    if (show_names_) DrawName(cursor_);
    // On the last line of a section the cursor stays, and the flag stays off.
    if (cursor_ < LastLine(SectionOf(cursor_))) {
      ++cursor_;
      fictitious_moved_ = true;  // the line keeps the look just drawn
    }
  }

  void InsertLine() {
    const int s = SectionOf(cursor_);
    // Only the texts are handed over, within the bounds of the cursor's section. Pair numbers,
    // confirmations and group marks stay with their line numbers, and other sections are not
    // touched.
    InsertLineText(t_.texts, FirstLine(s), LastLine(s), cursor_);
    DrawSection(s);
  }

  void DeleteLine() {
    const int s = SectionOf(cursor_);
    DeleteLineText(t_.texts, FirstLine(s), LastLine(s), cursor_);
    // Lines other than the cursor's may have changed their text, so the whole section is drawn
    // again.
    DrawSection(s);
  }

  void ChangeSigns(int s) {
    for (int line = FirstLine(s); line <= LastLine(s); ++line) {
      // Blanks are cut first so that a minus sign is sure to be the first character. Then "42"
      // becomes "-42" and "-42" becomes "42", while adjusted results keep their text.
      std::string text = WithoutLeadingBlanks(Text(line));
      if (!IsAdjustedText(text)) text = !text.empty() && text.front() == '-' ? text.substr(1) : "-" + text;
      Text(line) = text;
    }
    DrawSection(s);
  }

  screen::Kit& kit_;
  EntryTraveller& t_;
  const EntrySetup& setup_;
  // The caller's own flag, so the mode reached here is still known after the screen has ended.
  bool& correction_;
  PairNumberControl& control_;
  TravellerEntryResult result_;
  // Line number from 1 through all sections; it is used as an index without a check, so whatever
  // moves it must stay within 1..Lines().
  int cursor_ = 1;
  int current_group_ = 1;
  bool show_names_ = false;
  // Must be declared after kit_, since members are initialised in the order of declaration and
  // this one is built from it.
  DealWindow deal_{kit_};
  // Set by Fictitious and read in the same pass of Step, which then clears it.
  bool fictitious_moved_ = false;
  int view_top_ = 1;  // the layout's row shown on row 2 is view_top_ + 1
};

}  // namespace

// Counts from the section sizes and not from the texts, so it already holds while the texts are
// still being filled, as in EntryTravellerOf.
int EntryTraveller::Lines() const { return EntryLayout{section_lines}.Lines(); }

TravellerEntryResult TravellerEntry(screen::Kit& kit, EntryTraveller& traveller, const EntrySetup& setup,
                                    bool& correction_mode, PairNumberControl& control) {
  // The Entry lives only for this call and works on the caller's objects by reference.
  return Entry(kit, traveller, setup, correction_mode, control).Run();
}

EntryTraveller EntryTravellerOf(const SessionState& state, int traveller) {
  EntryTraveller t;
  t.number = traveller;
  // The clamp makes sure that at least one section is read and none beyond the highest.
  for (int s = 1; s <= std::clamp(state.sections, 1, kMaxSections); ++s)
    t.section_lines.push_back(state.Section(s).records);
  // The buffer holds the sections' lines one after another. Lines beyond its limit are not read
  // here; Prepare later adds empty ones up to the count of the section sizes.
  const int lines = std::min(t.Lines(), kMaxRecordsPerTraveller);
  for (int k = 0; k < lines; ++k) {
    const TravellerRecord& record = state.buffer[static_cast<std::size_t>(k)];
    t.texts.push_back(EntryTextOfCode(record.code, state.method));
    t.pairs.push_back(SeatPair{record.ns, record.ew});
  }
  return t;
}

// Puts back the pair numbers only; the codes of the records stay as they are. The smaller of the
// two sizes keeps the loop inside both the pairs and the buffer.
void StoreEntryPairs(const EntryTraveller& traveller, SessionState& state) {
  const std::size_t lines = std::min<std::size_t>(traveller.pairs.size(), kMaxRecordsPerTraveller);
  for (std::size_t k = 0; k < lines; ++k) {
    state.buffer[k].ns = traveller.pairs[k].ns;
    state.buffer[k].ew = traveller.pairs[k].ew;
  }
}

std::vector<std::string> EntryPairNames(const archive::CongressPairTable& table) {
  // One element more than there are pairs, so that a pair's number is its index: three pairs give
  // four strings, the first left blank. NameOf looks names up in this way.
  std::vector<std::string> names(static_cast<std::size_t>(table.count) + 1);
  for (int k = 1; k <= table.count; ++k) {
    const archive::PairRecord& pair = table.entries[static_cast<std::size_t>(k)];
    names[static_cast<std::size_t>(k)] = pair.name1 + " - " + pair.name2;
  }
  return names;
}

}  // namespace scorer
