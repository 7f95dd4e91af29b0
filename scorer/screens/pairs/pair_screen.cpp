/*
 * Forwards the pair editor and its two help displays to the shared pairs code with
 * kScorerPairScreen as their setup. EditPairs repacks PairWork first, passing the sound setting by
 * pointer.
 */
#include "common/pair_screens/pair_screen.h"

#include "scorer/screens/pairs/pair_lists.h"
#include "scorer/screens/pairs/pair_work.h"

namespace scorer {

void EditPairs(screen::Kit& kit, PairWork& work) {
  pairs::PairScreenWork screen_work{
      work.dir, work.pairs, work.files, work.memory, pairs::kScorerPairScreen, &work.output.sound_on};
  pairs::EditPairs(kit, screen_work);
}

void ShowKeyHelp(screen::Kit& kit, KeyHelp kind) { pairs::ShowKeyHelp(kit, kind, pairs::kScorerPairScreen); }

void ShowHelpLine(screen::Kit& kit, HelpLine kind) { pairs::ShowHelpLine(kit, kind, pairs::kScorerPairScreen); }

}  // namespace scorer
