/*
 * Brings the national base into the registry, as a text file or as a new player archive, and cuts
 * city slices from the main base. ImportNationalBase finds the file, asks its questions, reads the
 * whole base into memory and only then writes, through CreateArchive or a text writer. The slice
 * screens share MakeCitySliceScreen, which reports whether the user broke off, so that the run
 * over all cities can stop too. The counters in the program state are brought up to date here
 * together with the archive and its index.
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

// The two counters need rows of their own: during the run over all cities the one for the current
// city is drawn on row 22 while the one for the cities stays on row 12.
constexpr int kProgressRow = 22;
constexpr int kAllCitiesRow = 12;

// The window is sized from the same text that is then asked, so a question made longer by a file
// name still gets a window to match, up to the full 80 columns.
bool Ask(ScreenContext& ctx, std::string_view question, char offered) {
  screen::Kit& kit = ctx.kit;
  const screen::ScreenLayer layer(kit);
  OpenStyledWindow(kit, QuestionRect(question), screen::kMessageWindow);
  kit.screen.GotoXY(2, 1);
  const bool yes = screen::AskYesNo(kit, question, offered);
  return yes;
}

// A list of texts in one message, the first few and how many more.
std::string Listed(const std::vector<std::string>& texts, std::string_view separator) {
  constexpr std::size_t kShown = 4;
  std::string out;
  for (std::size_t i = 0; i < texts.size() && i < kShown; ++i) out += (i ? std::string(separator) : "") + texts[i];
  // Six texts show the first four and then a remainder of 2; with four or fewer nothing is added.
  if (texts.size() > kShown) out += std::string(" и еще "_cp) + std::to_string(texts.size() - kShown);
  return out;
}

// What the import could not take as it stood: the number fields that kept
// the value of a new card, the cities of no code.
void ShowImportNotes(screen::Kit& kit, const std::vector<std::string>& unread,
                     const std::vector<std::string>& unmatched) {
  if (!unread.empty())
    ShowMessage(kit, 10, std::string("Не прочитаны (взято значение новой карточки): "_cp) + Listed(unread, "; "));
  if (!unmatched.empty())
    ShowMessage(kit, 10, std::string("Нет в справочнике городов (код 1): "_cp) + Listed(unmatched, ", "));
}

std::string_view TypedQuestion() { return "Подтвердите создание "_cp; }

// The order matters: last_key is looked at only while a key is waiting, so an Esc left over from
// an earlier screen does not break off the work by itself.
bool EscPressed(screen::Kit& kit) { return screen::KeyWaiting(kit) && kit.last_key == keys::Esc; }

std::vector<std::uint8_t> Joined(const std::vector<archive::PlayerRecordBytes>& records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * archive::kPlayerRecordSize);
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// The old archive is kept whole under `backup` before the new one replaces
// it; its home-city players stay in their slots of the new one, and the
// index is built anew from the new archive.
void CreateArchive(ScreenContext& ctx, const std::vector<NationalPlayer>& base, bool write_national,
                   const std::string& backup) {
  screen::Kit& kit = ctx.kit;
  ProgramState& state = ctx.state;
  // The old records are read into memory before anything is written, because the new set is built
  // from them and RewriteAll then replaces them on disk. Without an old archive the list is empty
  // and the new file is made from the base alone.
  std::optional<archive::PlayerArchive> old = archive::PlayerArchive::Open(state.dir);
  const std::vector<archive::PlayerRecordBytes> old_records =
      old ? old->ReadAll() : std::vector<archive::PlayerRecordBytes>{};
  std::vector<archive::PlayerRecordBytes> records =
      NewArchiveRecords(base, HomeCityKey(state.dir, state.cities), write_national, old_records);
  if (old) {
    // The backup has to come before RewriteAll: after it the old contents could no longer be
    // copied from this path.
    archive::RewriteFile(state.dir / backup, archive::ReadWholeFile(old->path()));
    old->RewriteAll(records);
  } else {
    archive::RewriteFile(archive::ResolveFile(state.dir, archive::kPlayerArchiveFile), Joined(records));
  }
  state.player_archive = true;
  // One record of the archive is not counted as a player: 501 records give 500 players.
  state.players = static_cast<int>(records.size()) - 1;
  screen::ProgressTitle(kit, kProgressRow, archive::ReadingNote());
  archive::IndexProgress progress;
  progress.reading = [&kit](std::size_t done, std::size_t total) {
    // Draws only at full hundreds and at the end: with 250 records, 100, 200 and 250 are drawn and
    // 101 is not.
    if (done % 100 == 0 || done == total)
      screen::ProgressStep(kit, kProgressRow, static_cast<long>(done), static_cast<long>(total));
  };
  // Runs after the archive has been written, since the index is made from the file in the
  // directory and not from the records in memory.
  archive::IndexRebuild rebuilt = archive::RebuildIndex(state.dir, true, progress);
  state.index_count = static_cast<int>(rebuilt.entries) + 1;
  state.chosen_city = 0;
  if (rebuilt.too_many) ShowMessage(kit, 12, archive::TooManyPlayersMessage());
  // Counted in the old records, so a first archive reports 0 players kept.
  const int home = HomePlayersOf(old_records);
  std::string done = std::string("Архив игроков создан. Игроков города сохранено: "_cp) + std::to_string(home);
  if (old) done += std::string(". Прежний архив - в файле "_cp) + backup;
  ShowMessage(kit, 12, done);
}

}  // namespace

// Nothing is written until the base has been read without an error, so a missing file, a refused
// question or a failed reading leaves the archive as it was. The text output changes no archive
// and therefore asks nothing.
void ImportNationalBase(ScreenContext& ctx, bool to_text) {
  screen::Kit& kit = ctx.kit;
  ProgramState& state = ctx.state;
  std::optional<std::filesystem::path> dbf = archive::FindFile(state.dir, kNationalBaseFile);
  if (!dbf) {
    ShowMessage(kit, 12, std::string("В каталоге отсутствует файл "_cp) + std::string(kNationalBaseFile) + " !");
    return;
  }
  bool write_national = false;
  // Fixed once, so that the name shown in the question is the one CreateArchive writes to.
  const std::string backup = ArchiveBackupName(state.dir);
  if (!to_text) {
    TypedWarning(kit, 15, "Создание справочников нужно только в случаях экстренной необходимости"_cp, 180);
    std::string question(TypedQuestion());
    if (archive::FindFile(state.dir, archive::kPlayerArchiveFile))
      question = std::string("Прежний архив - в "_cp) + backup + ". " + question;
    // N here ends the import, while N to the next question only keeps the players of other cities
    // out of the archive.
    if (!Ask(ctx, question, 'N')) return;
    // Whether the players of the other cities go into the archive too is
    // the keeper's choice, made here each time.
    write_national = Ask(ctx, "Записать в архив игроков других городов ? "_cp, 'N');
  }
  screen::ProgressTitle(kit, kProgressRow, "Вывод в файл kvamnew.txt. Минуточку..."_cp);
  NationalBase base = ReadNationalBase(*dbf);
  if (!base.error.empty()) {
    ShowMessage(kit, 12, base.error);
    return;
  }
  screen::ProgressStep(kit, kProgressRow, static_cast<long>(base.players.size()), 2000);
  const std::vector<std::string> unread = UnreadFields(base.players);
  if (!to_text) {
    // The codes have to be assigned before the archive is made, because CreateArchive builds its
    // records from these same players. The cities not found are kept for the note at the end.
    const std::vector<std::string> unmatched = AssignCityCodes(base.players, state.cities);
    CreateArchive(ctx, base.players, write_national, backup);
    if (write_national) ShowImportNotes(kit, unread, unmatched);
    return;
  }
  archive::TextFileWriter writer(archive::ResolveFile(state.dir, kNationalTextFile));
  for (const auto& line : NationalTextLines(base.players, HomeCityKey(state.dir, state.cities))) writer.Line(line);
  writer.Commit();
  // City codes are not assigned for the text output, so there are no unmatched cities to report.
  ShowImportNotes(kit, unread, {});
}

// Returns true when the slice was broken off, not when it succeeded. The city must be a valid code
// of the directory, since it indexes the names directly. Both callbacks use the local kit by
// reference and are needed only during the MakeCitySlice call.
bool MakeCitySliceScreen(ScreenContext& ctx, int city) {
  screen::Kit& kit = ctx.kit;
  const std::string& name = ctx.state.cities.names[static_cast<std::size_t>(city)];
  Put(kit, 11, 15, std::to_string(city) + " " + name, screen::MakeAttr(kBlack, kWhite));
  screen::ProgressTitle(kit, kProgressRow, "Чтение основной базы. Минуточку..."_cp);
  SliceProgress progress{.step = [&kit](int done, int total) { screen::ProgressStep(kit, kProgressRow, done, total); },
                         .escape = [&kit] { return EscPressed(kit); }};
  return MakeCitySlice(ctx.state.dir, city, progress).aborted;
}

void MakeAllCitySlices(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ClearWhole(kit, kBlack);
  Put(kit, 10, 2, "<ESC> - прерывание обработки"_cp, screen::MakeAttr(kBlack, kYellow));
  screen::ProgressTitle(kit, kAllCitiesRow, "Формирование баз городов. Ждите..."_cp);
  const int count = ctx.state.cities.count;
  for (int city = 1; city <= count; ++city) {
    // Blanks the row of the previous city's counter, so that none of it shows beside the new one.
    Put(kit, 1, kProgressRow, std::string(80, ' '), screen::MakeAttr(kBlack, kWhite));
    const bool aborted = MakeCitySliceScreen(ctx, city);
    screen::ProgressStep(kit, kAllCitiesRow, city, count);
    // Esc during one city ends the whole run; the cities after it are not started, and those done
    // before are not undone.
    if (aborted) break;
  }
}

void CitySliceItem(ScreenContext& ctx) {
  CityChoice choice = PickCity(ctx);
  ClearWhole(ctx.kit, kBlack);
  // Code 0, from Esc or an empty row, names no single city, so no slice is made.
  if (choice.code != 0) MakeCitySliceScreen(ctx, choice.code);
}

}  // namespace registry
