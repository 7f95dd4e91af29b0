/*
 * Turns clock readings into local calendar fields and measures the time between two such dates by
 * reducing each to a day count plus its seconds of the day.
 */
#include "scorer/reports/date_time.h"

#include <ctime>

namespace scorer {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years run from March here, so the leap day falls last and one formula serves all months: 1
  // March is day 0, 1 January day 306.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::int64_t SecondsOf(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

DateTime LocalDateTime(std::chrono::system_clock::time_point when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::int64_t SecondsBetween(const DateTime& start, const DateTime& end) {
  std::int64_t elapsed = SecondsOf(end) - SecondsOf(start);
  return elapsed < 0 ? 0 : elapsed;
}

}  // namespace scorer
