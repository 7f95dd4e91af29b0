#pragma once
// The pick lists, the key help and the key lines of the pair screen.

#include <cstdint>

#include "common/pair_screens/pair_screen.h"

namespace screen {
class Kit;
}

namespace pairs {

// The player list (F1 of a player field): the player's number, or 0.
int LookupPlayer(screen::Kit& kit, PairScreenWork& work);
// The city list (F2 of a player field): the city code, 0 for every city.
std::uint8_t ChooseCity(screen::Kit& kit, const PairScreenWork& work);
// The pair list (F2 at the pair-number prompt): the pair's index, or 0.
int PickPair(screen::Kit& kit, const PairScreenWork& work);

enum class KeyHelp { kPlayerList = 0, kPairList = 2, kPairScreen = 3 };
void ShowKeyHelp(screen::Kit& kit, KeyHelp kind, const PairScreenVariant& variant);

enum class HelpLine { kPairFields = 2, kPairPrompt = 3 };
void ShowHelpLine(screen::Kit& kit, HelpLine kind, const PairScreenVariant& variant);

}  // namespace pairs
