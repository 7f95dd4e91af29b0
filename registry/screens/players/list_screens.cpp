/*
 * Produces the member lists as text files and shows them in the browser, and runs the fee-year and
 * year-end operations. Both list screens collect the players of one city, format the lines, write
 * them to a file and hand that file to ShowList. The settings form writes its answers straight
 * into the program state, so they carry over from one alphabetical list to the next. The year-end
 * screen asks for confirmation before it touches the archive.
 */
#include "registry/screens/players/list_screens.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/text_file.h"
#include "common/screen/fields.h"
#include "common/screen/sound.h"
#include "registry/players/lists.h"
#include "registry/players/year_walks.h"
#include "registry/screens/browser/browser_screens.h"
#include "registry/screens/common/choose_file.h"
#include "registry/screens/nationalbase/city_screens.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;
namespace keys = screen::keys;

namespace {

constexpr int kProgressRow = 22;
constexpr std::uint8_t kFormText = screen::MakeAttr(kLightBlue, kWhite);
constexpr std::uint8_t kFormTitle = screen::MakeAttr(kLightBlue, kYellow);
constexpr std::uint8_t kFormValue = screen::MakeAttr(kBlack, kLightGreen);
constexpr screen::WindowStyle kModeWindow = screen::DoubleFrame(kCyan, kBlack, kBlack);

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  archive::TextFileWriter writer(path);
  for (const auto& line : lines) writer.Line(line);
  writer.Commit();
}

// The clamp makes a code out of range read an end entry of the table and not memory beyond it.
std::string CityNameOf(const ProgramState& s, int city) {
  return s.cities.names[static_cast<std::size_t>(std::clamp(city, 0, archive::kMaxCityCode))];
}

// The name of the city a code being typed stands for; blanks while the text
// is no code of the directory.
std::string TypedCityName(const ProgramState& s, std::string_view typed) {
  const std::optional<long long> code = screen::WholeNumberOf(typed);
  // Without this test the clamp in CityNameOf would show a name for a code that is too large. The
  // comparison is made in long long, before narrowing, so a very long number cannot wrap round
  // into a valid code.
  if (!code || *code < 0 || *code > s.cities.count) return {};
  return CityNameOf(s, static_cast<int>(*code));
}

// Writes the city name of a typed code over `width` cells as the code is typed.
std::function<void(std::string_view)> CityNameFollows(ScreenContext& ctx, int column, int row, int width,
                                                      std::uint8_t attr) {
  // The context is held by reference and must outlive the field; the other values are copied,
  // since this function has returned by the time anything is typed.
  return [&ctx, column, row, width, attr](std::string_view typed) {
    std::string name = TypedCityName(ctx.state, typed).substr(0, static_cast<std::size_t>(width));
    name.resize(static_cast<std::size_t>(width), ' ');
    Put(ctx.kit, column, row, name, attr);
  };
}

// Shows a list file in the browser; the state remembers whether it was empty.
void ShowList(ScreenContext& ctx, const std::filesystem::path& path) {
  // The flag is read by AlphabeticalListScreen the next time, and an empty list is then made anew.
  ctx.state.list_shown_empty = !BrowseFile(ctx, path.filename().string());
  ClearWhole(ctx.kit, kBlack);
  if (ctx.kit.sound_on) screen::Arpeggio(ctx.kit.speaker);
}

void ShowReading(screen::Kit& kit) {
  ClearWhole(kit, kBlack);
  screen::ProgressTitle(kit, kProgressRow, archive::ReadingNote());
}

// The yes/no questions of the settings form, after the city line.
struct Question {
  std::string_view text;
  // Points to a member of AlphaListColumns, so drawing and editing both reach the setting through
  // the table, and a further question needs just another row.
  bool AlphaListColumns::*column;
};

const Question kQuestions[] = {
    {" Включать имена и отчества ? "_cp, &AlphaListColumns::names},
    {" Включать дату рождения ? "_cp, &AlphaListColumns::birth_date},
    {" Включать разряд ? "_cp, &AlphaListColumns::rank},
    {" Включать мастерские баллы ? "_cp, &AlphaListColumns::master_points},
    {" Включать Призовые баллы ? "_cp, &AlphaListColumns::prize_points},
    {" Включать баллы EBL ? "_cp, &AlphaListColumns::ebl_points},
    {" Включать рейтинг ? "_cp, &AlphaListColumns::rating},
    {" Включать домашний телефон ? "_cp, &AlphaListColumns::home_phone},
    {" Включать рабочий телефон ? "_cp, &AlphaListColumns::work_phone},
    {" Включать адрес ? "_cp, &AlphaListColumns::address},
};
constexpr int kFormLines = 1 + static_cast<int>(std::size(kQuestions));
constexpr int kFormFirstRow = 8;
constexpr int kFormColumn = 10;
constexpr int kAnswerColumn = 45;
constexpr screen::Key kFormExits[] = {keys::Enter, keys::Down, keys::Up,  keys::PgUp,
                                      keys::PgDn,  keys::Esc,  keys::F10, keys::F1};

