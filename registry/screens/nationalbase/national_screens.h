#pragma once
// The items of the national base: the new archive from "kvam.dbf" (code
// 31), its text file (code 32), the slice of one city (code 33) and the
// slices of every city (code 34).

#include "registry/screens/common/screen_context.h"

namespace registry {

// ImportNationalBase: to_text false creates kvam.arx anew, true writes
// kvamnew.txt.
void ImportNationalBase(ScreenContext& ctx, bool to_text);

// MakeCitySlice with its progress; true when Esc stopped it.
bool MakeCitySliceScreen(ScreenContext& ctx, int city);

// MakeAllCitySlices: every city of the directory, until Esc.
void MakeAllCitySlices(ScreenContext& ctx);

// Menu code 33: a city chosen, the screen cleared, and its slice made.
void CitySliceItem(ScreenContext& ctx);

}  // namespace registry
