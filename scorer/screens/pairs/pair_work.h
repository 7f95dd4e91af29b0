#pragma once
// The screens of the pair archive work: the pair screen with its player
// look-up, the names import, the dispersal into lines and the alphabetical
// list. The rules they call live in scorer/pairs; the pair screen itself is
// the one both programs show.

#include <filesystem>

#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/pairs/pair_edit.h"
#include "scorer/pairs/dispersal.h"
#include "scorer/reports/output_settings.h"

namespace screen {
class Kit;
}

namespace scorer {

using PairScreenMemory = pairs::PairScreenMemory;

// What the pair screens work on, all of it owned by the program state.
struct PairWork {
  const std::filesystem::path& dir;
  archive::CongressPairTable& pairs;
  const archive::PairFiles& files;  // player archive present, cities
  OutputSettings& output;           // sound, the current output file
  PairScreenMemory& memory;
  const RandomSource& random;  // the shuffle inside a line
};

// "Корректировка архива": the pair screen in the scorer's look.
void EditPairs(screen::Kit& kit, PairWork& work);
// "Ввод из файла": the archive built or extended from a names file.
void ImportNamesScreen(screen::Kit& kit, PairWork& work);
// "Рассеивание участников" and the end of "Создание нового архива ".
void DisperseScreen(screen::Kit& kit, PairWork& work);
// "Список пар": abcpairs.lst written from the alphabetical index.
void AlphaListScreen(screen::Kit& kit, PairWork& work);

}  // namespace scorer
