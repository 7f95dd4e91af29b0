#pragma once
// Changes of the city directory "City.arx": a city renamed, a city added.

#include <filesystem>
#include <optional>
#include <string>

#include "common/archive/city_record.h"

namespace registry {

// Whether the directory has room for one more city (codes run up to 100).
bool CanAddCity(const archive::CityDirectory& cities);

// Stores name and short name as record code of City.arx, code 0 adding a
// new city with the code one above the last. The name is padded with blanks
// to the longest name of the directory, as the chooser shows it; cities is
// loaded anew from the file. Returns the code stored, or nothing for an
// empty name or a city that finds no room (a 101st).
std::optional<int> StoreCity(const std::filesystem::path& dir, archive::CityDirectory& cities, int code,
                             std::string name, std::string short_name);

}  // namespace registry
