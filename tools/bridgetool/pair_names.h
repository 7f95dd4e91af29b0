#pragma once
// Names and congress numbers of the pairs of a session, as the printouts
// show them.

#include <filesystem>
#include <vector>

#include "scorer/scoring/results_text.h"

namespace bridgetool {

// Labels indexed by session pair number 0..168. With the pair archive
// "congrp.arx" in dir, pair k is shown under the congress number of pair k of
// the archive as player 1 + " - " + player 2 (at most 43 characters);
// without it, or beyond its pairs, under its own number as "Имя не введено".
// Entry 0 is the bye, "Свободный тур". Nothing is written to dir.
std::vector<scorer::PairLabel> SessionPairLabels(const std::filesystem::path& dir);

}  // namespace bridgetool
