/*
 * Runs the registry from start-up to exit on one Kit and one ProgramState. RunRegistry opens the
 * files, draws the title screen and builds the menu, then MainLoop takes a code from the menu and
 * hands it to the ActionTable until Esc or the exit item, and EndOfRun clears up. The actions
 * share the state through the Shell's ScreenContext, so an archive created by one is there for the
 * next. The files must be open before the loop starts, since the wrappers around many actions
 * decide from the loaded state whether the action may run.
 */
#include "registry/shell/shell.h"

#include "common/archive/cp866.h"
#include "common/archive/empty_player_archive.h"
#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/player_archive.h"
#include "common/archive/typed_file.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"
#include "registry/screens/browser/browser_screens.h"
#include "registry/screens/classification/classification_screens.h"
#include "registry/screens/nationalbase/city_screens.h"
#include "registry/screens/nationalbase/national_screens.h"
#include "registry/screens/players/card_screen.h"
#include "registry/screens/players/index_screens.h"
#include "registry/screens/players/list_screens.h"
#include "registry/screens/players/pair_screens.h"
#include "registry/shell/menu_tree.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;

namespace {

constexpr std::string_view kDescriptionFile = "readme.012";

// --- start-up -------------------------------------------------------------

// The player files, the pair archive and the city directory; false when the
// program has to stop.
bool OpenFiles(screen::Kit& kit, ProgramState& state) {
  // A missing player archive need not stop the program: player_archive is then false, and
  // ArchiveOrOffer deals with it when an item needs the players. When stop is set, the messages
  // have already been shown and the state is left as it was.
  archive::PlayerFiles files = archive::OpenPlayerFiles(state.dir);
  for (const std::string& message : files.messages) ShowMessage(kit, 12, message);
  if (files.stop) {
    if (kit.sound_on) screen::FailureSignal(kit.speaker);
    return false;
  }
  state.player_archive = files.archive;
  state.players = files.players;
  state.index_count = files.index_count;
  // A directory that cannot be written gets neither file: the lists are
  // still viewed and printed.
  const bool writable = archive::DirectoryWritable(state.dir);
  std::optional<std::filesystem::path> pairs = archive::FindFile(state.dir, archive::kPairArchiveFile);
  // The size is asked only when the file was found. A file shorter than one record, an empty one
  // for example, is treated like a missing one and gets record 0.
  if (writable && (!pairs || std::filesystem::file_size(*pairs) < archive::kPairRecordSize)) {
    archive::PairRecord header;  // a pair archive of its initialised record 0
    archive::WritePairRecord(state.dir, 0, header, true);
  }
  // Made only when absent, so an existing index keeps its contents.
  if (writable && !archive::FindFile(state.dir, archive::kPairAlphaIndexFile))
    archive::RewriteFile(state.dir / std::string(archive::kPairAlphaIndexFile), std::vector<std::uint8_t>{});
  state.cities = archive::LoadCityDirectory(state.dir);
  return true;
}

void ShowTitleScreen(screen::Kit& kit) {
  screen::SetBrightBackgrounds(kit, true);
  screen::ClearScreenWith(kit, kLightBlue, kWhite);
  const std::uint8_t text = screen::MakeAttr(kLightBlue, kWhite);
  // Byte B0 is the light shade character in CP866. Rows 2 to 24 leave row 1 to the menu bar and
  // row 25 to the help line.
  for (int row = 2; row <= 24; ++row) Put(kit, 1, row, std::string(80, '\xB0'), text);
  // Clears the shading where the box goes: 36 columns from 23 end at 58, the right edge of the
  // frame below, with 22 columns left on either side. That puts the box in the middle of the 80
  // columns, where WriteCentred places its lines.
  for (int row = 10; row <= 16; ++row) Put(kit, 23, row, std::string(36, ' '), text);
  screen::SetColours(kit, kLightBlue, kWhite);
  screen::DrawFrame(kit, 23, 10, 58, 16, screen::FrameStyle::kDouble);
  screen::WriteCentred(kit, 11, archive::ToCp866(kRegistryTitleUtf8), text);
  screen::WriteCentred(kit, 12, std::string("Версия "_cp) + std::string(kRegistryVersion), text);
  screen::WriteCentred(kit, 13, "Регистрационные карточки,"_cp, text);
  screen::WriteCentred(kit, 14, "взносы и рейтинг игроков"_cp, text);
  screen::WriteCentred(kit, 15, "Выберите режим работы"_cp, screen::MakeAttr(kLightBlue, kYellow));
}

std::unique_ptr<screen::PullDownMenu> BuildMenu(const screen::Kit& kit, const ProgramState& state) {
  auto menu = std::make_unique<screen::PullDownMenu>(RegistryMenuTree());
  menu->SetDelay(state.menu_delay);
  menu->SetSound(kit.sound_on);
  return menu;
}

// --- actions --------------------------------------------------------------

// Without kvam.arx the keeper is told so and may have an empty archive
// made, to which the card adds the first player. True when there is an
// archive now.
bool ArchiveOrOffer(ScreenContext& ctx) {
  ProgramState& s = ctx.state;
  if (s.player_archive) return true;
  screen::Kit& kit = ctx.kit;
  const std::string_view question = "Создать пустой архив игроков ? "_cp;
  // The question lives in its own layer, and InLayer passes the answer out.
  const bool yes = screen::InLayer(kit, [&] {
    OpenStyledWindow(kit, {10, 11, 71, 15}, screen::kMessageWindow);
    kit.screen.GotoXY(2, 1);
    kit.screen.Write(archive::MissingFileMessage(archive::kPlayerArchiveFile));
    kit.screen.GotoXY(2, 3);
    return screen::AskYesNo(kit, question, 'Y');
  });
  if (!yes) return false;
  archive::WriteEmptyPlayerArchive(s.dir);
  // Opened again so that the flag and both counts come from the file just written; the result is
  // still false if it could not be opened.
  archive::PlayerFiles files = archive::OpenPlayerFiles(s.dir);
  s.player_archive = files.archive;
  s.players = files.players;
  s.index_count = files.index_count;
  return s.player_archive;
}

// An item that lists or walks the players says so when there is none.
bool HasPlayers(ScreenContext& ctx) {
  if (ctx.state.players > 0) return true;
  ShowMessage(ctx.kit, 12, " В архиве игроков нет ни одного игрока. Игроки вводятся в пункте \"Коррекция\" !"_cp);
  return false;
}

void ToggleSound(Shell& shell) {
  screen::Kit& kit = shell.ctx.kit;
  kit.sound_on = !kit.sound_on;
  screen::MessageBox(kit, 11, SoundMessage(kit.sound_on), 200);
  shell.menu->SetSound(kit.sound_on);
}

// Runs the action only when there is an archive (after the offer to make
// an empty one) and, unless it is the card, a player in it.
MenuAction WithPlayers(std::function<void(ScreenContext&)> action, bool card = false) {
  // The order matters: ArchiveOrOffer may reload the player count that HasPlayers then tests.
  // After an empty archive has just been made, a list item reports that there are no players,
  // while the card goes on.
  return [action = std::move(action), card](Shell& shell, int) {
    if (ArchiveOrOffer(shell.ctx) && (card || HasPlayers(shell.ctx))) action(shell.ctx);
  };
}

// Runs the action only when there is an archive, else says it is missing.
MenuAction WithArchive(std::function<void(ScreenContext&)> action) {
  return [action = std::move(action)](Shell& shell, int) {
    if (shell.ctx.state.player_archive) return action(shell.ctx);
    ShowMessage(shell.ctx.kit, 12, archive::MissingFileMessage(archive::kPlayerArchiveFile));
  };
}

// --- the loop -------------------------------------------------------------

bool ClosesALevel(int c) { return (c >= code::kNewBase && c <= code::kCityDirectory) || c == code::kPairInit; }

void MainLoop(Shell& shell, const ActionTable& actions) {
  screen::Kit& kit = shell.ctx.kit;
  for (;;) {
    screen::SetBrightBackgrounds(kit, true);
    // Set on every turn, so a change of kit.sound_on made inside an action reaches the menu as
    // well.
    shell.menu->SetSound(kit.sound_on);
    screen::MenuChoice choice = shell.menu->Run(kit);
    if (choice.key == screen::keys::Esc) break;
    {
      // The action's screens go when it ends, whatever they drew.
      const screen::ScreenLayer layer(kit);
      // An action that meets a file it may not write stops with the message;
      // every write is whole, so nothing is left half-written.
      try {
        actions.Run(shell, choice.code);
      } catch (const archive::WriteProtected& refused) {
        ShowMessage(kit, 13, refused.Cp866Message());
      }
    }
    // An action may leave a smaller window active; the menu needs the whole screen again.
    kit.screen.SetWholeScreenWindow();
    // Applies to codes 31 to 37 and 41. After other items, such as the card with code 4, the
    // submenu stays open for the next choice.
    if (ClosesALevel(choice.code)) shell.menu->CloseLevel(kit);
    if (choice.code == code::kExit) break;
  }
}

void EndOfRun(Shell& shell) {
  screen::Kit& kit = shell.ctx.kit;
  shell.menu->Erase(kit);
  screen::ClearScreen(kit, kBlack);
  kit.Flush();
  // In a directory that cannot be written the city index stays.
  std::error_code ec;
  std::optional<std::filesystem::path> index = archive::FindFile(shell.ctx.state.dir, archive::kCityIndexFile);
  // The error code overload keeps a failed removal from throwing at the end of the run; the result
  // is ignored.
  if (index && archive::DirectoryWritable(shell.ctx.state.dir)) std::filesystem::remove(*index, ec);
}

}  // namespace

