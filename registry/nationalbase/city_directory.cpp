/*
 * Puts one city into the directory file by rewriting the whole file and then reloads the caller's
 * copy, with the argument checks ahead of any file access so that a refusal changes nothing.
 */
#include "registry/nationalbase/city_directory.h"

#include <algorithm>

#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace registry {

// count is also the highest code, record 0 standing outside it, so 99 cities still admit code 100.
bool CanAddCity(const archive::CityDirectory& cities) { return cities.count < archive::kMaxCityCode; }

std::optional<int> StoreCity(const std::filesystem::path& dir, archive::CityDirectory& cities, int code,
                             std::string name, std::string short_name) {
  if (name.empty()) return std::nullopt;
  if (code == 0) {
    if (!CanAddCity(cities)) return std::nullopt;
    code = cities.count + 1;
  }
  if (code < 1 || code > archive::kMaxCityCode) return std::nullopt;
  if (name.size() < cities.longest_name) name.resize(cities.longest_name, ' ');
  std::filesystem::path path = archive::ResolveFile(dir, archive::kCityDirectoryFile);
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(path);
  // Only whole records are kept: a torn tail is dropped, and code 3 on a file of three records
  // grows it to four.
  bytes.resize(std::max(bytes.size() / archive::kCityRecordSize, static_cast<std::size_t>(code) + 1) *
               archive::kCityRecordSize);
  archive::CityRecordBytes record = archive::EncodeCityRecord({name, short_name});
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<long>(code) * archive::kCityRecordSize);
  archive::RewriteFile(path, bytes);
  cities = archive::LoadCityDirectory(dir);
  return code;
}

}  // namespace registry
