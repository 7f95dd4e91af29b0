/*
 * Builds the classification lists of the registry and shows them in the text browser.
 * ViewClassification opens a list or has one built from the selection form, while the sort and
 * update modes of Classify also rebuild the stored classification file. The choices live in
 * ctx.state.classification: the form or the rebuild window fills them, and the collecting, sorting
 * and list making then read them. Classify goes from questions to reading, collecting and writing,
 * so an escape from its opening questions or an empty selection ends it before any list is
 * written.
 */
#include "registry/screens/classification/classification_screens.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/sound.h"
#include "registry/screens/browser/browser_screens.h"
#include "registry/screens/common/choose_file.h"
#include "registry/screens/nationalbase/city_screens.h"
#include "registry/screens/players/pick_lists.h"

namespace registry {

using namespace archive::literals;
using enum screen::Colour;
namespace keys = screen::keys;

namespace {

constexpr int kProgressRow = 22;
constexpr std::uint8_t kFormText = screen::MakeAttr(kLightBlue, kWhite);
constexpr std::uint8_t kFormTitle = screen::MakeAttr(kLightBlue, kYellow);
constexpr std::uint8_t kFormValue = screen::MakeAttr(kBlack, kLightGreen);
constexpr screen::WindowStyle kKindWindow = screen::DoubleFrame(kLightBlue, kYellow, kYellow);
constexpr std::string_view kListPattern = "*.lst";

// The values count from 0 in the order of the form's rows. They index kLabels and are added to
// kFirstRow, so a new line has to go into both lists at the same place and kLines has to grow with
// them.
enum class Line { kCity, kNames, kSex, kAgeFrom, kAgeTo, kPlayFrom, kPlayTo, kStatus, kKind };
constexpr int kLines = 9;
constexpr int kFirstRow = 6;
constexpr int kValueColumn = 35;

const std::array<std::string_view, kLines> kLabels = {
    " Выберите город (0 - Россия) "_cp, " Включать имена и отчества ? "_cp, " Выборка по полу (1 - 3)     "_cp,
    " Нижний предел возраста      "_cp, " Верхний предел возраста     "_cp, " Нижний предел стажа игры    "_cp,
    " Верхний предел стажа игры   "_cp, " Статус не ниже чем (0 - 6)  "_cp, " Вид сортировки (1 - 7)      "_cp};

// Gives direct access to the number behind a line, so the form can read and store all of them in
// one way. The names line is a yes or no and has no number: it returns null, and callers must deal
// with that line first.
int* NumberOf(ClassSelection& s, Line line) {
  switch (line) {
    case Line::kCity: return &s.city;
    case Line::kSex: return &s.sex;
    case Line::kAgeFrom: return &s.age_from;
    case Line::kAgeTo: return &s.age_to;
    case Line::kPlayFrom: return &s.years_of_play_from;
    case Line::kPlayTo: return &s.years_of_play_to;
    case Line::kStatus: return &s.status_limit;
    case Line::kKind: return &s.sort_kind;
    case Line::kNames: break;
  }
  return nullptr;
}

// The inclusive range a line accepts. The upper bound for cities follows the number of cities
// loaded, so it is asked for anew each time; the ages and years of play share 0 to 99.
std::pair<int, int> BoundsOf(const ProgramState& state, Line line) {
  switch (line) {
    case Line::kCity: return {0, state.cities.count};
    case Line::kSex: return {1, 3};
    case Line::kStatus: return {0, 6};
    case Line::kKind: return {1, kSortKinds};
    default: return {0, 99};
  }
}

// The text beside the value of a line.
std::string TextOf(const ProgramState& state, Line line, int value) {
  switch (line) {
    // The clamp keeps the index inside the table even when the stored code is out of range: -1,
    // for example, shows the entry of code 0.
    case Line::kCity: return state.cities.names[static_cast<std::size_t>(std::clamp(value, 0, archive::kMaxCityCode))];
    case Line::kSex: return std::string(archive::SexSelectionName(value));
    case Line::kStatus: return std::string(archive::StatusName(value));
    case Line::kKind: return std::string(SortKindName(value));
    default: return {};
  }
}

// The names line must leave here, before the null pointer NumberOf returns for it is read.
std::string TextOf(ProgramState& state, Line line) {
  if (line == Line::kNames) return {};
  return TextOf(state, line, *NumberOf(state.classification, line));
}

void DrawText(screen::Kit& kit, int row, std::string_view text) {
  // Blanks the whole field first, because a shorter text would leave the tail of a longer one
  // standing.
  Put(kit, kValueColumn + 4, row, std::string(40, ' '), kFormText);
  Put(kit, kValueColumn + 4, row, text, kFormText);
}

// The text beside a number being typed follows it; a number outside the
// line's bounds has none.
std::function<void(std::string_view)> TextFollows(ScreenContext& ctx, Line line, int row) {
  // The line and row are copied because the function runs later, during the edit; ctx is held by
  // reference and has to outlive the field.
  return [&ctx, line, row](std::string_view typed) {
    const auto [min, max] = BoundsOf(ctx.state, line);
    const std::optional<long long> v = screen::WholeNumberOf(typed);
    // The number is compared while still a long long and narrowed to int only once it is within
    // bounds, so a long run of digits cannot wrap into a valid code. On the sex line a typed 5 is
    // outside 1 to 3 and clears the text.
    const bool valid = v && *v >= min && *v <= max;
    DrawText(ctx.kit, row, valid ? TextOf(ctx.state, line, static_cast<int>(*v)) : std::string());
  };
}

void DrawForm(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ClearWhole(kit, kLightBlue);
  Put(kit, 10, 2, "Измените параметры. На вопрoсы отвечать Y или N"_cp, kFormTitle);
  Put(kit, 25, 3, "<F10> - конец настройки"_cp, kFormTitle);
  for (int i = 0; i < kLines; ++i) {
    const Line line = static_cast<Line>(i);
    const int row = kFirstRow + i;
    Put(kit, 5, row, kLabels[static_cast<std::size_t>(i)], kFormText);
    ClassSelection& s = ctx.state.classification;
    // The names line is told apart before NumberOf is read through, since it has no number behind
    // it.
    std::string value = line == Line::kNames ? std::string(s.names ? "Y" : "N") : RightAligned(*NumberOf(s, line), 3);
    Put(kit, kValueColumn, row, value, kFormValue);
    DrawText(kit, row, TextOf(ctx.state, line));
  }
  Put(kit, 10, kFirstRow + kLines + 1, "<F2> - выбор города, пола, статуса и типа сортировки"_cp, kFormTitle);
}

// Sizes the window to its texts: three texts of ten characters at row 8 give a frame from column
// 40 to 51 and from row 8 to 12. The texts are in a one-byte code page, so their size is their
// width on the screen. Returns the row counted from 1, or nothing when the list is left.
std::optional<int> PickFromTexts(ScreenContext& ctx, const std::vector<std::string>& texts, int row) {
  std::vector<std::string_view> lines(texts.begin(), texts.end());
  std::size_t width = 0;
  for (const auto& t : texts) width = std::max(width, t.size());
  const screen::ListChoice list{.left = 40,
                                .top = row,
                                .right = 40 + static_cast<int>(width) + 1,
                                .bottom = row + static_cast<int>(texts.size()) + 1,
                                .style = kKindWindow,
                                .highlight = 0x3F};
  return screen::InLayer(ctx.kit, [&] { return screen::ChooseFromList(ctx.kit, list, lines); });
}

// F2 on a line with a pick list.
void PickFor(ScreenContext& ctx, Line line) {
  // Each branch stores a value only when something was chosen, so leaving a pick list keeps the
  // old one. Lines without a pick list fall through and nothing happens.
  ClassSelection& s = ctx.state.classification;
  if (line == Line::kCity) {
    CityChoice choice = PickCity(ctx);
    if (!choice.escaped) s.city = choice.code;
  } else if (line == Line::kSex) {
    std::vector<std::string> texts = {std::string("Мужчины   "_cp), std::string("Женщины   "_cp),
                                      std::string("Все игроки"_cp)};
    // The rows count from 1 in the order of the codes, so the row is the code: the third, "Все
    // игроки", stores 3.
    if (auto row = PickFromTexts(ctx, texts, 8)) s.sex = *row;
  } else if (line == Line::kStatus) {
    if (auto status = PickStatus(ctx)) s.status_limit = *status;
  } else if (line == Line::kKind) {
    std::vector<std::string> texts;
    // Listed from kind 1 upwards without gaps, which lets the chosen row serve directly as the
    // sort kind.
    for (int k = 1; k <= kSortKinds; ++k) texts.emplace_back(SortKindName(k));
    if (auto row = PickFromTexts(ctx, texts, 6)) s.sort_kind = *row;
  }
}

// The small window of the sort and the update: the kind of the rebuild.
std::optional<int> ChooseRebuildKind(ScreenContext& ctx) {
  const std::array<std::string_view, 5> rows = {
      " Классификация по разряду"_cp, " Классификация по мастерским баллам"_cp, " Классификация по рейтингу"_cp,
      " Классификация по баллам за год"_cp, " Классификация по баллам за учетный период"_cp};
  const screen::ListChoice list{
      .left = 17, .top = 9, .right = 17 + 44, .bottom = 9 + 6, .style = kKindWindow, .highlight = 0x3F};
  const std::optional<int> row = screen::InLayer(ctx.kit, [&] { return screen::ChooseFromList(ctx.kit, list, rows); });
  if (!row) return std::nullopt;
  // The window offers five kinds only, so a row here is not the sort kind itself and has to be
  // translated.
  return SortKindOfRow(*row);
}

PlayersByNumber ReadPlayers(const std::filesystem::path& dir) {
  PlayersByNumber players;
  if (std::optional<archive::PlayerArchive> archive = archive::PlayerArchive::Open(dir)) {
    for (const auto& bytes : archive->ReadAll()) players.push_back(archive::DecodePlayerRecord(bytes));
  }
  // Without an archive, or with an empty one, the result still holds one blank record with number
  // 0, so the callers never get an empty table.
  if (players.empty()) players.push_back(archive::NewPlayer(0));
  return players;
}

// The records of the classification file, or nothing when it had to be
// created (it is then created empty).
std::optional<std::vector<archive::ClassRecord>> ReadClassFile(const std::filesystem::path& dir, int kind) {
  // Nothing returned and an empty vector are different answers: the first means there was no file,
  // the second a file without records. CollectClassification is given that difference.
  std::string_view name = ClassificationFile(kind);
  if (std::optional<std::filesystem::path> path = archive::FindFile(dir, name))
    return DecodeClassFile(archive::ReadWholeFile(*path));
  archive::RewriteFile(dir / std::string(name), std::vector<std::uint8_t>{});
  return std::nullopt;
}

void WriteList(ScreenContext& ctx, const std::filesystem::path& path, const std::vector<std::string>& lines) {
  screen::ProgressTitle(ctx.kit, kProgressRow, "  Формирование классификации. Минуточку..."_cp);
  archive::TextFileWriter writer(path);
  for (const auto& line : lines) writer.Line(line);
  writer.Commit();
}

// The warning of the full sort, with the sound effects on while it shows,
// and its question.
bool ConfirmFullSort(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  // The keeper's own sound setting is put back right after the message, so the forced sound lasts
  // for this warning only.
  const bool sound = kit.sound_on;
  kit.sound_on = true;
  ShowMessage(kit, 12, "Сортировка нужна только при начальном создании баз !"_cp);
  kit.sound_on = sound;
  const screen::ScreenLayer layer(kit);
  OpenStyledWindow(kit, QuestionRect("Подтвердите полную сортировку "_cp), screen::kMessageWindow);
  kit.screen.GotoXY(2, 1);
  // The answer offered is no, so a hasty Enter does not start the full sort.
  const bool yes = screen::AskYesNo(kit, "Подтвердите полную сортировку "_cp, 'N');
  return yes;
}

}  // namespace

// Edits one line at a time and redraws the whole form before each, so a value picked or typed
// shows at once. Every line left with a key other than Esc goes straight into the shared
// selection; Esc returns false but does not undo the lines changed before it. F10 returns true
// from whichever line it is pressed on.
bool ClassificationForm(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ClassSelection& s = ctx.state.classification;
  static constexpr screen::Key kExits[] = {keys::Enter, keys::Down, keys::Up,  keys::PgUp,
                                           keys::PgDn,  keys::Esc,  keys::F10, keys::F2};
  int i = 0;
  for (;;) {
    DrawForm(ctx);
    const Line line = static_cast<Line>(i);
    screen::Field f = FieldAt(kValueColumn, kFirstRow + i, {}, line == Line::kNames ? 1 : 3, kExits, kFormValue);
    screen::EditResult r;
    if (line == Line::kNames) {
      r = screen::EditYesNo(kit, f, s.names);
    } else {
      auto [min, max] = BoundsOf(ctx.state, line);
      // A stored value may lie outside today's bounds, for example a city code above the present
      // number of cities, so it is brought into range before the edit starts.
      int value = std::clamp(*NumberOf(s, line), min, max);
      f.on_change = TextFollows(ctx, line, kFirstRow + i);
      r = screen::EditInt(kit, f, value, min, max);
      // Stored before the key is looked at, so a value chosen through F2 afterwards replaces the
      // typed one.
      if (r.key != keys::Esc) *NumberOf(s, line) = value;
    }
    if (r.key == keys::Esc) return false;
    if (r.key == keys::F10) return true;
    // F2 leaves i alone, so the same line is edited again with the picked value. Up stops at the
    // first line, whereas Enter and Down go round: from the last line, 8, they reach (8 + 1) % 9 =
    // 0.
    if (r.key == keys::F2) PickFor(ctx, line);
    else if (r.key == keys::Up) i = std::max(0, i - 1);
    else if (r.key == keys::PgUp) i = 0;
    else if (r.key == keys::PgDn) i = kLines - 1;
    else i = (i + 1) % kLines;
  }
}

// The file a sort writes its list to: a list that is there already is
// written over only when the keeper says so.
std::string ChooseNewList(ScreenContext& ctx) {
  // Goes round again after a no, so the keeper can name another file. An empty name means the
  // choice was given up and is returned as it is.
  for (;;) {
    bool existing = false;
    std::string name = ChooseFile(ctx.kit, ctx.state.dir, kListPattern, existing);
    if (name.empty() || !existing) return name;
    const std::string question = std::string("Файл "_cp) + name + std::string(" уже есть. Записать поверх "_cp);
    const bool yes = screen::InLayer(ctx.kit, [&] {
      OpenStyledWindow(ctx.kit, QuestionRect(question), screen::kMessageWindow);
      ctx.kit.screen.GotoXY(2, 1);
      return screen::AskYesNo(ctx.kit, question, 'N');
    });
    if (yes) return name;
  }
}

// Runs one classification in the given mode. The view takes its settings from the form and writes
// to list_path; the other modes take only a sort kind, save the rebuilt classification file and
// ask for the list's name themselves. Returns kEscaped when a question was left, kEmpty when no
// record was selected and kWritten once the list is on disk.
ClassifyOutcome Classify(ScreenContext& ctx, ClassifyMode mode, const std::filesystem::path& list_path) {
  screen::Kit& kit = ctx.kit;
  ProgramState& state = ctx.state;
  ClassSelection& s = state.classification;
  if (mode == ClassifyMode::kFull && !ConfirmFullSort(ctx)) return ClassifyOutcome::kEscaped;
  if (mode == ClassifyMode::kView) {
    if (!ClassificationForm(ctx)) return ClassifyOutcome::kEscaped;
  } else {
    std::optional<int> kind = ChooseRebuildKind(ctx);
    if (!kind) return ClassifyOutcome::kEscaped;
    s.sort_kind = *kind;
  }
  if (s.sort_kind == 5) {
    const screen::ScreenLayer layer(kit);
    OpenStyledWindow(kit, QuestionRect("Включать разбивку по 10 турнирам "_cp), screen::kMessageWindow);
    kit.screen.GotoXY(2, 1);
    // The previous answer is offered as the default, and it stays in the selection for the next
    // run.
    s.ten_tournaments = screen::AskYesNo(kit, "Включать разбивку по 10 турнирам "_cp, s.ten_tournaments ? 'Y' : 'N');
  }
  ClearWhole(kit, kBlack);
  screen::ProgressTitle(kit, kProgressRow, archive::ReadingNote());
  // Read only now, because the sort kind just chosen decides which classification file it is.
  std::optional<std::vector<archive::ClassRecord>> file = ReadClassFile(state.dir, s.sort_kind);
  const PlayersByNumber players = ReadPlayers(state.dir);
  screen::ProgressStep(kit, kProgressRow, 1, 1);
  std::vector<archive::ClassRecord> table = CollectClassification(mode, s, state.today, players, file);
  // Leaves before anything is sorted or written, so the records already in the classification file
  // and an existing list stay untouched.
  if (table.empty()) {
    ShowMessage(kit, 12, EmptySelectionMessage());
    return ClassifyOutcome::kEmpty;
  }
  std::filesystem::path path = list_path;
  if (mode != ClassifyMode::kView) {
    Put(kit, 1, 25, std::string("Сортировка "_cp) + std::string(SortingKeyName(s.sort_kind)),
        screen::MakeAttr(kBlack, kWhite));
    SortClassification(table, s.sort_kind);
    if (kit.sound_on) screen::Arpeggio(kit.speaker);
    screen::ProgressTitle(kit, kProgressRow, "Запись на диск обновленных данных. Минуточку..."_cp);
    // The table has to be sorted by now, since its order is what gets stored. This comes before
    // the list is named, so giving up at that question returns kEscaped with the classification
    // file already renewed.
    archive::RewriteFile(archive::ResolveFile(state.dir, ClassificationFile(s.sort_kind)), EncodeClassFile(table));
    std::string name = ChooseNewList(ctx);
    if (name.empty()) return ClassifyOutcome::kEscaped;
    path = archive::ResolveFile(state.dir, name);
  }
  WriteList(ctx, path, ClassificationList(table, s, state.today, players, state.cities));
  // The sort shows the list it wrote, as the view does.
  if (mode != ClassifyMode::kView) state.list_shown_empty = !BrowseFile(ctx, path.filename().string());
  return ClassifyOutcome::kWritten;
}

// Shows a list the keeper names. One that exists is opened as it stands; a new name goes through
// the form first, and leaving the form ends the call.
void ViewClassification(ScreenContext& ctx) {
  ProgramState& state = ctx.state;
  bool existing = false;
  std::string name = ChooseFile(ctx.kit, state.dir, kListPattern, existing);
  if (name.empty()) return;
  const std::filesystem::path path = archive::ResolveFile(state.dir, name);
  if (!existing && Classify(ctx, ClassifyMode::kView, path) == ClassifyOutcome::kEscaped) return;
  for (;;) {
    state.list_shown_empty = !BrowseFile(ctx, name);
    if (!state.list_shown_empty) return;
    archive::RewriteFile(path, std::vector<std::uint8_t>{});  // emptied, and built again
    // A selection without players writes no list, so the emptied file makes BrowseFile return at
    // once and the form comes up again. The loop ends when a list with lines has been shown or the
    // form is left with Esc.
    if (Classify(ctx, ClassifyMode::kView, path) == ClassifyOutcome::kEscaped) return;
  }
}

}  // namespace registry
