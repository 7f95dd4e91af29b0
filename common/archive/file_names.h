#pragma once
// Data files keep the DOS spelling of their names, but a file copied from an
// old installation may come in any case ("CONGRP.ARX" is "congrp.arx"), and a
// DOS name with an empty extension ("Hands.") may have lost its point.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// True when two file names denote the same DOS file.
bool SameFileName(std::string_view a, std::string_view b);

// The existing file in dir whose name matches name, whatever its case.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& dir, std::string_view name);

// The path to use for name in dir: the existing file if there is one,
// otherwise the name exactly as given.
std::filesystem::path ResolveFile(const std::filesystem::path& dir, std::string_view name);

// Names in dir matching a DOS mask ("*.*", "boards.*", "Sess00?.trn"),
// without regard to case, sorted.
std::vector<std::string> ListMatching(const std::filesystem::path& dir, std::string_view mask);
bool MatchesMask(std::string_view name, std::string_view mask);

// The temporary that a rewrite of file_name writes first is named this
// prefix and six random characters (".boards.001.rewrite-a8Xk2q"); the
// listings of the directory leave such names out.
std::string RewriteTemporaryPrefix(std::string_view file_name);
bool IsRewriteTemporary(std::string_view name);

// A session's extension as DOS names it: one to three letters or digits
// ("001"). It becomes part of file and page names, so nothing else is taken.
bool IsSessionExtension(std::string_view extension);

}  // namespace archive
