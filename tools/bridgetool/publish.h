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

// What a publication wrote: its pages and sessions, and what was missing or
// stale on the way (UTF-8, one line each).
struct PublishedSite {
  std::size_t pages = 0;
  std::size_t sessions = 0;  // 0: no session has a results file, nothing was written
  std::vector<std::string> warnings;
};

// Publishes the congress in dir to the folder site_dir in one step: the
// pages are written into a new folder that takes the old one's place once
// all of them are durable, so a reader sees the old site or the new one,
// whole. Without a session with a results file nothing is written. A
// failure to write is an archive::RunTimeError and leaves site_dir as it was.
// Keeps no state between calls.
PublishedSite PublishSite(const std::filesystem::path& dir, const std::filesystem::path& site_dir);

}  // namespace bridgetool
