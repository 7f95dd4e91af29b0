/*
 * Rebuilds the alphabetical index while showing how far the work has come. RebuildIndex does the
 * work and is handed three callbacks, for reading, sorting and writing; afterwards the program
 * state is brought into line with the new file.
 */
#include "registry/screens/players/index_screens.h"

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/typed_file.h"

namespace registry {

using enum screen::Colour;

namespace {

constexpr int kProgressRow = 22;

bool ConfirmFullRebuild(screen::Kit& kit) {
  const screen::ScreenLayer layer(kit);
  OpenStyledWindow(kit, {13, 18, 67, 21}, screen::kMessageWindow);
  kit.screen.GotoXY(2, 1);
  kit.screen.Write(archive::FullRebuildWarning());
  kit.screen.GotoXY(2, 2);
  bool yes = screen::AskYesNo(kit, archive::FullRebuildQuestion(), 'N');
  return yes;
}

}  // namespace

void RebuildIndexWithProgress(ScreenContext& ctx, bool full) {
  screen::Kit& kit = ctx.kit;
  ProgramState& s = ctx.state;
  // The question belongs to the full rebuild; a refusal leaves the index and the state untouched.
  if (full && !ConfirmFullRebuild(kit)) return;
  ClearWhole(kit, kBlack);
  screen::ProgressTitle(kit, kProgressRow, archive::ReadingNote());
  archive::IndexProgress progress;
  progress.reading = [&kit](std::size_t done, std::size_t total) {
    // Draws each tenth step and the last one: of 25 records, steps 10, 20 and 25 are shown.
    if (done % 10 == 0 || done == total)
      screen::ProgressStep(kit, kProgressRow, static_cast<long>(done), static_cast<long>(total));
  };
  progress.sorting = [&kit] {
    ClearWhole(kit, kBlack);
    Put(kit, 20, kProgressRow, archive::SortingNote(), screen::MakeAttr(kBlack, kLightGreen));
  };
  progress.writing = [&kit](std::size_t done, std::size_t total) {
    screen::ProgressTitle(kit, kProgressRow, archive::WritingNote());
    screen::ProgressStep(kit, kProgressRow, static_cast<long>(done), static_cast<long>(total));
  };
  archive::IndexRebuild result = archive::RebuildIndex(s.dir, full, progress);
  if (result.too_many) ShowMessage(kit, 12, archive::TooManyPlayersMessage());
  // Counted from the file itself, which replaces the number that RegistrationCard raises by hand
  // for each appended entry.
  if (std::optional<std::filesystem::path> index = archive::FindFile(s.dir, archive::kPlayerIndexFile))
    s.index_count = static_cast<int>(archive::TypedFile::OpenReadOnly(*index, archive::kAlphaIndexRecordSize).Count());
  s.chosen_city = 0;
  screen::SetCursor(kit, screen::CursorShape::kNormal);
}

}  // namespace registry
