#pragma once
// The city chooser, the entry of a city, the city directory editor and the
// city field of the registration card.

#include <optional>

#include "registry/screens/common/screen_context.h"

namespace registry {

struct CityChoice {
  int code = 0;           // 0: the whole country (Esc, or Enter on an empty row)
  bool escaped = false;   // ended with Esc
  bool finished = false;  // ended with F10 (edit mode only)
};

// PickCity: the cities sorted by name in a list on the right of the screen;
// the code chosen becomes the chosen city of the state.
CityChoice PickCity(ScreenContext& ctx);

// EnterCity: the name (20) and short name (6) typed on row 3; code 0 adds a
// new city, which becomes the chosen city. Returns the code stored; nothing
// for an empty name or a 101st city (refused with a message).
std::optional<int> EnterCity(ScreenContext& ctx, int code);

// CityDirectory (menu code 37): cities renamed and added until F10.
void CityDirectoryEditor(ScreenContext& ctx);

// CityForCard: an existing city picked, or Esc and a new one entered.
std::optional<int> CityForCard(ScreenContext& ctx);

// Menu code 9: the directory loaded anew and a city chosen.
void ChooseCityFromMenu(ScreenContext& ctx);

}  // namespace registry
