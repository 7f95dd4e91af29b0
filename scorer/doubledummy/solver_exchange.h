#pragma once
// What the analysis sends the solving program and what it sends back. Both
// are built from the same sources, so the structures go as their bytes.
// In: a count (std::uint32_t), then that many deals::Deal. Out: an Answer,
// then, when it says no fault, one SolvedDeal for each deal in their order.

#include <dds/dll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "scorer/deals/deal.h"

namespace doubledummy {

inline constexpr char kSolverProgram[] = "bridgetool-solver";

// The most deals one run solves: more than a session's boards ever are.
inline constexpr std::uint32_t kMostDealsToSolve = 4096;

struct SolvedDeal {
  ddTableResults table;
  parResultsMaster par;
};

// RETURN_NO_FAULT, or the solver's error and its text.
struct Answer {
  int code = RETURN_NO_FAULT;
  char message[96] = {};
};

// All of `size` bytes written, again after a short write or an interruption.
inline bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace doubledummy
