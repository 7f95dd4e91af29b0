#pragma once
// The listing of the lines after the dispersal ("pairsort.lst") with the
// participants file written beside it.

#include <filesystem>
#include <string>
#include <vector>

#include "common/archive/pair_record.h"
#include "common/archive/pair_table.h"

namespace archive {

// A real as a fixed field of width with decimals, halves away from zero.
std::string FixedField(long double value, int width, int decimals);

// The lines of pairsort.lst for pairs[1..] in archive order (pairs[0] is the
// header record). A new line of the congress starts where the congress
// number jumps by more than 30; each line ends with its mean rank.
std::vector<std::string> LineListLines(const std::vector<PairRecord>& pairs);

// Writes pairsort.lst and Pairstot.rnk (every pair, in archive order) from
// congrp.arx and notes each pair's congress number in the table.
void WriteLineList(const std::filesystem::path& dir, CongressPairTable& table);

}  // namespace archive
