#pragma once
// The building of the pair archive from a prepared text file ("Names.txt").
//
// A line of the file, up to 74 characters, in fixed columns:
//
//   1-3    pair number, right-aligned ("  3", "108")
//   4      "." (not read)
//   5..    player 1, up to the first blank
//   26..   player 2, up to the first blank
//   47-66  city
//   68-72  rank, a real such as "-2.5" or "-1.25"
//
//   "  3.К.Рябова             Т.Жаворонок          Москва               -2.5"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/pair_alpha.h"
#include "common/archive/pair_table.h"

namespace scorer {

inline constexpr std::string_view kNamesFile = "Names.txt";
inline constexpr std::size_t kNamesLineLength = 74;
// The number field has three digits.
inline constexpr int kMaxImportedNumber = 999;

struct NamesLine {
  bool readable = false;  // the number and the rank could be read
  bool blank = false;     // nothing but blanks: not a pair at all
  int number = 0;
  std::string name1;  // CP866, at most 20 characters each
  std::string name2;
  std::string city;  // columns 47-66 as they stand
  long double rank = 0.0L;
};

// One line of the file; characters past the 74th are not read and every
// field is cut at its own width.
NamesLine ParseNamesLine(std::string_view line);

// "Запись " + player 1 + " - " + player 2 + " имеет неправильную структуру".
std::string BadNamesLineMessage(const NamesLine& line);
// "Количество успешно импортированных записей : " + count in 4 positions.
std::string ImportedCountMessage(int count);

struct NamesImport {
  int imported = 0;                  // lines written into the archive
  std::vector<std::string> refused;  // the message of every line skipped, in file order
  archive::PairTableLoad load;       // the table reloaded from the new archive
};

// "Строка 12: номер 999 больше 168 - пара не введена": the congress holds
// 168 pairs.
std::string NumberTooLargeMessage(int line, int number);
// "Строка 5: пары 4 нет ни в архиве, ни в файле - пара 5 не введена".
std::string NumberAfterGapMessage(int line, int number, int missing);

// Builds or extends congrp.arx of dir from the lines of the file: every
// readable line becomes a fresh record with the two players, the city, the
// rank as both players' rank and the congress number, written as record
// number. A refused line writes nothing: a line numbered above 168, or past
// the end of the archive where a number before it is given by no readable
// line, is refused with its line and the reason, as an unreadable line is.
// The archive is rewritten once, then the alphabetical index is rebuilt and
// the table reloaded.
NamesImport ImportNames(const std::filesystem::path& dir, std::span<const std::string> lines,
                        archive::CongressPairTable& table, const archive::ArchiveProgress& index_progress = {});

// The lines of a names file of dir (found whatever the case of its name),
// each cut to 74 characters.
std::vector<std::string> ReadNamesFile(const std::filesystem::path& dir, std::string_view name);

}  // namespace scorer