void DrawForm(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ClearWhole(kit, kLightBlue);
  screen::WriteCentred(kit, 3, "Настройка алфавитного списка"_cp, kFormTitle);
  screen::WriteCentred(kit, 4, "Измените параметры. На вопрoсы отвечать Y или N"_cp, kFormText);
  screen::WriteCentred(kit, 24, "<F10> - конец настройки"_cp, kFormTitle);
  Put(kit, kFormColumn, kFormFirstRow, " Выберите город (0 - Россия) "_cp, kFormText);
  Put(kit, kAnswerColumn + 4, kFormFirstRow, std::string(25, ' '), kFormText);
  Put(kit, kAnswerColumn + 4, kFormFirstRow, CityNameOf(ctx.state, ctx.state.chosen_city), kFormText);
  Put(kit, kAnswerColumn, kFormFirstRow, RightAligned(ctx.state.chosen_city, 3), kFormValue);
  for (int i = 0; i < kFormLines - 1; ++i) {
    const Question& q = kQuestions[i];
    Put(kit, kFormColumn, kFormFirstRow + 1 + i, q.text, kFormText);
    Put(kit, kAnswerColumn, kFormFirstRow + 1 + i, ctx.state.columns.*q.column ? "Y" : "N", kFormValue);
  }
}

screen::Key EditFormLine(ScreenContext& ctx, int line) {
  ProgramState& s = ctx.state;
  const int row = kFormFirstRow + line;
  if (line == 0) {
    int city = s.chosen_city;
    screen::Field field = FieldAt(kAnswerColumn, row, "", 3, kFormExits, kFormValue);
    field.on_change = CityNameFollows(ctx, kAnswerColumn + 4, row, 25, kFormText);
    screen::EditResult r = screen::EditInt(ctx.kit, field, city, 0, s.cities.count);
    // Stored before PickCity runs, so that a city picked there is not overwritten by the typed
    // one.
    s.chosen_city = city;
    if (r.key == keys::F1) PickCity(ctx);
    return r.key;
  }
  // A reference into the settings: the answer takes effect as it is given, with no copying back.
  bool& answer = s.columns.*kQuestions[line - 1].column;
  return screen::EditYesNo(ctx.kit, FieldAt(kAnswerColumn, row, "", 1, kFormExits, kFormValue), answer).key;
}

enum class ModeChoice { kPaidOnly, kAllMembers, kNone };

ModeChoice AskFeeListMode(screen::Kit& kit) {
  const std::string_view lines[] = {" Только уплатившие "_cp, " Все члены КВАМ"_cp};
  const screen::ListChoice list{.left = 29,
                                .top = 12,
                                .right = 29 + 21,
                                .bottom = 15,
                                .style = kModeWindow,
                                .highlight = screen::MakeAttr(kBlue, kYellow),
                                .initial_row = 2};
  // Rows count from 1, and the bar starts on row 2, all members. Closing the list without a choice
  // gives no row, and FeeListScreen then ends without making a list.
  const std::optional<int> row = screen::InLayer(kit, [&] { return screen::ChooseFromList(kit, list, lines); });
  if (!row) return ModeChoice::kNone;
  return *row == 1 ? ModeChoice::kPaidOnly : ModeChoice::kAllMembers;
}

// The city of the fee list; nothing on Esc.
std::optional<int> AskFeeListCity(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ClearWhole(kit, kBlack);
  const std::uint8_t text = screen::MakeAttr(kBlack, kWhite);
  Put(kit, 1, 25, "F2 - выбор города из списка"_cp, text);
  Put(kit, 30, 24, ctx.state.cities.names[1], text);
  constexpr screen::Key exits[] = {keys::Enter, keys::Esc, keys::F2};
  // Agrees with the name of city 1 drawn above, which stands there until typing changes it.
  int city = 1;
  screen::Field field = FieldAt(2, 24, "Введите код города "_cp, 2, exits);
  field.on_change = CityNameFollows(ctx, 30, 24, 20, text);
  screen::EditResult r = screen::EditInt(kit, field, city, 0, ctx.state.cities.count);
  if (r.key == keys::Esc) return std::nullopt;
  // F2 drops the typed code in favour of the chooser's, and Esc in the chooser gives up the whole
  // fee list.
  if (r.key == keys::F2) {
    CityChoice choice = PickCity(ctx);
    if (choice.escaped) return std::nullopt;
    city = choice.code;
  }
  return city;
}

}  // namespace

