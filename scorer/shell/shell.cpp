/*
 * Runs the scorer from start-up to exit code. RunScorer loads the pair archive, shows the title,
 * brings in the congress parameters, then builds a Shell for the main loop and the end window. On
 * each pass the menu returns a code, and RunChoice runs the action filed under it and puts the
 * screen back afterwards. The actions share one ProgramState and one kit through the Shell, so a
 * session picked in one item is there for the next. An action cannot replace the menu it was
 * started from; it sets rebuild_menu and the loop does it.
 */
#include "scorer/shell/shell.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/pair_files.h"
#include "common/archive/typed_file.h"
#include "common/pair_screens/progress.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"
#include "scorer/screens/congress/congress_screens.h"
#include "scorer/screens/congress/final_results.h"
#include "scorer/screens/pairs/pair_work.h"
#include "scorer/screens/reports/output_screens.h"
#include "scorer/screens/reports/printer_screens.h"
#include "scorer/shell/viewers.h"
#include "scorer/state/menu_codes.h"
#include "scorer/work/session_work.h"

namespace scorer {

using namespace archive::literals;
using namespace menu_code;
using pairs::AlphaIndexProgress;
using pairs::ReorganiseProgress;

namespace {

using enum screen::Colour;

// Copies an item with all that hangs below it: each submenu entry goes through the same function,
// and an entry without a submenu ends the recursion with an empty list.
screen::MenuItem ToScreenItem(const MenuItem& item) {
  screen::MenuItem out;
  out.name = std::string(item.name);
  out.position = item.position;
  out.code = item.code;
  out.help = std::string(item.help);
  out.select = item.selection;
  out.sub_column = item.submenu_column;
  out.sub_row = item.submenu_row;
  for (const auto& sub : item.submenu) out.items.push_back(ToScreenItem(sub));
  return out;
}

// --- start-up -------------------------------------------------------------

void ShowTitleScreen(screen::Kit& kit) {
  screen::SetBrightBackgrounds(kit, true);
  screen::ClearScreenWith(kit, kLightBlue, kWhite);
  const std::uint8_t shade_attr = screen::MakeAttr(kLightBlue, kLightCyan);
  // The shading goes down first because the blank block and the frame are written over its middle:
  // 40 spaces from column 21 reach column 60, the right edge of the frame.
  for (int row = 2; row <= 24; ++row) kit.screen.FastWrite(1, row, std::string(80, '\xB0'), shade_attr);
  for (int row = 10; row <= 16; ++row) kit.screen.FastWrite(21, row, std::string(40, ' '), shade_attr);
  screen::SetColours(kit, kLightBlue, kLightCyan);
  screen::DrawFrame(kit, 21, 10, 60, 16, screen::FrameStyle::kDouble);
  const std::uint8_t text = screen::MakeAttr(kLightBlue, kLightCyan);
  screen::WriteCentred(kit, 11, std::string(" Работает программа "_cp) + archive::ToCp866(kProgramTitleUtf8), text);
  screen::WriteCentred(kit, 12, std::string("Версия "_cp) + std::string(kProgramVersion), text);
  screen::WriteCentred(kit, 15, "        Выберите режим работы         "_cp, screen::MakeAttr(kLightBlue, kYellow));
}

// The pair archive files and table; false when the program has to stop.
bool LoadPairArchive(screen::Kit& kit, ProgramState& state) {
  state.pair_files = archive::OpenPairFiles(state.dir);
  // The messages are shown before the stop flag is looked at, so the user also sees the one that
  // explains why the program ends.
  for (const auto& message : state.pair_files.messages) screen::MessageBox(kit, 12, message, 10);
  if (state.pair_files.stop) {
    if (state.sound_on()) screen::FailureSignal(kit.speaker);
    return false;
  }
  archive::LoadPairTable(state.dir, state.pairs);
  // The scoring method comes from the archive just loaded, so this has to follow LoadPairTable.
  state.congress.matchpoints = !state.pairs.imps();
  // A fresh archive has no title yet: the installation's default stays.
  if (!state.pairs.title().empty()) state.title() = state.pairs.title();
  kit.screen.FastWrite(1, 3, archive::PairCountNote(state.pairs.count), kit.screen.text_attr());
  screen::Delay(kit, 200);
  // Too many pairs in the file gives a note but not a stop: the function still returns true and
  // the run goes on with the table as loaded.
  if (state.pairs.Overflow()) screen::MessageBox(kit, 12, archive::PairOverflowNote(state.pairs.pairs_in_file), 0);
  return true;
}

CongressParametersContext CongressContext(ProgramState& state) {
  return {state.dir, state.congress, state.title(), state.pairs};
}

// --- actions --------------------------------------------------------------

constexpr int kProgressRow = 22;

// Gathers the parts of the state that the pair screens work on. It is put together for each action
// and dropped when the action ends, so nothing in it has to be kept up to date between menu
// choices.
PairWork PairWorkOf(ProgramState& state) {
  return {state.dir, state.pairs, state.pair_files, state.output, state.pair_screen, state.random};
}

// Shows the lines in a window and asks for Y or N, with N offered, so a plain Enter does not
// confirm. The window must be just as high as its text: rows 19 to 22 hold two lines between the
// borders, rows 18 to 22 hold three.
bool ConfirmInWindow(screen::Kit& kit, int left, int top, int right, int bottom,
                     std::initializer_list<std::string_view> lines) {
  screen::OpenWindow(kit, left, top, right, bottom, screen::kMessageWindow);
  int row = 1;
  for (auto line : lines) {
    kit.screen.GotoXY(1, row++);
    kit.screen.Write(line);
  }
  // The window has no row left: the question follows the last line.
  return screen::AskYesNo(kit, " ", 'N');
}

// Edits a copy of the delay, so Esc leaves the old value in the state. The menu is rebuilt in both
// cases, and the initial item is set so that the new menu opens on this same item rather than at
// its start.
void MenuDelay(Shell& shell) {
  auto& kit = shell.kit;
  screen::OpenWindow(kit, 20, 9, 60, 11, screen::kMessageWindow);
  int delay = shell.state.menu.delay;
  auto result = screen::EditInt(kit, screen::Field{22, 10, "Новое значение задержки "_cp, 3}, delay, 0, kMaxMenuDelay);
  if (result.key != screen::keys::Esc) shell.state.menu.delay = delay;
  shell.state.menu.initial_item = kMenuDelay;
  shell.rebuild_menu = true;
}

void SelectSessionIn(Shell& shell, screen::Colour foreground) {
  auto& s = shell.state;
  SelectSession(shell.kit, s.congress, s.session, kLightBlue, foreground, s.output.edited_title);
}

// Runs the work of one session code. The final results follow only for the four codes named below
// and only when the work reports complete results; the viewer opens only if a table came back from
// that step.
void SessionWork(Shell& shell, int code) {
  bool done = RunSessionWork(shell.kit, shell.state, code);
  if (done && (code == kNewSession || code == kContinueEntry || code == kCorrectTravellers || code == kRecount))
    if (auto table = RunFinalSessionResults(shell.kit, shell.state)) ShowResultFile(shell.kit, shell.state, *table);
}

// Esc leaves before anything is written. Otherwise the archive is created first and the dispersal
// screen follows at once, with a PairWork made from the new table.
void CreateArchive(Shell& shell) {
  auto& kit = shell.kit;
  screen::OpenWindow(kit, 25, 22, 55, 24, screen::DoubleFrame(kBrown, kWhite, kWhite));
  int pairs = 1;
  auto result =
      screen::EditInt(kit, screen::Field{27, 23, "Сколько пар ? "_cp, 3}, pairs, 1, archive::kMaxArchivePairs);
  if (result.key == screen::keys::Esc) return;
  archive::CreatePairArchive(shell.state.dir, shell.state.pairs, pairs, AlphaIndexProgress(kit));
  PairWork work = PairWorkOf(shell.state);
  DisperseScreen(kit, work);
}

void AddPrinterActions(ActionTable& t) {
  t.Set(kResetPrinter, [](Shell& s, int) { ResetPrinterItem(s.kit, s.state.printer); });
  t.Set(kPageLength, [](Shell& s, int) { SetPageLength(s.kit, s.state.printer); });
  t.Set(kMargins, [](Shell& s, int) { SetMargins(s.kit, s.state.printer); });
  for (int code : {kPitch10, kPitch12, kPitch15, kPitch17}) {
    // The code itself picks the pitch: kPitch10 + 2 gives index 2, that is 15. This needs the four
    // pitch codes to be consecutive and in the order of the array.
    t.Set(code, [](Shell& s, int c) {
      constexpr int pitch[] = {10, 12, 15, 17};
      s.state.printer.SetPitch(pitch[c - kPitch10]);
    });
  }
  t.Set(kLineSpacing, [](Shell& s, int) { SetLineSpacing(s.kit, s.state.printer); });
}

void AddArchiveActions(ActionTable& t) {
  t.Set(kUpdatePairArchive, [](Shell& s, int) {
    const screen::ScreenLayer layer(s.kit);
    archive::CompactPairArchive(s.state.dir, s.state.pairs, AlphaIndexProgress(s.kit));
  });
  t.Set(kClearSessionData, [](Shell& s, int) {
    if (ConfirmInWindow(s.kit, 10, 19, 70, 22,
                        {" Внимание ! Все данные в архиве будут уничтожены !"_cp,
                         " Если Вы действительно хотите этого, подтвердите"_cp})) {
      archive::ClearSessionData(s.state.dir, s.state.pairs);
      // The end of this item sounds whatever the sound-effects setting.
      screen::EndOfWorkSound(s.kit.speaker);
    }
  });
  t.Set(kReorganiseArchive, [](Shell& s, int) {
    if (ConfirmInWindow(s.kit, 13, 18, 67, 22,
                        {" В общем-то это нужно делать только в тех случаях,"_cp,
                         " когда было ручное исправление номеров в конгрессе,"_cp,
                         " но если Вы уверены в успехе, подтвердите"_cp})) {
      screen::ClearScreen(s.kit, kBlack);
      screen::ProgressTitle(s.kit, kProgressRow, archive::ReorganiseTitle());
      archive::ReorganisePairArchive(s.state.dir, s.state.pairs, ReorganiseProgress(s.kit), AlphaIndexProgress(s.kit));
    }
  });
  t.Set(kCreateArchive, [](Shell& s, int) { CreateArchive(s); });
}

// Every item of the menu whose work the program does not have says so.
void AddNotBuiltActions(ActionTable& t, const std::vector<MenuItem>& items) {
  // An item that opens a submenu gets no action of its own; the function goes down into it and
  // handles the entries there. Has keeps an action that is already in the table from being
  // replaced by the message.
  for (const auto& item : items) {
    if (item.opens_submenu()) {
      AddNotBuiltActions(t, item.submenu);
    } else if (!t.Has(item.code)) {
      t.Set(item.code,
            [](Shell& s, int) { screen::MessageBox(s.kit, kNotBuiltRow, archive::ToCp866(kNotBuiltUtf8), 0); });
    }
  }
}

void AddPairActions(ActionTable& t) {
  // Turns a pair screen function into a menu action. The inner lambda keeps the function pointer
  // by value, because with_work has returned long before the action is run.
  auto with_work = [](void (*screen_of)(screen::Kit&, PairWork&)) {
    return [screen_of](Shell& s, int) {
      PairWork work = PairWorkOf(s.state);
      screen_of(s.kit, work);
      // The sound switch is read back from the kit, so a change made while a pair screen was open
      // also reaches the output settings.
      s.state.output.sound_on = s.kit.sound_on;
    };
  };
  t.Set(kPairList, with_work(AlphaListScreen));
  t.Set(kEditPairArchive, with_work(EditPairs));
  t.Set(kDispersal, with_work(DisperseScreen));
  t.Set(kNamesFromFile, with_work(ImportNamesScreen));
}

// --- the loop -------------------------------------------------------------

// An action that meets a file or directory it may not write stops there with
// the message; every write is whole, so what it wrote before stays whole.
template <typename Action>
void RefusingProtectedWrites(screen::Kit& kit, Action action) {
  // Only WriteProtected is handled here. Any other exception passes through and leaves the main
  // loop.
  try {
    action();
  } catch (const archive::WriteProtected& refused) {
    screen::MessageBox(kit, 13, refused.Cp866Message(), 0);
  }
}

// Runs the action of one code and gives the menu its screen back. A refused write is caught
// inside, so the restoring below takes place after a failed action as well as after a finished
// one.
void RunChoice(Shell& shell, const ActionTable& actions, int code) {
  auto& kit = shell.kit;
  if (shell.state.session.selected == 0 && WantsSession(code))
    screen::MessageBox(kit, 13, " Не выбрана сессия для обработки !"_cp, 0);
  // The action's screen goes when it ends, whatever it drew.
  const screen::ScreenCopy before(kit);
  int column = kit.screen.CursorColumn(), row = kit.screen.CursorRow();
  RefusingProtectedWrites(kit, [&] { actions.Run(shell, code); });
  before.Restore(kit);
  // The action may have left a smaller window open. The whole screen has to be the window again
  // before GotoXY, since positions count from the window's corner.
  kit.screen.SetWholeScreenWindow();
  kit.screen.GotoXY(column, row);
}

void MainLoop(Shell& shell, const ActionTable& actions) {
  auto& kit = shell.kit;
  auto& state = shell.state;
  for (;;) {
    // Colours and the status line are set again on every pass, because the action before may have
    // left its own.
    screen::SetBrightBackgrounds(kit, true);
    screen::SetColours(kit, kLightBlue, kWhite);
    WriteStatusLine(kit, state.session.name);
    screen::MenuChoice choice = shell.menu->Run(kit);
    int code = choice.code;
    // The code is stored as picked, before the printer check below can replace it.
    state.last_menu_code = static_cast<std::int16_t>(code);
    // With the printer not ready the code becomes kPrinter, whose action does nothing, so the item
    // is refused without a special path through the rest of the loop.
    if (IsPrinterCode(code) && !state.printer.Ready()) {
      screen::MessageBox(kit, 19, "   Принтер не готов !   "_cp, 200);
      code = kPrinter;
    }
    if (choice.key == screen::keys::Enter) RunChoice(shell, actions, code);
    // The menu is replaced only here, when the action has returned. The old one is erased first,
    // while the object that knows what it drew still exists.
    if (shell.rebuild_menu) {
      shell.menu->Erase(kit);
      shell.menu = BuildMainMenu(state);
      shell.rebuild_menu = false;
    }
    if (code == kResetPrinter) shell.menu->Erase(kit);
    if (code % 100 == kSelectSessionInCongress) WriteStatusLine(kit, state.session.name);
    // The exit item has an empty action, so this test is what ends the run for it; Esc from the
    // menu ends it the same way.
    if (code == kExit || choice.key == screen::keys::Esc) break;
  }
}

void EndOfRun(Shell& shell) {
  auto& kit = shell.kit;
  shell.menu->Erase(kit);
  screen::ClearScreen(kit, kBlack);
  screen::OpenWindow(kit, 20, 7, 60, 10, screen::kMessageWindow);
  // The clock is read before the wait for a key, so the time the end window stays open is not
  // counted.
  std::int64_t seconds = SecondsBetween(shell.state.start_time, shell.state.clock());
  kit.screen.GotoXY(1, 1);
  kit.screen.Write(RunningTimeText(seconds));
  kit.screen.GotoXY(1, 2);
  kit.screen.Write("      ");
  kit.screen.GotoXY(1, 3);
  screen::PressAnyKey(kit);
  screen::ClearScreen(kit, kBlack);
  kit.Flush();
}

}  // namespace

ActionTable StandardActions() {
  ActionTable t;
  t.Set(kInstructions, [](Shell& s, int) { ShowInstructions(s.kit, s.state, "readme.028", 1); });
  t.Set(kOutputSettings, [](Shell& s, int code) {
    OutputSettingsScreen(s.kit, s.state.output, code, s.state.clock());
    // The menu was given the sound setting when it was built and has to be told of a change;
    // unlike the menu delay, this needs no rebuild.
    s.menu->SetSound(s.state.sound_on());
  });
  // A pattern lets the user choose among the matching files; the list items further down name one
  // fixed file.
  t.Set(kSessionResultFiles, [](Shell& s, int) { ShowResultFile(s.kit, s.state, "*.trn"); });
  for (int code : {kNewSession, kContinueEntry, kCorrectTravellers, kPairHistory, kRecount, kProtocols, kContracts,
                   kPairNumbers, kImport})
    t.Set(code, SessionWork);
  for (int code : {kCongressTotals, kFullTable})
    t.Set(code, [](Shell& s, int c) {
      if (auto table = RunCongressTotals(s.kit, s.state, c)) ShowResultFile(s.kit, s.state, *table);
    });
  t.Set(kTournamentRank, [](Shell& s, int) { RunTournamentKind(s.kit, s.state); });
  t.Set(kCongressParameters, [](Shell& s, int) { CongressParameters(s.kit, CongressContext(s.state), true); });
  t.Set(kSessionWeight, [](Shell& s, int code) {
    SelectSessionIn(s, kYellow);
    // Without sessions in the congress nothing can be selected and the number stays 0; then no
    // weight is asked for.
    if (s.state.session.selected > 0)
      SessionWeight(s.kit, s.state.dir, s.state.congress, s.state.session.selected, code);
  });
  t.Set(kAllSessionWeights, [](Shell& s, int code) {
    // Sessions are numbered from 1 across all kinds. A congress with no sessions gives a total of
    // 0 and the loop asks nothing.
    for (int session = 1; session <= s.state.congress.counts.Total(); ++session)
      SessionWeight(s.kit, s.state.dir, s.state.congress, session, code);
  });
  t.Set(kMenuDelay, [](Shell& s, int) { MenuDelay(s); });
  for (int code : {kSelectSessionInCongress, kSelectSession, kSelectSessionInService})
    t.Set(code, [](Shell& s, int) { SelectSessionIn(s, kLightCyan); });
  // The main loop puts this code in place of a printer item it refuses, so it must stay without
  // effect.
  t.Set(kPrinter, [](Shell&, int) {});
  t.Set(kDealFiles, [](Shell& s, int) { ShowResultFile(s.kit, s.state, "deals*.*"); });
  t.Set(kAlphabeticalList, [](Shell& s, int) { ShowResultFile(s.kit, s.state, "Abcpairs.lst"); });
  t.Set(kLineList, [](Shell& s, int) { ShowResultFile(s.kit, s.state, "PairSort.lst"); });
  AddPrinterActions(t);
  AddArchiveActions(t);
  AddPairActions(t);
  t.Set(kExit, [](Shell&, int) {});  // the main loop ends after it
  // This has to come after every other Set: it fills the codes that are still free, and a code
  // added later would first have been given the message.
  AddNotBuiltActions(t, MainMenuTree());
  return t;
}

// Sound, initial item and delay are handed over once, at building time. A later change in the
// state does not show in this menu until it is rebuilt or told directly.
std::unique_ptr<screen::PullDownMenu> BuildMainMenu(const ProgramState& state) {
  std::vector<screen::MenuItem> bar;
  for (const auto& item : MainMenuTree()) bar.push_back(ToScreenItem(item));
  auto menu = std::make_unique<screen::PullDownMenu>(std::move(bar));
  menu->SetSound(state.sound_on());
  menu->SetInitialItem(state.menu.initial_item);
  menu->SetDelay(state.menu.delay);
  return menu;
}

// Hours are not cut at a day: 90061 seconds give 25 hours, 1 minute and 1 second, while 1200 give
// 0, 20 and 0.
std::string RunningTimeText(std::int64_t seconds) {
  return std::string(" Время работы "_cp) + std::to_string(seconds / 3600) + std::string(" час. "_cp) +
         std::to_string(seconds / 60 % 60) + std::string(" мин. "_cp) + std::to_string(seconds % 60) +
         std::string(" сек."_cp);
}

// The pitch codes are tested as a range, which relies on no other item having a code between
// kPitch10 and kPitch17.
bool IsPrinterCode(int code) {
  return code == kResetPrinter || code == kPageLength || code == kMargins || (code >= kPitch10 && code <= kPitch17) ||
         code == kLineSpacing;
}

// kImport also runs through SessionWork but is not in this list, so it starts without the note
// about a missing session.
bool WantsSession(int code) {
  return code == kNewSession || code == kContinueEntry || code == kCorrectTravellers || code == kPairHistory ||
         code == kRecount || code == kProtocols || code == kContracts || code == kPairNumbers;
}

int RunScorer(screen::Kit& kit, ProgramState& state, const ActionTable& actions) {
  kit.sound_on = state.sound_on();
  screen::SetBrightBackgrounds(kit, true);
  screen::SetColours(kit, kLightBlue, kWhite);
  // A failed load ends the run before the title screen and before the congress parameters, so no
  // congress file is created in such a directory.
  if (!LoadPairArchive(kit, state)) {
    screen::ClearScreen(kit, kBlack);
    kit.Flush();
    return kMissingCityDirectoryExit;
  }
  ShowTitleScreen(kit);
  WriteStatusLine(kit, state.session.name);
  // A directory that cannot be written is only announced. The run goes on for reading, and each
  // later write is refused on its own.
  if (!archive::DirectoryWritable(state.dir))
    screen::MessageBox(kit, 13, archive::ToCp866(archive::ReadOnlyDirectoryMessage(state.dir.string())), 0);
  // The same function as the menu item, called here with false for start-up. It may have to create
  // files, as in a fresh directory, so it needs the guard against protected writes too.
  RefusingProtectedWrites(kit, [&] { CongressParameters(kit, CongressContext(state), false); });
  Shell shell{kit, state, BuildMainMenu(state)};
  MainLoop(shell, actions);
  EndOfRun(shell);
  return 0;
}

}  // namespace scorer
