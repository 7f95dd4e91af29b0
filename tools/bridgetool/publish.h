#pragma once
// "deals FILE.pbn --session EXT" and "publish DIR --out SITE": the deals of a
// session from the dealing machine's PBN file, and the results site of a
// congress. Nothing is asked; every failure is one line on err.

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "scorer/site/site.h"

namespace bridgetool {

int RunDeals(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunPublish(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunExport(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// "hands" + extension + ".pbn": the deals as read, beside the deal file,
// in the form the tool reads back to the same deals.
std::string KeptDealsFileName(std::string_view extension);

// The congress in dir as the site shows it: every session with a results
// file, its travellers, standings, contracts, deals and their analysis
// (solved and cached when the cache is not the deals'), and the congress
// totals. What is missing or stale is said in warnings (UTF-8).
site::CongressSite LoadCongressSite(const std::filesystem::path& dir, std::vector<std::string>& warnings);

}  // namespace bridgetool
