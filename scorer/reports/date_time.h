#pragma once
// Calendar date and time of day as the reports and the running-time window
// use them.

#include <chrono>
#include <cstdint>

namespace scorer {

struct DateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

// Local time of a clock reading.
DateTime LocalDateTime(std::chrono::system_clock::time_point when);

// Seconds from start to end, counting whole days, so a run across midnight
// (or across a month's or a year's end) comes out right; never negative.
std::int64_t SecondsBetween(const DateTime& start, const DateTime& end);

}  // namespace scorer
