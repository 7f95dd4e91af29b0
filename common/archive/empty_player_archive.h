#pragma once
// The player archive of a new installation: "kvam.arx" holding only its
// record 0 (not a player) and "abc.arx" holding only its dummy record 0.
// The registry's card adds the first player to it; the scorer's player
// lookup finds the archive and nobody in it.

#include <filesystem>
#include <string>
#include <vector>

namespace archive {

// Writes each of the two files that dir does not hold yet; returns the
// names of the files written.
std::vector<std::string> WriteEmptyPlayerArchive(const std::filesystem::path& dir);

}  // namespace archive
