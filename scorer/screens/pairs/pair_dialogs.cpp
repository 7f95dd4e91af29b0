/*
 * Runs three dialogs over one PairWork: importing pair names from a text file, dispersing the
 * pairs into lines, and writing the alphabetical list. They work in work.dir and first ask Present
 * about a file. Import and the list give up when it is missing, while dispersal takes its presence
 * as a sign of an earlier run and asks before repeating. Import and dispersal also hand work.pairs
 * to the archive code, and dispersal leaves the line list's name in work.output.
 */
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_lists.h"
#include "common/pair_screens/pair_kit.h"
#include "common/pair_screens/progress.h"
#include "scorer/pairs/names_import.h"
#include "scorer/screens/pairs/pair_work.h"
#include "scorer/screens/reports/output_screens.h"

namespace scorer {

using namespace archive::literals;
using namespace pairs::pair_kit;
namespace keys = screen::keys;

namespace {

constexpr int kProgressRow = 22;

// The missing-file message of a file check, when there is one.
bool Present(screen::Kit& kit, const std::filesystem::path& dir, std::string_view name) {
  archive::FileCheck check = archive::CheckFile(dir, name, true);
  if (!check.message.empty()) screen::MessageBox(kit, 12, check.message, 10);
  return check.exists;
}

void ShowNamesLayout(screen::Kit& kit) {
  screen::ClearScreen(kit, kBlue);
  screen::OpenWindow(kit, 1, 1, 80, 8, screen::DoubleFrame(kCyan, kWhite, kLightCyan));
  const std::string_view help[] = {
      "Ввод пар в архив производится из текстового файла следующей структуры :"_cp,
      "    5                    26                   47                   68"_cp,
      "Ном.1-й игрок            2-й игрок            город                разряд"_cp,
      "  3.К.Рябова             Т.Жаворонок          Москва               -2.5"_cp,
      "108.Г.Н.Соколов          С.Журавлев           Псков/СПтрб          -1.25"_cp,
  };
  // Put writes at absolute screen places, so the column starts from the window's left edge. The
  // help fills rows 2 to 6 and the warning row 7, inside the frame on rows 1 and 8.
  const int left = kit.window.left;
  for (int i = 0; i < 5; ++i) Put(kit, left + 1, 2 + i, help[i], Attr(kCyan, kWhite));
  Put(kit, left + 1, 7, " Внимание ! В новый архив можно вводить пары только с 1-го номера подряд !"_cp,
      Attr(kCyan, kRed));
}

}  // namespace

void ImportNamesScreen(screen::Kit& kit, PairWork& work) {
  ShowNamesLayout(kit);
  std::optional<std::string> name = AskOutputFileName(kit, work.output, OutputKind::kPairNames, kNamesFile);
  // A cancelled prompt or a missing file ends here, before the archive is touched.
  if (!name || !Present(kit, work.dir, *name)) return;
  std::vector<std::string> lines = ReadNamesFile(work.dir, *name);
  NamesImport result = ImportNames(work.dir, lines, work.pairs, pairs::AlphaIndexProgress(kit));
  // Refused lines are gathered during the import and shown afterwards, so one bad line does not
  // keep the following ones out.
  for (const std::string& refused : result.refused) screen::MessageBox(kit, 19, refused, 10);
  if (result.load.overflow()) screen::MessageBox(kit, 19, archive::PairOverflowNote(result.load.pairs_in_file), 10);
  screen::MessageBox(kit, 19, ImportedCountMessage(result.imported), 20);
}

void DisperseScreen(screen::Kit& kit, PairWork& work) {
  const bool made_before = Present(kit, work.dir, archive::kSeedingFile);
  screen::ClearScreen(kit, kBlack);
  screen::OpenWindow(kit, 11, 9, 69, 14, screen::DoubleFrame(kRed, kYellow, kLightCyan));
  if (made_before) {
    kit.screen.GotoXY(2, 1);
    if (!screen::AskYesNo(kit, " Сортировка уже произведена. Повторить "_cp, 'Y')) return;
  }
  int lines = kDefaultLines;
  // Record 0 is not a pair: an archive of 4 pairs has 5 records.
  const int pairs = static_cast<int>(archive::PairArchiveRecords(work.dir).size()) - 1;
  for (;;) {
    screen::EditInt(kit, FieldAt(13, 11, "Сколько линий сформировать ? "_cp, 2), lines, 1, kMaxLines);
    if (LinesHoldPairs(pairs, lines)) break;
    // More than 99 pairs in a line would give them the numbers of the next line.
    screen::MessageBox(
        kit, 19,
        archive::ToCp866("В линии не больше 99 пар: линий нужно не меньше " + std::to_string(FewestLinesFor(pairs))),
        0);
    // The smallest count that fits becomes the next proposal: 150 pairs in 1 line are refused and
    // 2 is offered.
    lines = FewestLinesFor(pairs);
  }
  // A single line skips the question and is not shuffled; DispersePairs then gets a null random
  // source.
  kit.screen.GotoXY(3, 4);
  bool shuffle = lines > 1 && screen::AskYesNo(kit, "Сделать случайное распределение внутри линии "_cp, 'Y');
  screen::ClearScreen(kit, kBlack);
  screen::ProgressTitle(kit, kProgressRow, archive::ReorganiseTitle());
  DispersePairs(work.dir, work.pairs, lines, shuffle ? &work.random : nullptr,
                {pairs::ReorganiseProgress(kit), pairs::AlphaIndexProgress(kit)});
  work.output.output_file_name = std::string(archive::kLineListFile);
}

void AlphaListScreen(screen::Kit& kit, PairWork& work) {
  if (!Present(kit, work.dir, archive::kPairAlphaIndexFile)) return;
  archive::WriteAlphaList(work.dir);
  screen::EndOfWorkSound(kit.speaker);
}

}  // namespace scorer
