/*
 * Runs the menu items that work on the national base: one reads the DBF file and turns it into a
 * new player archive or a text file, the others cut slices of single cities. The import puts all
 * its questions before the reading and writes only after a reading without error. The slice items
 * share one function that shows progress and listens for Esc; its result tells the loop over the
 * cities whether to go on.
 */
#include "registry/screens/nationalbase/national_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/kit.h"
#include "registry/nationalbase/national_base.h"
#include "registry/screens/nationalbase/city_screens.h"

namespace registry {

using namespace archive::literals;
using enum screen::Colour;
namespace keys = screen::keys;

namespace {

constexpr int kProgressRow = 22;
constexpr int kAllCitiesRow = 12;
constexpr int kQuestionSlot = 4;

// The window is opened over a saved screen and taken away again, so questions can follow one
// another without leaving traces.
bool Ask(ScreenContext& ctx, std::string_view question, char offered) {
  screen::Kit& kit = ctx.kit;
  screen::PushScreen(kit, kQuestionSlot);
  OpenStyledWindow(kit, QuestionRect(question), screen::kMessageWindow);
  kit.screen.GotoXY(2, 1);
  const bool yes = screen::AskYesNo(kit, question, offered);
  screen::PopScreen(kit, kQuestionSlot);
  return yes;
}

// KeyWaiting is tested first, so an Esc still held in last_key from earlier does not count while
// no key is waiting.
bool EscPressed(screen::Kit& kit) { return screen::KeyWaiting(kit) && kit.last_key == keys::Esc; }

// Builds all records in memory, then writes the archive file in one go and brings the program
// state into line with it.
void CreateArchive(ScreenContext& ctx, const std::vector<NationalPlayer>& base, bool write_national) {
  ProgramState& state = ctx.state;
  std::vector<archive::PlayerRecordBytes> records =
      NewArchiveRecords(base, HomeCityKey(state.dir, state.cities), write_national);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * archive::kPlayerRecordSize);
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  archive::RewriteFile(archive::ResolveFile(state.dir, archive::kPlayerArchiveFile), bytes);
  // A directory without an archive had no index either: it gets its dummy
  // record 0 for the rebuild that is to follow.
  if (!archive::FindFile(state.dir, archive::kPlayerIndexFile))
    archive::RewriteFile(state.dir / std::string(archive::kPlayerIndexFile),
                         archive::EncodeAlphaIndexRecord(archive::AlphaIndexRecord{}));
  state.player_archive = true;
  // One record stands for no player, so it is not counted: 501 records make 500 players.
  state.players = static_cast<int>(records.size()) - 1;
}

}  // namespace

void ImportNationalBase(ScreenContext& ctx, bool to_text) {
  screen::Kit& kit = ctx.kit;
  ProgramState& state = ctx.state;
  std::optional<std::filesystem::path> dbf = archive::FindFile(state.dir, kNationalBaseFile);
  if (!dbf) {
    ShowMessage(kit, 12, std::string("В каталоге отсутствует файл "_cp) + std::string(kNationalBaseFile) + " !");
    return;
  }
  bool write_national = false;
  if (!to_text) {
    screen::MessageBox(kit, 15, "Создание справочников нужно только в случаях экстренной необходимости"_cp, 180);
    // Answering no returns before anything is read or written.
    if (!Ask(ctx, "Подтвердите создание "_cp, 'N')) return;
    // Whether the players of the other cities go into the archive too is
    // the keeper's choice, made here each time.
    write_national = Ask(ctx, "Записать в архив игроков других городов ? "_cp, 'N');
  }
  screen::ProgressTitle(kit, kProgressRow, "Вывод в файл kvamnew.txt. Минуточку..."_cp);
  NationalBase base = ReadNationalBase(*dbf);
  // A reading error ends the import here, with the existing archive or text file still untouched.
  if (!base.error.empty()) {
    ShowMessage(kit, 12, base.error);
    return;
  }
  screen::ProgressStep(kit, kProgressRow, static_cast<long>(base.players.size()), 2000);
  if (!to_text) {
    CreateArchive(ctx, base.players, write_national);
    return;
  }
  archive::TextFileWriter writer(archive::ResolveFile(state.dir, kNationalTextFile));
  // The home city's key is worked out from the state's directory and city list, as for the
  // archive.
  for (const auto& line : NationalTextLines(base.players, HomeCityKey(state.dir, state.cities))) writer.Line(line);
  writer.Commit();
}

// The city must be a valid code of the directory, since it indexes the names unchecked. The screen
// is not cleared here; callers do that first.
bool MakeCitySliceScreen(ScreenContext& ctx, int city) {
  screen::Kit& kit = ctx.kit;
  const std::string& name = ctx.state.cities.names[static_cast<std::size_t>(city)];
  Put(kit, 11, 15, std::to_string(city) + " " + name, screen::MakeAttr(kBlack, kWhite));
  screen::ProgressTitle(kit, kProgressRow, "Чтение основной базы. Минуточку..."_cp);
  // Both callbacks hold the kit by reference, which is enough because they are used only during
  // the call below. The first draws a step, the second asks whether to stop.
  SliceProgress progress{.step = [&kit](int done, int total) { screen::ProgressStep(kit, kProgressRow, done, total); },
                         .escape = [&kit] { return EscPressed(kit); }};
  return MakeCitySlice(ctx.state.dir, city, progress).aborted;
}

// Two progress lines run at once: row 12 counts the cities, row 22 the work within the current
// one.
void MakeAllCitySlices(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ClearWhole(kit, kBlack);
  Put(kit, 10, 2, "<ESC> - прерывание обработки"_cp, screen::MakeAttr(kBlack, kYellow));
  screen::ProgressTitle(kit, kAllCitiesRow, "Формирование баз городов. Ждите..."_cp);
  const int count = ctx.state.cities.count;
  for (int city = 1; city <= count; ++city) {
    // Clears what the previous city left on the inner progress row.
    Put(kit, 1, kProgressRow, std::string(80, ' '), screen::MakeAttr(kBlack, kWhite));
    const bool aborted = MakeCitySliceScreen(ctx, city);
    screen::ProgressStep(kit, kAllCitiesRow, city, count);
    // Esc ends the whole run and not just the current city, so the cities after it get no slice in
    // this run.
    if (aborted) break;
  }
}

void CitySliceItem(ScreenContext& ctx) {
  CityChoice choice = PickCity(ctx);
  ClearWhole(ctx.kit, kBlack);
  // Code 0 comes from Esc or an empty row; the screen is cleared but no slice is made.
  if (choice.code != 0) MakeCitySliceScreen(ctx, choice.code);
}

}  // namespace registry
