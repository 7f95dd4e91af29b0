#pragma once
// The key help and the key lines of the pair screen in the scorer's look.

#include "common/pair_screens/pair_lists.h"
#include "scorer/screens/pairs/pair_work.h"

namespace screen {
class Kit;
}

namespace scorer {

using KeyHelp = pairs::KeyHelp;
void ShowKeyHelp(screen::Kit& kit, KeyHelp kind);

using HelpLine = pairs::HelpLine;
void ShowHelpLine(screen::Kit& kit, HelpLine kind);

}  // namespace scorer
