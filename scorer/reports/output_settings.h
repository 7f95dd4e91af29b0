#pragma once
// Output settings of the reports: title, date line, what the printouts show,
// the names of the pseudo-pairs, the import source and the output file name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "scorer/reports/date_time.h"

namespace scorer {

// The default title is kept in this one-line CP866 text file of the working
// directory, so that a director sets the club's city without recompiling.
inline constexpr std::string_view kDefaultTitleFile = "Title.def";
// UTF-8; the title used when the installation has no title file.
inline constexpr std::string_view kFallbackTitleUtf8 = "г. Москва";

inline constexpr std::size_t kDateLineLength = 60;
inline constexpr std::size_t kEditedTitleLength = 66;
inline constexpr std::size_t kTitleLength = 67;
inline constexpr std::size_t kPairNameLength = 43;
inline constexpr int kPairNameSlots = 168;

// Pair names of the printouts, indexed -1 (the fictitious record), 0 (the
// bye) and 1..168.
class PairNames {
 public:
  PairNames();
  const std::string& operator[](int pair) const { return names_.at(static_cast<std::size_t>(pair + 1)); }
  void Set(int pair, std::string_view name);

 private:
  std::array<std::string, kPairNameSlots + 2> names_;
};

struct OutputSettings {
  bool sound_on = false;
  bool print_cities = true;
  std::string date_line;      // CP866, at most 60
  std::string edited_title;   // CP866, at most 66; empty = take the current title
  std::string current_title;  // CP866, at most 67; heads every report
  bool print_penalties = false;
  bool print_ranks = false;
  bool date_with_time = true;
  std::string session_title;
  std::string import_directory;
  std::string output_file_name;
  std::array<std::uint8_t, 6> pick_colours{};
  bool names_from_archive = false;
  PairNames pair_names;
};

// "Title.def" of dir, first line, in CP866 or in UTF-8, cut to 67
// characters; the fallback title when the file is missing or its first line
// is empty. Written in CP866.
std::string ReadDefaultTitle(const std::filesystem::path& dir);
void WriteDefaultTitle(const std::filesystem::path& dir, std::string_view cp866_title);

// Start-up values; default_title is the installation's (ReadDefaultTitle).
OutputSettings SetOutputDefaults(std::string_view default_title, const DateTime& now);

// "Парный турнир  1 марта 2024 г." or, with time, "Результаты на 09:05  1 марта 2024 г.".
std::string MakeDateLine(bool with_time, const DateTime& now);

// The name AskOutputFileName settles on for a typed name: kind 1 (results)
// adds ".trn", kind 3 (pair names) ".txt", when the name has no ".".
enum class OutputKind { kResults = 1, kTravellers = 2, kPairNames = 3 };
std::string CompleteOutputFileName(OutputKind kind, std::string_view typed);

// The base name of a chooser mask: the part before "." cut to 8 characters.
std::string MaskBaseName(std::string_view mask);

}  // namespace scorer
