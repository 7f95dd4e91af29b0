/*
 * Asks, dialog by dialog, for what shapes a session and writes the answers straight into
 * SessionState and SessionSetup. RunSessionSetup fixes the order, and the order matters: the
 * movement decides which fields the panel has, the scoring method decides whether the IMP options
 * and the top are asked, and the closing questions start from the record count in the state. A
 * single section gets its movement before the panel, several sections get theirs inside it. Esc in
 * a dialog ends the whole setup with false, and nothing here takes back answers already written.
 */
#include "scorer/screens/session/setup_dialogs.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/screen/fields.h"
#include "common/screen/keys.h"
#include "common/screen/sound.h"

namespace scorer {
namespace {

using namespace archive::literals;
constexpr std::string_view kSectionWord = " Секция "_cp;
constexpr std::string_view kImpTitle = "Введите общие данные, "_cp;
constexpr std::string_view kImpTitleKeys = " - выбор. <F10> - OK"_cp;
constexpr std::string_view kImpTitleSections = ". PgUp/PgDn - смена секции "_cp;

using screen::Key;
namespace keys = screen::keys;
using enum screen::Colour;

constexpr std::uint8_t kHighlight = 0x4F;
constexpr std::uint8_t kPanelAttr = 0x1E;  // yellow on blue

std::string Number(int n) { return std::to_string(n); }

// A small menu in a framed window; returns the row chosen, or 0 for Esc.
int SmallMenu(screen::Kit& kit, int left, int top, std::string_view title, std::string_view above,
              const std::vector<std::string_view>& items, int preselected) {
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  // Text length serves as screen width, which holds because CP866 has one byte per character. The
  // movement menu has a 15-character title, so width is 17 and a window starting at column 30 ends
  // at 48, with 17 columns inside the frame.
  int width = static_cast<int>(title.size()) + 2;
  for (std::string_view item : items) width = std::max(width, static_cast<int>(item.size()) + 2);
  if (!above.empty()) kit.screen.FastWrite(left + 1, top - 1, above, kPanelAttr);
  const screen::ListChoice list{.left = left,
                                .top = top,
                                .right = left + width + 1,
                                .bottom = top + static_cast<int>(items.size()) + 1,
                                .style = screen::SingleFrame(kLightBlue, kWhite, kWhite).Shadowed(),
                                .title = title,
                                .highlight = kHighlight,
                                .initial_row = preselected,
                                .other_key = screen::ListChoice::OtherKey::kStays};
  const std::optional<int> row = screen::ChooseFromList(kit, list, items);
  return row.value_or(0);
}

// --- The session panel ------------------------------------------------------

enum PanelField { kPairs = 1, kRounds, kBoards, kSkipOrTravellers, kSwitch, kSeating, kSwitchAll, kSwitchLast };

constexpr int kLabelColumn = 2;
constexpr int kFirstValueColumn = 38;
constexpr int kColumnWidth = 7;

// Section 1 starts at column 38, section 2 at 45. Values take six of the seven columns, which
// leaves a gap between sections.
int ValueColumn(int s) { return kFirstValueColumn + (s - 1) * kColumnWidth; }
// PanelField starts at 1, so entry 0 is a filler. The rows skipped here are used directly: 7 for
// the kind of movement, 10 for a note, 11 for the number of travellers. A new PanelField needs its
// entry here.
int RowOf(int field) {
  constexpr std::array<int, 9> rows{0, 4, 5, 6, 8, 9, 13, 14, 15};
  return rows[static_cast<std::size_t>(field)];
}

std::string_view KindName(MovementKind kind) {
  switch (kind) {
    case MovementKind::kMitchell: return "Mitchell"_cp;  // "Mitch." in a column of six
    case MovementKind::kHowell: return "Howell"_cp;
    case MovementKind::kOther: return "Другой"_cp;
    // A section whose movement is not chosen yet shows an empty cell.
    default: return ""_cp;
  }
}

// The session panel: one column of values per section beside a shared set of labels. The cursor is
// a section and an index into Fields(section). Edits go straight into the caller's state and
// setup, so a false result does not mean they are unchanged.
class Panel {
 public:
  Panel(screen::Kit& kit, SessionState& state, SessionSetup& setup) : kit_(kit), state_(state), setup_(setup) {}

