/*
 * Runs the text-mode dialogs in which a congress is described and its sessions are picked and
 * weighted. CongressParameters either reads the stored counts or has RunDialog edit a copy of
 * them; a confirmed copy goes to the caller's setup and to disk, and both branches end in
 * FinishCongressParameters. The counts then decide the rows of BuildSessionList, so a session
 * number is a 1-based place in that list for SelectSession and SessionWeight alike. It is also the
 * extension of the session's boards file, from which ProposedCongressBoards takes the boards
 * played.
 */
#include "scorer/screens/congress/congress_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/pick.h"
#include "common/screen/sound.h"
#include "scorer/session/session_file.h"

namespace scorer {

using namespace archive::literals;

namespace {

using enum screen::Colour;
constexpr std::uint8_t kDialogAttr = screen::MakeAttr(kLightBlue, kWhite);
constexpr std::uint8_t kHighlightAttr = screen::MakeAttr(kLightBlue, kYellow);

// Absolute places of the dialog (window 15,10 - 65,18, framed).
constexpr int kLabelColumn = 17;
// The value columns follow from the label lengths: the longest count label has 33 characters and
// ends in column 49, the method label has 35 with its trailing blank and ends in 51, the title
// label has 10 and ends in 26. A changed label text may need its column moved.
constexpr int kCountColumn = 51;
constexpr int kMethodColumn = 52;
constexpr int kTitleColumn = 27;

// Keys that end the editing of a field. RunDialog handles F10 and Esc itself and passes the others
// to MoveField, so a key added here needs a case in one of the two.
const screen::Key kDialogKeys[] = {screen::keys::Enter, screen::keys::Down, screen::keys::Up, screen::keys::PgUp,
                                   screen::keys::PgDn,  screen::keys::F10,  screen::keys::Esc};

// Working copy of the parameters; the caller's setup stays as it was until the dialog is
// confirmed.
struct DialogValues {
  CongressCounts counts;
  int method = 1;  // 1 Max, 2 IMP
  std::string title;
};

std::string_view MethodName(int method) { return method == 2 ? "IMP" : "Max"; }

// Paints the frame, the labels and the starting values once; afterwards the field editors keep
// their own places up to date.
void DrawDialog(screen::Kit& kit, const DialogValues& v) {
  screen::OpenWindow(kit, 15, 10, 65, 18, screen::DoubleFrame(kLightBlue, kWhite, kWhite));
  auto& s = kit.screen;
  s.FastWrite(kLabelColumn, 11, "Введите параметры конгресса"_cp, kHighlightAttr);
  s.FastWrite(kLabelColumn, 12, "Количество предварительных сессий"_cp, kDialogAttr);
  s.FastWrite(kLabelColumn, 13, "Количество финальных сессий"_cp, kDialogAttr);
  s.FastWrite(kLabelColumn, 14, "Количество утешительных сессий"_cp, kDialogAttr);
  s.FastWrite(kLabelColumn, 15, "Способ подсчета (1 - Max, 2 - IMP) "_cp, kDialogAttr);
  s.FastWrite(kLabelColumn, 16, "Заголовок "_cp, kDialogAttr);
  s.FastWrite(kLabelColumn, 17, "F10", kHighlightAttr);
  s.FastWrite(kLabelColumn + 4, 17, "выход     отказ"_cp, kDialogAttr);
  // Goes into the five blanks between the two words of the line before, columns 26 to 30, and must
  // be written after it or those blanks would wipe it out.
  s.FastWrite(kLabelColumn + 10, 17, "ESC", kHighlightAttr);
  const std::int16_t counts[] = {v.counts.preliminary, v.counts.final, v.counts.consolation};
  for (int i = 0; i < 3; ++i) s.FastWrite(kCountColumn, 12 + i, std::to_string(counts[i]), kDialogAttr);
  s.FastWrite(kMethodColumn, 15, std::to_string(v.method), kDialogAttr);
  s.FastWrite(kMethodColumn + 2, 15, MethodName(v.method), kDialogAttr);
  s.FastWrite(kTitleColumn, 16, v.title, kDialogAttr);
}

// Edits one field, 1 to 3 for the counts, 4 for the method and 5 for the title, and returns the
// key that ended it so that RunDialog can decide where to go.
screen::Key EditDialogField(screen::Kit& kit, DialogValues& v, int field) {
  std::int16_t* counts[] = {&v.counts.preliminary, &v.counts.final, &v.counts.consolation};
  if (field <= 3) {
    screen::Field f{kCountColumn, 11 + field, "", 1};
    f.exit_keys = kDialogKeys;
    // EditInt works on an int while the counts are 16-bit, hence the detour through a local. The
    // upper limit keeps the value within the narrower type.
    int value = *counts[field - 1];
    auto result = screen::EditInt(kit, f, value, 0, kMaxSessionsOfKind);
    if (result.key != screen::keys::Esc) *counts[field - 1] = static_cast<std::int16_t>(value);
    return result.key;
  }
  if (field == 4) {
    screen::Field f{kMethodColumn, 15, "", 1};
    f.exit_keys = kDialogKeys;
    auto result = screen::EditInt(kit, f, v.method, 1, 2);
    // The name beside the digit still shows the earlier method. Both names have three letters, so
    // the new one covers the old completely.
    kit.screen.FastWrite(kMethodColumn + 2, 15, MethodName(v.method), kDialogAttr);
    return result.key;
  }
  screen::Field f{kTitleColumn, 16, "", static_cast<int>(archive::kPairTitleLength)};
  f.exit_keys = kDialogKeys;
  return screen::EditText(kit, f, v.title, static_cast<int>(archive::kPairTitleLength)).key;
}

// Gives the next field, held within 1 to 5 without wrapping: Enter on the title stays on the
// title, so the dialog is confirmed with F10 alone. The click sounds even when the field does not
// change.
int MoveField(screen::Kit& kit, int field, screen::Key key) {
  namespace k = screen::keys;
  int next = field;
  if (key == k::Enter || key == k::Down) next = std::min(field + 1, 5);
  if (key == k::Up) next = std::max(field - 1, 1);
  if (key == k::PgUp) next = 1;
  if (key == k::PgDn) next = 5;
  if (kit.sound_on) screen::Click(kit.speaker);
  return next;
}

// The dialog; false when it was left with Esc.
bool RunDialog(screen::Kit& kit, DialogValues& v) {
  DrawDialog(kit, v);
  int field = 1;
  for (;;) {
    screen::Key key = EditDialogField(kit, v, field);
    if (key == screen::keys::Esc) return false;
    if (key == screen::keys::F10) {
      // The sum is checked here because each count may be valid by itself while together they are
      // too many, as with 6, 3 and 2. After the message the entered values are kept and editing
      // resumes at the first count.
      if (v.counts.Total() <= kMaxCongressSessions) return true;
      screen::MessageBox(kit, 20, "В конгрессе может быть не больше 9 сессий ! Уменьшите число сессий."_cp, 0);
      field = 1;
      continue;
    }
    field = MoveField(kit, field, key);
  }
}

}  // namespace

// The context is const but holds references, so the assignments below change the caller's setup,
// title and table.
bool CongressParameters(screen::Kit& kit, const CongressParametersContext& c, bool edit) {
  if (!edit) {
    c.setup.counts = ReadCongressInfo(c.dir);
  } else {
    // The dialog edits the title cut to what the header can hold; the cut text is kept to tell
    // later whether it was changed.
    std::string title35 = c.title.substr(0, archive::kPairTitleLength);
    DialogValues values{c.setup.counts, c.setup.matchpoints ? 1 : 2, title35};
    const bool confirmed = screen::InLayer(kit, [&] { return RunDialog(kit, values); });
    // Leaves before the first assignment, so Esc touches neither the setup nor the files.
    if (!confirmed) return false;
    c.setup.counts = values.counts;
    c.setup.matchpoints = values.method != 2;
    // Comparing with the cut title preserves a long one: a title of 50 characters that was not
    // edited still equals its first 35 and keeps all 50.
    if (values.title != title35) c.title = values.title;
    WriteCongressInfo(c.dir, c.setup.counts);
  }
  FinishCongressParameters(c.dir, c.setup, !c.setup.matchpoints, c.title, c.table);
  return true;
}

void WriteStatusLine(screen::Kit& kit, std::string_view session_name) {
  std::string line = std::string(" Обрабaтываемая сессия :"_cp) + std::string(session_name);
  // Pads or cuts the line to the screen width, so the rest of a longer name written earlier
  // disappears. In CP866 a character is one byte, which makes the length in bytes the number of
  // columns.
  line.resize(static_cast<std::size_t>(kit.screen.columns()), ' ');
  kit.screen.FastWrite(1, 23, line, screen::MakeAttr(kLightBlue, kWhite));
}

// When the list is empty or is left without Enter, the selection, the status line and output_title
// remain unchanged.
bool SelectSession(screen::Kit& kit, const CongressSetup& setup, SessionSelection& selection, screen::Colour background,
                   screen::Colour foreground, std::string& output_title) {
  std::vector<std::string> rows = BuildSessionList(setup.counts);
  if (rows.empty()) {
    screen::MessageBox(kit, 12, "Не заданы параметры конгресса !"_cp, 0);
    return false;
  }
  const int count = static_cast<int>(rows.size());
  kit.screen.FastWrite(22, 12, "    Введите обрабатываемую сессию    "_cp, screen::MakeAttr(background, foreground));
  // The window is drawn here and the list runs inside it unframed: the
  // kit's list frame has fixed corners, and on light blue the top corners
  // are joints so that the window hangs from the title line.
  const int right = 60, bottom = 14 + count;
  const std::uint8_t attr = screen::MakeAttr(background, foreground);
  // Light blue is a bright colour, and a text-mode background can show it only when the top
  // attribute bit means brightness and not blinking.
  screen::SetBrightBackgrounds(kit, true);
  // DrawFrame takes no attribute of its own, so the current one is switched for the frame and then
  // given back to the caller.
  const std::uint8_t caller_attr = kit.screen.text_attr();
  kit.screen.SetTextAttr(attr);
  screen::DrawFrame(kit, 21, 13, right, bottom, screen::FrameStyle::kDouble);
  kit.screen.SetTextAttr(caller_attr);
  if (background == kLightBlue) {
    kit.screen.Put(21, 13, {0xCC, attr});     // ╠
    kit.screen.Put(right, 13, {0xB9, attr});  // ╣
  }
  screen::PickList list;
  list.left = 22;
  list.top = 14;
  list.right = right - 1;
  // The list fills the inside of the frame, one row per session: four sessions put the frame on
  // rows 13 to 18 and the list on 14 to 17.
  list.bottom = bottom - 1;
  list.framed = false;
  list.colours.text = attr;
  list.colours.bar = screen::MakeAttr(kBlack, kYellow);
  // The last session counts from 1 and the list from 0, so last 3 of 4 starts on index 2. A number
  // beyond the present list, possible after the counts were reduced, starts on the first row.
  int initial = selection.last >= 1 && selection.last <= count ? selection.last - 1 : 0;
  screen::PickResult result = screen::Pick(kit, list, rows, initial);
  if (result.key != screen::keys::Enter || result.index < 0) return false;
  // PickSession returns false when the row is already the selected session, and a title made for
  // that session is then kept.
  if (PickSession(selection, rows, result.index + 1)) output_title.clear();
  WriteStatusLine(kit, selection.name);
  return true;
}

namespace {

// Rounds x boards per round of the session's file; 0 for a session not set
// up (no file, an empty one) or a file that is no session file.
int BoardsOfSessionFile(const std::filesystem::path& dir, int session) {
  auto found = archive::FindFile(dir, "boards." + SessionNumberText(session));
  if (!found) return 0;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(*found, error);
  if (error) return 0;
  const std::vector<std::uint8_t> header = archive::ReadFileStart(*found, kTravellerRecordSize);
  // The first record and the full file size are judged together before anything is decoded, so the
  // header fields are used only from a file found ready.
  if (CheckSessionFile(header, size).status != SessionFileStatus::kReady) return 0;
  return DecodeHeader(header).boards_played;
}

}  // namespace

int ProposedCongressBoards(const std::filesystem::path& dir, std::span<const bool> marked, int current) {
  std::vector<int> boards;
  for (std::size_t s = 1; s <= marked.size(); ++s)
    boards.push_back(marked[s - 1] ? BoardsOfSessionFile(dir, static_cast<int>(s)) : 0);
  // The boards stand at the same index as their marks, with 0 for a session unmarked or not set
  // up. With 16 and 30 marked the proposal is 46; when no marked session has boards, the current
  // number stays.
  return BoardsOfMarkedSessions(marked, boards).value_or(current);
}

long double SessionWeight(screen::Kit& kit, const std::filesystem::path& dir, const CongressSetup& setup, int session,
                          int work_mode) {
  auto stored = ReadSessionWeight(dir, session);
  // In the two work modes named here even a valid stored weight is offered for editing; in others
  // it is returned without a question.
  if (stored && work_mode != 27 && work_mode != 28) return *stored;
  double weight = stored ? static_cast<double>(*stored) : 1.0;
  std::vector<std::string> rows = BuildSessionList(setup.counts);
  // A session outside the list gets an empty name, which avoids indexing past the rows.
  std::string name = session >= 1 && session <= static_cast<int>(rows.size())
                         ? SessionDisplayName(rows[static_cast<std::size_t>(session - 1)])
                         : std::string();
  {
    const screen::ScreenLayer layer(kit);
    screen::OpenWindow(kit, 1, 19, 80, 21, screen::DoubleFrame(kRed, kWhite, kYellow));
    std::string prompt = name + std::string(". Введите весовой коэффициент "_cp);
    // The key that ends the field is not looked at, so leaving it unchanged accepts the value
    // shown: the stored weight, or 1 when there was none.
    screen::EditReal(kit, screen::Field{2, 20, prompt, 8}, weight, 5, 0, static_cast<double>(kMaxSessionWeight));
  }
  // Written even when unchanged, which replaces a missing or damaged file, so that later calls can
  // read the weight without asking.
  WriteSessionWeight(dir, session, weight);
  return weight;
}

}  // namespace scorer
