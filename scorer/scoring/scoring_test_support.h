#pragma once
// Helper of the scoring tests: traveller records as the scoring leaves them.

#include <cstdint>

#include "scorer/session/traveller.h"

namespace scorer {

// The record of pairs ns and ew with its score code and the results of both
// sides; a record with an adjusted code is excluded from the scoring.
inline TravellerRecord ScoredRecord(int ns, int ew, int code, long double ns_result, long double ew_result) {
  TravellerRecord r;
  r.ns = static_cast<std::int16_t>(ns);
  r.ew = static_cast<std::int16_t>(ew);
  r.code = static_cast<std::int16_t>(code);
  r.excluded = IsAdjustedCode(code) ? 1 : 0;
  r.SetResults(ns_result, ew_result);
  return r;
}

}  // namespace scorer