  bool Run() {
    const screen::ScreenLayer layer(kit_);
    screen::SetBrightBackgrounds(kit_, true);
    screen::ClearScreenWith(kit_, kBlue, kYellow);
    bool accepted = Loop();
    return accepted;
  }

 private:
  bool Several() const { return state_.sections > 1; }
  MovementKind Kind(int s) const { return state_.Section(s).kind; }

  // The fields of a section, in cursor order.
  std::vector<int> Fields(int s) const {
    // Howell and kOther return early; what follows is the Mitchell list, which an unchosen kind
    // would get too. One Mitchell section with a skip round has eight fields, without one seven.
    // kPairs comes first in each list, which Loop relies on when it sets the index to 0.
    MovementKind kind = Kind(s);
    if (kind == MovementKind::kHowell) return {kPairs, kBoards};
    if (kind == MovementKind::kOther)
      return Several() ? std::vector<int>{kPairs, kRounds, kBoards}
                       : std::vector<int>{kPairs, kRounds, kBoards, kSkipOrTravellers};
    std::vector<int> fields{kPairs, kRounds, kBoards};
    // A default of 0 means that this number of tables has no skip round. DrawColumn blanks the
    // cell by the same test, so the two must stay in step.
    if (DefaultSkipRound(state_.Section(s).tables) != 0) fields.push_back(kSkipOrTravellers);
    fields.push_back(kSwitch);
    if (!Several())
      for (int field : {kSeating, kSwitchAll, kSwitchLast}) fields.push_back(field);
    return fields;
  }

  void Label(int row, std::string_view text) { kit_.screen.FastWrite(kLabelColumn, row, text, kPanelAttr); }

  void DrawLabels() {
    // True for a single section alone. With several sections the kinds may differ, so the labels
    // are the general ones and the number of travellers is left to RunClosingDialogs.
    bool other = !Several() && Kind(1) == MovementKind::kOther;
    Label(RowOf(kPairs), " Количество пар ? "_cp);
    Label(RowOf(kRounds), other ? " Записей в бланке ? "_cp : " Количество туров ? "_cp);
    Label(RowOf(kBoards), " Число сдач в туре ? "_cp);
    if (Several()) Label(7, " Способ движения "_cp);
    if (Several() || Kind(1) == MovementKind::kMitchell) {
      Label(RowOf(kSkipOrTravellers), " Номер тура прыжка ? "_cp);
      Label(RowOf(kSwitch), " Тур поворота осей ? "_cp);
      Label(10, Several() ? "      Если необходимы многократные повороты, введите тур поворота = 0"_cp
                          : "               Тур поворота = 0 - любые повороты"_cp);
    }
    if (other) Label(11, " Всего бланков ? "_cp);
    if (!Several() && Kind(1) == MovementKind::kMitchell) {
      Label(RowOf(kSeating), " Ввести начальную рассадку ? "_cp);
      Label(RowOf(kSwitchAll), " Повернуть оси на всех столах ? "_cp);
      Label(RowOf(kSwitchLast), " Повернуть оси на последнем столе ? "_cp);
    }
  }

  // Writes exactly six characters, so a shorter value wipes out the longer one before it: "9" over
  // "10" leaves no 0 behind. Longer text is cut.
  void Put(int s, int row, const std::string& text) {
    std::string cell = text;
    cell.resize(kColumnWidth - 1, ' ');
    kit_.screen.FastWrite(ValueColumn(s), row, cell, kPanelAttr);
  }

