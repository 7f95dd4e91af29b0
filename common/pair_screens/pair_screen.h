#pragma once
// The pair screen of both programs: pairs of the congress archive added and
// corrected one after another, with the player look-up, the city list and
// the pair list. The scorer and the registry show the same screen; they
// differ only in the look of its key lines and of its key help, which the
// caller chooses with the variant.

#include <cstdint>
#include <filesystem>

#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/pairs/pair_edit.h"
#include "common/screen/colour.h"

namespace screen {
class Kit;
}

namespace pairs {

// How the key help window is laid out and how it asks for the key that
// closes it.
enum class KeyHelpLook {
  kReturnLine,   // a height fixed by its kind, " Нажмите клавишу для возврата" in yellow
  kPressAnyKey,  // as tall as its lines, ended by "Нажмите любую клавишу..."
};

// What the pair screens of the two programs do differently. The key lines
// and the lines of the key help read the same in both.
struct PairScreenVariant {
  std::uint8_t key_name_attr;  // the key names on the white-on-magenta key line
  KeyHelpLook help;
};

// The scorer's: the key names in yellow on the magenta line.
inline constexpr PairScreenVariant kScorerPairScreen{
    screen::MakeAttr(screen::Colour::kMagenta, screen::Colour::kYellow), KeyHelpLook::kReturnLine};
// The registry's: the key names in white on black and the key help window
// of its registration card.
inline constexpr PairScreenVariant kRegistryPairScreen{screen::MakeAttr(screen::Colour::kBlack, screen::Colour::kWhite),
                                                       KeyHelpLook::kPressAnyKey};

// What the pair screen works on.
struct PairScreenWork {
  const std::filesystem::path& dir;
  archive::CongressPairTable& pairs;  // a typed city goes into it; reloaded when the prompt is left with F10
  const archive::PairFiles& files;    // player archive present, cities
  PairScreenMemory& memory;
  const PairScreenVariant& variant;
  bool* sound_setting = nullptr;  // a copy of the sound setting kept beside the kit's, switched with it by F8
};

// Pairs added and corrected one after another until the pair-number prompt
// is left.
void EditPairs(screen::Kit& kit, PairScreenWork& work);

}  // namespace pairs
