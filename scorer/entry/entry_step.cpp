/*
 * Turns a key and a place into the next place and an effect, without keeping any state of its own.
 * StepOfKey handles moves and the correction switch itself and passes other keys to EffectOf.
 * Confirmations and group marks leave the cursor where it is; the caller carries out the effect
 * and then calls AdvanceFrom with the same key. The layout needs at least one section, because the
 * line arithmetic starts from the cursor's section.
 */
#include "scorer/entry/entry_step.h"

#include <algorithm>

namespace scorer {
namespace {

// Next section, line 1; from the last back to section 1. A single
// section's last line.
int NextSectionLine(const EntryLayout& layout, int cursor) {
  // With one section there is nowhere to wrap to, so PgDn goes to its end and AdvanceFrom stays on
  // the last line.
  if (layout.Sections() == 1) return layout.LastLine(1);
  const int s = layout.SectionOf(cursor);
  return layout.FirstLine(s == layout.Sections() ? 1 : s + 1);
}

EntryEffect EffectOf(EntryKey key) {
  switch (key) {
    case EntryKey::kHelp: return EntryEffect::kHelp;
    case EntryKey::kSwapPairs: return EntryEffect::kSwapPairs;
    case EntryKey::kNsPair: return EntryEffect::kNsPair;
    case EntryKey::kEwPair: return EntryEffect::kEwPair;
    case EntryKey::kNames: return EntryEffect::kNames;
    case EntryKey::kDeal: return EntryEffect::kDeal;
    case EntryKey::kSound: return EntryEffect::kSound;
    case EntryKey::kChooseGroup: return EntryEffect::kChooseGroup;
    case EntryKey::kFictitious: return EntryEffect::kFictitious;
    case EntryKey::kChangeSigns: return EntryEffect::kChangeSigns;
    case EntryKey::kExit: return EntryEffect::kExitWindow;
    case EntryKey::kFinish: return EntryEffect::kFinish;
    default: return EntryEffect::kNone;
  }
}

}  // namespace

EntryStep StepOfKey(const EntryLayout& layout, EntryPlace at, EntryKey key) {
  const int s = layout.SectionOf(at.cursor);
  switch (key) {
    case EntryKey::kConfirm:
    case EntryKey::kConfirmNegative: return {at, EntryEffect::kConfirmLine};
    // Correction is switched on here and not in AdvanceFrom, which carries the flag over
    // unchanged.
    case EntryKey::kMarkGroup: return {{at.cursor, true}, EntryEffect::kMarkGroup};
    case EntryKey::kDown: return AdvanceFrom(layout, at, key);
    case EntryKey::kUp:
      // Going back from a section's last line is a correction.
      return {{std::max(at.cursor - 1, layout.FirstLine(s)), at.correction || at.cursor == layout.LastLine(s)}};
    case EntryKey::kPgUp: return {{layout.FirstLine(std::max(s - 1, 1)), true}};
    // PgDn wraps without going through AdvanceFrom, so it does not raise kAskEnd.
    case EntryKey::kPgDn: return {{NextSectionLine(layout, at.cursor), at.correction}};
    case EntryKey::kCorrection: return {{at.cursor, !at.correction}};
    // Lines come and go only in correction.
    case EntryKey::kInsertLine: return {at, at.correction ? EntryEffect::kInsertLine : EntryEffect::kNone};
    case EntryKey::kDeleteLine: return {at, at.correction ? EntryEffect::kDeleteLine : EntryEffect::kNone};
    default: return {at, EffectOf(key)};
  }
}

EntryStep AdvanceFrom(const EntryLayout& layout, EntryPlace at, EntryKey key) {
  const int s = layout.SectionOf(at.cursor);
  const bool confirming = key == EntryKey::kConfirm || key == EntryKey::kConfirmNegative;
  if (at.cursor < layout.LastLine(s))
    return {{at.cursor + 1, at.correction}, confirming && !at.correction ? EntryEffect::kFillNext : EntryEffect::kNone};
  // Tested on the section being left, since after the wrap the new line no longer shows that the
  // end was passed.
  const bool left_the_last = s == layout.Sections() && key != EntryKey::kMarkGroup;
  return {{NextSectionLine(layout, at.cursor), at.correction},
          left_the_last ? EntryEffect::kAskEnd : EntryEffect::kNone};
}

}  // namespace scorer