std::string SoundMessage(bool on) {
  // Only the prefix differs: "в" or "вы" before "ключены" gives "включены" or "выключены".
  return std::string("Звуковые эффекты "_cp) + std::string(on ? "в"_cp : "вы"_cp) + std::string("ключены"_cp);
}

std::string_view NotBuiltMessage() { return " Этот режим появится в следующей версии программы !"_cp; }

// Items that need players go through WithPlayers, which can offer a new archive; those under
// WithArchive only report a missing one. The exit code has no entry, because MainLoop ends on it
// by itself.
ActionTable StandardActions() {
  ActionTable t;
  t.Set(code::kPairEdit, [](Shell& s, int) { EditPairArchive(s.ctx); });
  t.Set(code::kPairUpdate, [](Shell& s, int) { UpdatePairArchive(s.ctx); });
  t.Set(code::kPairPrint, [](Shell& s, int) { ParticipantListScreen(s.ctx); });
  t.Set(code::kPairSort, [](Shell& s, int) { DispersalScreen(s.ctx); });
  t.Set(code::kPairInit, [](Shell& s, int) { ClearPairSessions(s.ctx); });
  t.Set(code::kClassSort, [](Shell& s, int) { Classify(s.ctx, ClassifyMode::kFull); });
  t.Set(code::kClassUpdate, [](Shell& s, int) { Classify(s.ctx, ClassifyMode::kUpdate); });
  t.Set(code::kClassView, [](Shell& s, int) { ViewClassification(s.ctx); });
  t.Set(code::kNewBase, [](Shell& s, int) { ImportNationalBase(s.ctx, false); });
  t.Set(code::kBaseToText, [](Shell& s, int) { ImportNationalBase(s.ctx, true); });
  t.Set(code::kAllSlices, WithArchive(MakeAllCitySlices));
  t.Set(code::kCard, WithPlayers(RegistrationCard, true));
  t.Set(code::kAlphaList, WithPlayers(AlphabeticalListScreen));
  t.Set(code::kYearEnd, WithPlayers(YearEndScreen));
  t.Set(code::kIndexRebuild, WithPlayers([](ScreenContext& ctx) { RebuildIndexWithProgress(ctx, true); }));
  t.Set(code::kCities, [](Shell& s, int) { ChooseCityFromMenu(s.ctx); });
  t.Set(code::kDescription, [](Shell& s, int) { BrowseFile(s.ctx, std::string(kDescriptionFile)); });
  t.Set(code::kSound, [](Shell& s, int) { ToggleSound(s); });
  t.Set(code::kCitySlice, [](Shell& s, int) { CitySliceItem(s.ctx); });
  t.Set(code::kCityDirectory, [](Shell& s, int) { CityDirectoryEditor(s.ctx); });
  // One body serves three codes. Each lambda keeps its own copy of c, which it needs because the
  // loop variable is gone when the item is chosen.
  for (int c : {code::kClearFees, code::kStatusFromFees, code::kClearRatings})
    t.Set(c, [c](Shell& s, int) {
      if (s.ctx.state.player_archive) FeeYearOperationsScreen(s.ctx, c);
      else ShowMessage(s.ctx.kit, 12, archive::MissingFileMessage(archive::kPlayerArchiveFile));
    });
  t.Set(code::kFeeList, WithArchive(FeeListScreen));
  return t;
}

std::unique_ptr<PrinterPort> InstalledPrinter(const std::filesystem::path& dir) {
  return std::make_unique<DestinationPrinter>(dir);
}

int RunRegistry(screen::Kit& kit, ProgramState& state, PrinterPort& printer, const ActionTable& actions) {
  screen::SetBrightBackgrounds(kit, true);
  if (!OpenFiles(kit, state)) {
    screen::ClearScreen(kit, kBlack);
    kit.Flush();
    return kMissingCityDirectoryExit;
  }
  ShowTitleScreen(kit);
  if (!archive::DirectoryWritable(state.dir))
    ShowMessage(kit, 13, archive::ToCp866(archive::ReadOnlyDirectoryMessage(state.dir.string())));
  // Code 0 is the whole country, so each run starts without a city filter.
  state.chosen_city = 0;
  ScreenContext ctx{kit, state, printer};
  // The Shell holds a reference to ctx, so ctx is declared first and outlives it.
  Shell shell{ctx, BuildMenu(kit, state)};
  MainLoop(shell, actions);
  EndOfRun(shell);
  return 0;
}

}  // namespace registry