  void DrawColumn(int s) {
    const SectionShape& shape = state_.Section(s);
    const SectionEntry& entry = setup_.Section(s);
    if (Several()) {
      // " Секция " cut to the width of a column of six.
      kit_.screen.FastWrite(ValueColumn(s) - 1, 2, " Секция"_cp, kPanelAttr);
      kit_.screen.FastWrite(ValueColumn(s), 3, Number(s), kPanelAttr);
      std::string kind(KindName(shape.kind));
      // Five letters and a point make six characters. The other two names are six long and stay
      // whole.
      if (kind.size() > kColumnWidth - 1) kind = kind.substr(0, kColumnWidth - 2) + ".";
      Put(s, 7, kind);
    }
    Put(s, RowOf(kPairs), Number(entry.pairs));
    // A Howell section plays as many rounds as it has tables: shown, not edited.
    Put(s, RowOf(kRounds), Number(shape.kind == MovementKind::kHowell ? shape.tables : shape.records));
    Put(s, RowOf(kBoards), Number(shape.boards_per_round));
    bool blank_skip = shape.kind == MovementKind::kHowell || DefaultSkipRound(shape.tables) == 0;
    bool blank_switch = shape.kind == MovementKind::kHowell;
    // For kOther among several sections neither branch runs, and the skip and switch cells keep
    // what they showed. A change of kind therefore needs the full Draw, not just this method.
    if (shape.kind == MovementKind::kOther && !Several()) {
      Put(s, 11, Number(state_.travellers));
    } else if (shape.kind != MovementKind::kOther) {
      Put(s, RowOf(kSkipOrTravellers), blank_skip ? "" : Number(entry.skip_round));
      Put(s, RowOf(kSwitch), blank_switch ? "" : Number(entry.switch_round));
    }
    if (!Several() && shape.kind == MovementKind::kMitchell) {
      Put(s, RowOf(kSeating), setup_.enter_initial_seating ? "Y" : "N");
      Put(s, RowOf(kSwitchAll), setup_.switch_all_tables ? "Y" : "N");
      Put(s, RowOf(kSwitchLast), setup_.switch_last_table ? "Y" : "N");
    }
  }

  void Draw() {
    // Clearing first removes labels and cells that no longer apply once a section's kind has
    // changed.
    screen::ClearScreenWith(kit_, kBlue, kYellow);
    DrawLabels();
    for (int s = 1; s <= state_.sections; ++s) DrawColumn(s);
  }

  // The hint has 39 characters, so the 40 blanks cover it when it is switched off.
  void ShowHint(bool on) {
    kit_.screen.FastWrite(kLabelColumn, 17, on ? "Для смены способа движения нажмите <F2>"_cp : std::string(40, ' '),
                          kPanelAttr);
  }

  // Edits one field; returns the key that left it.
  Key EditField(int s, int field) {
    static constexpr Key kExits[] = {keys::Enter, keys::Down, keys::Up, keys::F2,  keys::PgUp,
                                     keys::PgDn,  keys::F8,   keys::F9, keys::F10, keys::Esc};
    screen::Field f{.column = ValueColumn(s), .row = RowOf(field), .prompt = {}, .width = 4, .exit_keys = kExits};
    SectionShape& shape = state_.Section(s);
    SectionEntry& entry = setup_.Section(s);
    // The number of travellers shares its PanelField with the skip round but stands on row 11,
    // where DrawLabels and DrawColumn put it.
    if (field == kSkipOrTravellers && shape.kind == MovementKind::kOther) f.row = 11;
    screen::EditResult result;
    int value = 0;
    switch (field) {
      case kPairs:
        value = entry.pairs;
        result = screen::EditInt(kit_, f, value, 1, MaxSectionPairs(state_, setup_, s, shape.kind));
        // Esc leaves before the check, so an unfit number of pairs cannot hold the director in the
        // field.
        if (result.key == keys::Esc) break;
        if (std::string why = CheckSectionPairs(shape.kind, value); !why.empty()) {
          screen::MessageBox(kit_, 19, why, 10);
          // Key{} stands for "refused" and not for a real key. Nothing is stored, so Loop's redraw
          // shows the old number before the field opens again.
          return Key{};  // stays on the field
        }
        // Passing through the field without typing does not set the pairs again, unless no number
        // has been stored yet.
        if (result.typed || entry.pairs == 0) SetSectionPairs(state_, setup_, s, value);
        break;
      case kRounds:
        // The number offered may differ from the stored one. It is stored on leaving with any key
        // but Esc, whether or not it was typed.
        value = OfferedSectionRecords(shape);
        result = screen::EditInt(kit_, f, value, 2, MaxSectionRecords(shape.kind, shape.tables));
        if (result.key != keys::Esc) SetSectionRounds(state_, s, value);
        break;
      case kBoards:
        value = shape.boards_per_round;
        result = screen::EditInt(kit_, f, value, 1, 5);
        if (result.key != keys::Esc) SetSectionBoards(state_, s, value);
        break;
      case kSkipOrTravellers:
        if (shape.kind == MovementKind::kOther) {
          // Raised to 2 so that the value offered already satisfies the field's lower limit.
          value = std::max(state_.travellers, 2);
          result = screen::EditInt(kit_, f, value, 2, kMaxTravellers);
          if (result.key != keys::Esc) state_.travellers = value;
        } else {
          value = entry.skip_round;
          // The default skip round is also the latest one allowed; 0 is accepted as well.
          result = screen::EditInt(kit_, f, value, 0, DefaultSkipRound(shape.tables));
          if (result.key != keys::Esc) entry.skip_round = value;
        }
        break;
      case kSwitch:
        value = entry.switch_round;
        // 0 is a valid answer and, as the label on row 10 says, leaves the turns of the axes open.
        // Otherwise the round must lie within the section's records.
        result = screen::EditInt(kit_, f, value, 0, shape.records);
        if (result.key != keys::Esc) entry.switch_round = value;
        break;
      default: {
        // Fields offers these three questions for a single section only, so the answers are kept
        // once in the setup and not per section.
        bool& answer = field == kSeating     ? setup_.enter_initial_seating
                       : field == kSwitchAll ? setup_.switch_all_tables
                                             : setup_.switch_last_table;
        result = screen::EditYesNo(kit_, f, answer);
      }
    }
    return result.key;
  }

