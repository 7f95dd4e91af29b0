/*
 * Runs the pair archive's actions between the screen kit and the files of the program's directory,
 * which comes from ctx.state. The file work is left to calls in archive, pairs and this namespace,
 * and what they need is gathered here first. No pair data outlives an action; what carries over is
 * in ProgramState: the pair number, the selection city and the city of the index, copied out
 * before the pair screen and back after it. In the dispersal, the questions come first, then the
 * files, then the printing.
 */
#include "registry/screens/players/pair_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_files.h"
#include "common/archive/player_record.h"
#include "common/archive/text_file.h"
#include "common/pair_screens/pair_screen.h"
#include "common/screen/fields.h"
#include "common/screen/sound.h"
#include "registry/browser/view.h"
#include "registry/players/pair_work.h"
#include "registry/screens/browser/browser_screens.h"

namespace registry {

using namespace archive::literals;
using enum screen::Colour;
namespace keys = screen::keys;

namespace {

constexpr std::uint8_t kText = screen::MakeAttr(kLightBlue, kWhite);

// A number asked in a window on row 10; nothing on Esc.
std::optional<int> AskNumber(ScreenContext& ctx, std::string_view prompt, int offered, int min, int max) {
  screen::Kit& kit = ctx.kit;
  // No layer is opened here, so the caller has to hold one, as DispersalScreen does.
  OpenStyledWindow(kit, {15, 10, 65, 12}, screen::DoubleFrame(kLightBlue, kWhite, kYellow));
  int value = offered;
  screen::EditResult r = screen::EditInt(kit, FieldAt(17, 11, prompt, 3), value, min, max);
  // Esc drops the number even if it was edited; the empty result lets the caller stop the whole
  // dialogue.
  if (r.key == keys::Esc) return std::nullopt;
  return value;
}

bool AskOnRow(ScreenContext& ctx, std::string_view question, char offered) {
  screen::Kit& kit = ctx.kit;
  screen::Rect rect = QuestionRect(question);  // as wide as the question and its answer
  // Only the columns of QuestionRect are kept. Rows 14 to 16 leave one text line, screen row 15,
  // below the number window on rows 10 to 12.
  rect.top = 14;
  rect.bottom = 16;
  OpenStyledWindow(kit, rect, screen::kMessageWindow);
  kit.screen.GotoXY(2, 1);
  return screen::AskYesNo(kit, question, offered);
}

void PrintListing(ScreenContext& ctx) {
  if (!SwitchOnPrinter(ctx)) return;
  std::string bytes;
  // The whole listing is gathered first and goes to the printer in a single Send.
  for (const auto& line : archive::ReadTextLines(archive::ResolveFile(ctx.state.dir, kLineListFile)))
    bytes += PrintableLine(line);
  ctx.printer.Send(bytes);
}

}  // namespace

void EditPairArchive(ScreenContext& ctx) {
  ProgramState& s = ctx.state;
  archive::PairFiles files;
  files.dir = s.dir;
  // The two presence flags are looked up once, on entry, and describe the directory as it was
  // then.
  files.player_archive = archive::FindFile(s.dir, archive::kPlayerArchiveFile).has_value();
  files.alpha_index = archive::FindFile(s.dir, archive::kPairAlphaIndexFile).has_value();
  files.cities = s.cities;
  // The screen's selection city is the registry's own, shared with the card
  // and the lists, and City.tmp is one file whoever writes it.
  pairs::PairScreenMemory memory;
  memory.number = s.pair_screen_number;
  // The clamp must come before the narrowing: 256 cast straight to a byte would become 0, which
  // selects all the cities.
  memory.city_filter = static_cast<std::uint8_t>(std::clamp(s.chosen_city, 0, archive::kMaxCityCode));
  memory.city_index_of = s.city_index_city;
  archive::CongressPairTable table;  // the registry keeps no table of the congress between its actions
  pairs::PairScreenWork work{s.dir, table, files, memory, pairs::kRegistryPairScreen};
  pairs::EditPairs(ctx.kit, work);
  // Without this copying back, the lists would go by an old city_index_city and could take a
  // City.tmp cut for another city as their own.
  s.pair_screen_number = memory.number;
  s.chosen_city = memory.city_filter;
  s.city_index_city = memory.city_index_of;
}

void UpdatePairArchive(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  const screen::ScreenLayer layer(kit);
  ClearWhole(kit, kBlack);
  screen::ProgressTitle(kit, 22, archive::AlphaIndexTitle());
  archive::CongressPairTable table;
  archive::ArchiveProgress progress;
  progress.step = [&kit](std::size_t done, std::size_t total) {
    // A total of 0 is passed as 1, so the progress never gets an empty range.
    screen::ProgressStep(kit, 22, static_cast<long>(done), static_cast<long>(std::max<std::size_t>(total, 1)));
  };
  archive::CompactPairArchive(ctx.state.dir, table, progress, archive::PairProgram::kRegistry);
}

void ParticipantListScreen(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  Put(kit, 21, 8, "  Минуточку... "_cp, kText);
  // Flushed now so that the note is on the screen while the archive is read.
  kit.Flush();
  archive::TextFileWriter writer(archive::ResolveFile(ctx.state.dir, kParticipantListFile));
  for (const auto& line :
       ParticipantListLines(archive::ReadAlphaEntries(ctx.state.dir), archive::ReadPairRecords(ctx.state.dir)))
    writer.Line(line);
  writer.Commit();
  // Reached only after Commit has returned; an exception in reading or writing skips the message.
  screen::MessageBox(kit, 10,
                     std::string("Список выведен в файл "_cp) + "\"" + std::string(kParticipantListFile) + "\"", 100);
}

void DispersalScreen(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  const screen::ScreenLayer layer(kit);
  std::optional<int> lines =
      AskNumber(ctx, "Сколько линий сформировать ? "_cp, archive::kDefaultLines, 1, archive::kMaxLines);
  std::optional<int> step;
  if (lines) step = AskNumber(ctx, "Шаг в номерах по линиям ? "_cp, kDefaultNumberStep, kMinNumberStep, kMaxNumberStep);
  // Esc at either question ends here, before any file is touched.
  if (!lines || !step) return;
  archive::RandomSource random = archive::ClockRandomSource();
  // A single line is never shuffled and the question is not put; a null source below means no
  // shuffling.
  const bool shuffle = *lines > 1 && AskOnRow(ctx, "Сделать случайное распределение внутри линии "_cp, 'Y');
  DisperseIntoLines(ctx.state.dir, *lines, *step, shuffle ? &random : nullptr);
  // The dispersal is already done, so a no here only spares the paper.
  if (AskOnRow(ctx, "   Вывести на печать "_cp, 'N')) PrintListing(ctx);
}

void ClearPairSessions(ScreenContext& ctx) {
  archive::CongressPairTable table;
  // Nothing is asked here: the sessions are cleared at once, and the arpeggio comes after the
  // work.
  archive::ClearSessionData(ctx.state.dir, table, archive::PairProgram::kRegistry);
  if (ctx.kit.sound_on) screen::Arpeggio(ctx.kit.speaker);
}

}  // namespace registry
