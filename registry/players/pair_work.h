#pragma once
// The registry's work on the pair archive that differs from the scorer's:
// its participant list and its dispersal of the pairs into lines, with a
// step between the numbers of two lines. No screen.

#include <filesystem>
#include <string>
#include <vector>

#include "common/archive/pair_dispersal.h"
#include "common/archive/pair_record.h"

namespace registry {

inline constexpr std::string_view kParticipantListFile = "abcpairs.lst";
inline constexpr std::string_view kLineListFile = "pairsort.trn";
inline constexpr int kMinNumberStep = 15, kMaxNumberStep = 100, kDefaultNumberStep = 100;

// "abcpairs.lst": every entry of abcpair.arx in order, the entry's player
// named first. pairs holds the records of congrp.arx (record 0 first).
std::vector<std::string> ParticipantListLines(const std::vector<archive::AlphaEntry>& entries,
                                              const std::vector<archive::PairRecord>& pairs);

// "Pairs" + the line in two digits + ".rnk".
std::string LineFileName(int line);

// The number offset of the lines: 0 for 2..9 lines, 1 for one line or ten
// and more.
int LineOffset(int lines);

struct LineDispersal {
  std::vector<std::vector<int>> lines;  // the archive indexes of each line, in number order
  std::vector<std::string> listing;     // the lines of pairsort.trn
};

// The dispersal of the registry over congrp.arx of dir: the pairs seeded
// by their key (archive order with one line), Pairs.rnk, the serpentine
// lines with pair j of line l numbered j + step * (l - offset), the numbers
// written into congrp.arx, the line files, pairsort.trn and Pairstot.rnk.
// With shuffle the pairs of a line take a random order. Each file is
// written whole.
LineDispersal DisperseIntoLines(const std::filesystem::path& dir, int lines, int step,
                                const archive::RandomSource* shuffle);

}  // namespace registry