  bool Loop() {
    int s = 1;
    std::size_t at = 0;
    Draw();
    for (;;) {
      std::vector<int> fields = Fields(s);
      at = std::min(at, fields.size() - 1);
      int field = fields[at];
      if (field == kPairs && Several()) {
        // The kind must be known before the pairs are edited, because it sets their maximum and
        // the check on them. Esc in the menu leaves the panel.
        if (Kind(s) == MovementKind::kUnchosen && !ChooseMovement(kit_, state_, s)) return false;
        Draw();
        fields = Fields(s);
      }
      ShowHint(field == kPairs && Several());
      Key key = EditField(s, field);
      DrawColumn(s);
      // The refused number of pairs: s and at are unchanged, so the same field opens again.
      if (key == Key{}) continue;
      if (key == keys::Esc) return false;
      if (key == keys::F2 && field == kPairs && Several()) {
        if (!ChooseMovement(kit_, state_, s)) return false;
        // The rounds of a Howell section cannot be edited, so the records left from the previous
        // kind are replaced by the number of tables here.
        if (Kind(s) == MovementKind::kHowell) state_.Section(s).records = state_.Section(s).tables;
        Draw();
      } else if (key == keys::Enter || key == keys::Down || key == keys::F2) {
        // Fields is asked again because the edit just made may have changed the number of tables,
        // and with it whether the skip field exists. On the last field the cursor stays.
        at = std::min(at + 1, Fields(s).size() - 1);
      } else if (key == keys::Up) {
        at = at == 0 ? 0 : at - 1;
      } else if (key == keys::PgUp || key == keys::PgDn) {
        // Paging stops at the first and last section. It lands on the pairs field, where the next
        // turn asks for the movement if none is chosen.
        s = std::clamp(s + (key == keys::PgDn ? 1 : -1), 1, state_.sections);
        at = 0;
      } else if (key == keys::F8) {
        // F8 and F9 do not move the cursor. As with the other keys except Esc, the value in the
        // field has been handled by EditField before they act.
        kit_.sound_on = !kit_.sound_on;
      } else if (key == keys::F9) {
        screen::TripleSweep(kit_.speaker);
      } else if (key == keys::F10) {
        // An empty text means that the panel is in order, and AcceptPanel runs only then.
        // Otherwise the director sees the reason and starts again at the first field of section 1,
        // whichever section was being edited.
        std::string why = CheckPanel(state_, setup_);
        if (why.empty()) {
          AcceptPanel(state_, setup_);
          return true;
        }
        screen::MessageBox(kit_, 19, why, 10);
        s = 1;
        at = 0;
        Draw();
      }
    }
  }

