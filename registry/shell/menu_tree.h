#pragma once
// The registry's pull-down menu as data: the bar on row 1, the submenus
// under it and the two third-level submenus of "Базы". Names and help lines
// are CP866, blanks and Latin look-alike letters as they have always been.

#include <vector>

#include "common/screen/menu.h"

namespace registry {

std::vector<screen::MenuItem> RegistryMenuTree();

// The menu codes of the registry.
namespace code {
inline constexpr int kClassUpdate = 1, kCard = 4, kClassView = 5, kAlphaList = 6, kPairEdit = 7, kPairRecount = 8,
                     kCities = 9, kPairUpdate = 11, kPairPrint = 12, kDescription = 13, kSound = 14, kClassSort = 15,
                     kNewBase = 31, kBaseToText = 32, kCitySlice = 33, kAllSlices = 34, kBaseReorganise = 35,
                     kCityData = 36, kCityDirectory = 37, kRegions = 38, kYearEnd = 39, kPairSort = 40, kPairInit = 41,
                     kIndexRebuild = 42, kClearFees = 43, kStatusFromFees = 44, kClearRatings = 48, kFeeList = 51,
                     kExit = 55, kDots = 999;
}  // namespace code

}  // namespace registry
