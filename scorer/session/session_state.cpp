/*
 * Adds up the records of the sections before s, so section 1 gives 0.
 */
#include "scorer/session/session_state.h"

namespace scorer {

int SessionHeader::SectionOffset(int s) const {
  int offset = 0;
  for (int earlier = 1; earlier < s; ++earlier) offset += Section(earlier).records;
  return offset;
}

}  // namespace scorer