  screen::Kit& kit_;
  SessionState& state_;
  SessionSetup& setup_;
};

// A question window with one numeric field.
bool AskNumber(screen::Kit& kit, int row, std::string_view prompt, int& value, int min, int max) {
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  // The eight extra columns hold the 4-position field, the frame and the margins. For the prompt
  // "Max " the width is 12, so the window runs from column 34 to 46.
  int width = static_cast<int>(prompt.size()) + 8;
  int left = (80 - width) / 2;
  screen::OpenWindow(kit, left, row, left + width, row + 2, screen::SingleFrame(kLightBlue, kWhite, kWhite).Shadowed());
  // Members set one by one: the exit keys and colours keep their defaults
  // without an aggregate that leaves members out.
  screen::Field f;
  f.column = left + 2;
  f.row = row + 1;
  f.prompt = prompt;
  f.width = 4;
  screen::EditResult result = screen::EditInt(kit, f, value, min, max);
  // On false the caller should not use value.
  return result.key != keys::Esc;
}

}  // namespace

// Offers 4. Entering 0 means the same as Esc: no session is to be set up.
std::optional<int> AskSectionCount(screen::Kit& kit) {
  int sections = 4;
  if (!AskNumber(kit, 10, "Количество секций ? "_cp, sections, 0, kMaxSections) || sections == 0) return std::nullopt;
  return sections;
}

bool ChooseMovement(screen::Kit& kit, SessionState& state, int section) {
  MovementKind current = state.Section(section).kind;
  // The menu rows follow the order of MovementKind, so kind and row differ by one: Howell is row 2
  // and is stored below as 2 - 1 = 1. Reordering either one breaks both conversions. An unchosen
  // kind starts on row 1.
  int preselected = current == MovementKind::kUnchosen ? 1 : static_cast<int>(current) + 1;
  std::string above = state.sections > 1 ? std::string(kSectionWord) + Number(section) : std::string();
  int row =
      SmallMenu(kit, 30, 8, "Способ движения"_cp, above, {" Mitchell"_cp, "  Howell"_cp, "  Другой"_cp}, preselected);
  if (row == 0) return false;
  state.Section(section).kind = static_cast<MovementKind>(row - 1);
  // Holds the latest choice, whichever section it was made for.
  state.current_kind = state.Section(section).kind;
  return true;
}

bool ChooseScoringMethod(screen::Kit& kit, SessionState& state) {
  // Any method other than kImps starts on row 1, so pressing Enter at once picks matchpoints.
  int preselected = state.method == ScoringMethod::kImps ? 2 : 1;
  int row =
      SmallMenu(kit, 28, 8, "Способ подсчета"_cp, {}, {" Подсчет на Мах"_cp, " Подсчет от среднего"_cp}, preselected);
  if (row == 0) return false;
  state.method = row == 2 ? ScoringMethod::kImps : ScoringMethod::kMatchpoints;
  return true;
}

// Edits the three IMP options in the state itself. Esc returns false but does not undo fields
// already answered.
bool EditImpOptions(screen::Kit& kit, SessionState& state) {
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  screen::OpenWindow(kit, 8, 8, 72, 13, screen::SingleFrame(kBlue, kYellow, kWhite).Shadowed());
  std::string title = std::string(kImpTitle) + "\x18\x19" + std::string(kImpTitleKeys);
  if (state.sections > 1) title += std::string(kImpTitleSections);
  kit.screen.FastWrite(10, 8, title, 0x1F);
  static constexpr Key kExits[] = {keys::Enter, keys::Down, keys::Up, keys::F10, keys::Esc};
  static constexpr std::string_view kPrompts[] = {"Отбрасывается ли в подсчете свой результат (Y/N) ? "_cp,
                                                  "Отбрасываемые в подсчете записи сверху и снизу ? "_cp,
                                                  "Максимальный выигрыш в IMP за 1 тур "_cp};
  // The three fields stand together as one panel; the one being edited is
  // opened over its line.
  auto draw_panel = [&] {
    const std::string values[] = {state.discard_own ? "Y" : "N", std::to_string(state.trimmed),
                                  std::to_string(state.imp_cap)};
    for (int i = 0; i < 3; ++i) {
      std::string line = std::string(kPrompts[i]) + values[i];
      // Three positions after the prompt match the width of the edit field, so the line drawn over
      // it leaves nothing behind, even when 35 is replaced by 5.
      line.resize(kPrompts[i].size() + 3, ' ');
      kit.screen.FastWrite(10, 10 + i, line, kit.window.normal_attr);
    }
  };
  int field = 0;
  bool accepted = false;
  for (;;) {
    // Redrawn on every turn, so the field just left goes back to the look of the others before the
    // next one opens.
    draw_panel();
    screen::Field f{.column = 10, .row = 10 + field, .prompt = kPrompts[field], .width = 3, .exit_keys = kExits};
    screen::EditResult result;
    if (field == 0) {
      result = screen::EditYesNo(kit, f, state.discard_own);
    } else if (field == 1) {
      result = screen::EditInt(kit, f, state.trimmed, 0, kMaxTrimmedRecords);
    } else {
      result = screen::EditInt(kit, f, state.imp_cap, 0, 35);
    }
    if (result.key == keys::Esc) break;
    if (result.key == keys::F10) {
      accepted = true;
      break;
    }
    // Enter and Down both go forward and stop at the third field. Enter there does not accept the
    // panel; F10 does.
    field = result.key == keys::Up ? std::max(field - 1, 0) : std::min(field + 1, 2);
  }
  return accepted;
}

bool EditSessionPanel(screen::Kit& kit, SessionState& state, SessionSetup& setup) {
  return Panel(kit, state, setup).Run();
}

bool RunClosingDialogs(screen::Kit& kit, SessionState& state) {
  bool several = state.sections > 1;
  if (several || state.Section(1).kind == MovementKind::kOther) {
    // The stored number may lie outside the limits of the question, so it is brought into range
    // before it is offered.
    int travellers = std::clamp(state.travellers, 2, kMaxTravellers);
    if (!AskNumber(kit, 10, "Всего бланков в сессии  "_cp, travellers, 2, kMaxTravellers)) return false;
    // The boards played start at the number of travellers, which is also their upper limit.
    int played = travellers;
    if (!AskNumber(kit, 10, "Число играемых сдач "_cp, played, 2, travellers)) return false;
    SetTravellersAndBoardsPlayed(state, travellers, played);
  }
  int records = state.records;
  // Offers the full number of records and allows at most ten fewer: 13 records accept 3 to 13, and
  // 7 accept 1 to 7.
  int results = records;
  // A traveller expects at least one result: a lower bound of R - 10 alone
  // would let a short traveller store a negative count in a header byte.
  if (!AskNumber(kit, 10, "Записей в бланке "_cp, results, std::max(records - 10, 1), records)) return false;
  // Two points for each other record: 8 records give 14. It is computed from the records and not
  // from the results just entered, and it serves as both the offer and the upper limit.
  int top = std::max(2 * records - 2, 0);
  if (state.method == ScoringMethod::kMatchpoints && !AskNumber(kit, 10, "Max "_cp, top, 0, top)) return false;
  // When the method is not matchpoints the top is not asked, and the computed value is stored.
  SetResultsAndTop(state, results, state.method == ScoringMethod::kMatchpoints ? top : 2 * records - 2);
  return true;
}

bool RunSessionSetup(screen::Kit& kit, SessionState& state, SessionSetup& setup, int sections) {
  StartSetup(state, setup, sections);
  // The panel opens the movement menu only when there are several sections. Without this call a
  // single section would enter it unchosen and be given the Mitchell fields.
  if (sections == 1 && !ChooseMovement(kit, state, 1)) return false;
  if (!ChooseScoringMethod(kit, state)) return false;
  if (state.method == ScoringMethod::kImps && !EditImpOptions(kit, state)) return false;
  if (!EditSessionPanel(kit, state, setup)) return false;
  return RunClosingDialogs(kit, state);
}

}  // namespace scorer