// There is no copy to discard, so Esc keeps the changes just as F10 does.
void AlphabeticalListSettings(ScreenContext& ctx) {
  DrawForm(ctx);
  for (int line = 0;;) {
    screen::Key k = EditFormLine(ctx, line);
    // Drawn again after each line, since F1 opens the city chooser and may change the city shown
    // on the form.
    DrawForm(ctx);
    if (k == keys::Esc || k == keys::F10) break;
    // Going down wraps round: from the last line, (10 + 1) % 11 returns to the city. Going up
    // stops at the city.
    if (k == keys::Enter || k == keys::Down) line = (line + 1) % kFormLines;
    if (k == keys::Up) line = std::max(line - 1, 0);
    if (k == keys::PgUp) line = 0;
    if (k == keys::PgDn) line = kFormLines - 1;
  }
}

void AlphabeticalListScreen(ScreenContext& ctx) {
  ProgramState& s = ctx.state;
  bool existing = false;
  std::string name = ChooseFile(ctx.kit, s.dir, "*.abc", existing);
  if (name.empty()) return;
  ClearWhole(ctx.kit, kBlack);
  const std::filesystem::path path = s.dir / name;
  // An existing file is shown as it stands, without the settings form or a new reading of the
  // players. The exception is when the last list shown was empty: then the chosen file is written
  // again.
  if (!existing || s.list_shown_empty) {
    AlphabeticalListSettings(ctx);
    ShowReading(ctx.kit);
    std::vector<archive::PlayerRecord> players = PlayersOfSelection(s.dir, s.chosen_city, s.city_index_city);
    WriteLines(path, AlphabeticalList(players, s.cities, s.columns, s.chosen_city));
    screen::ProgressStep(ctx.kit, kProgressRow, 1, 1);
  }
  ShowList(ctx, path);
}

void FeeListScreen(ScreenContext& ctx) {
  ProgramState& s = ctx.state;
  std::optional<int> city = AskFeeListCity(ctx);
  if (!city) return;
  std::vector<archive::PlayerRecord> players = PlayersOfSelection(s.dir, *city, s.city_index_city);
  // The message does not end the screen: the mode is still asked, and a list without players can
  // be written and shown.
  if (players.empty())
    ShowMessage(ctx.kit, 12, std::string(" Список для города "_cp) + CityNameOf(s, *city) + std::string(" пуст"_cp));
  ModeChoice mode = AskFeeListMode(ctx.kit);
  if (mode == ModeChoice::kNone) return;
  ShowReading(ctx.kit);
  FeeList list =
      MakeFeeList(players, CityNameOf(s, *city),
                  mode == ModeChoice::kPaidOnly ? FeeListMode::kPaidOnly : FeeListMode::kAllMembers, s.today);
  const std::filesystem::path path = archive::ResolveFile(s.dir, FeeListFileName(*city));
  WriteLines(path, list.lines);
  ShowList(ctx, path);
}

// The menu code itself selects the operation and is passed on unchanged.
void FeeYearOperationsScreen(ScreenContext& ctx, int code) {
  ClearWhole(ctx.kit, kBlack);
  Put(ctx.kit, 20, kProgressRow, archive::ReadingNote(), screen::MakeAttr(kBlack, kLightGreen));
  FeeYearOperation(ctx.state.dir, code);
}

void YearEndScreen(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  const int year = YearToClose(ctx.state.today.year);
  const std::string closing = std::to_string(year);
  kit.screen.SetWholeScreenWindow();
  kit.screen.GotoXY(1, 23);
  // A year that is already closed takes an extra question. Both must be answered yes, and N is the
  // preset answer each time, so a stray Enter does not start the reorganisation.
  if (ClosedYear(ctx.state.dir) == year) {
    if (!screen::AskYesNo(
            kit, std::string("Архив за "_cp) + closing + std::string(" год уже закрыт. Закрыть еще раз ? "_cp), 'N'))
      return;
    // Wipes the first question, so that the second one is asked on the same row with nothing left
    // behind it.
    kit.screen.GotoXY(1, 23);
    kit.screen.Write(std::string(79, ' '));
    kit.screen.GotoXY(1, 23);
  }
  if (!screen::AskYesNo(
          kit,
          std::string("Закрыть "_cp) + closing + std::string(" год: очки и баллы года станут прошлогодними. OK "_cp),
          'N'))
    return;
  ClearWhole(kit, kBlack);
  screen::ProgressTitle(kit, kProgressRow, "Реорганизация на 1 января. Минуточку..."_cp);
  const int players = YearEndReorganisation(
      ctx.state.dir, year, [&kit](int done, int total) { screen::ProgressStep(kit, kProgressRow, done, total); });
  ShowMessage(
      kit, 12,
      std::string("Год "_cp) + closing + std::string(" закрыт. Игроков в архиве: "_cp) + std::to_string(players));
}

}  // namespace registry
