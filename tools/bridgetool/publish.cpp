#include "tools/bridgetool/publish.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"
#include "common/archive/directory_rewrite.h"
#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_table.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/congress_totals.h"
#include "scorer/congress/final_results.h"
#include "scorer/deals/diagram.h"
#include "scorer/deals/pbn.h"
#include "scorer/doubledummy/cache.h"
#include "scorer/figures/session_figures.h"
#include "scorer/scoring/recount.h"
#include "tools/bridgetool/messages.h"
#include "tools/bridgetool/recount.h"

namespace bridgetool {
namespace {

// A PBN file of a session is a few kilobytes a board; a larger file is no
// session's and is not read into memory.
constexpr std::uintmax_t kLargestPbnFile = 16u << 20;

// The text of a PBN file; a file too large for the deals of a session is refused.
std::string ReadPbnFile(const std::filesystem::path& path) {
  // The size is checked before the read, so an oversized file never takes up memory; exactly
  // 16777216 bytes still passes. The error is thrown, and nothing in this file catches it, so it
  // leaves RunDeals or LoadCongressSite as an exception.
  if (std::filesystem::file_size(path) > kLargestPbnFile)
    throw archive::RunTimeError(EFBIG, "too large for the deals of a session");
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(path);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The span borrows the characters of text and copies nothing, so it is valid only as long as they
// are.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One session file in two forms, the raw bytes and the state read from them. LoadSession needs
// both together, so they must come from the same ReadSession call.
struct Session {
  std::unique_ptr<scorer::SessionState> state = std::make_unique<scorer::SessionState>();
  std::vector<std::uint8_t> bytes;
};

// The session file boards.<ext> of dir, or the reason it cannot be read.
std::optional<std::string> ReadSession(const std::filesystem::path& dir, std::string_view extension, Session& session) {
  const std::string name = "boards." + std::string(extension);
  std::optional<std::filesystem::path> path = archive::FindFile(dir, name);
  if (!path || !std::filesystem::is_regular_file(*path)) return name + ": no such session file";
  try {
    session.bytes = archive::ReadWholeFile(*path, scorer::kMaxSessionFileBytes);
  } catch (const archive::RunTimeError& error) {
    if (error.code() != EFBIG) throw;
    return name + ": " + error.what();
  }
  scorer::SessionFileCheck check = scorer::ReadSessionBytes(session.bytes, *session.state);
  if (check.status != scorer::SessionFileStatus::kReady) return name + ": " + archive::ToUtf8(check.message);
  return std::nullopt;
}

// Boards 3, 7 and 12 give "3, 7, 12"; no boards give an empty string.
std::string BoardList(const std::vector<int>& boards) {
  std::string out;
  for (int b : boards) out += (out.empty() ? "" : ", ") + std::to_string(b);
  return out;
}

// The deals kept beside the session; empty (with the reason) when there are none.
std::vector<deals::Deal> KeptDeals(const std::filesystem::path& dir, std::string_view extension, int boards,
                                   std::vector<std::string>& warnings) {
  const std::string name = KeptDealsFileName(extension);
  std::optional<std::filesystem::path> path = archive::FindFile(dir, name);
  if (!path) {
    const std::string deal_file = archive::DealFileName(extension);
    if (archive::FindFile(dir, deal_file))
      warnings.push_back("session " + std::string(extension) + " has no deals (" + name +
                         "; bridgetool deals brings them in): its boards show the lines of " + deal_file +
                         ", without analysis");
    else
      warnings.push_back("session " + std::string(extension) + " has no deals (" + name +
                         "; bridgetool deals brings them in): its boards are published without diagrams");
    return {};
  }
  std::string text;
  try {
    text = ReadPbnFile(*path);
  } catch (const archive::RunTimeError& error) {
    if (error.code() != EFBIG) throw;
    warnings.push_back(name + ": " + error.what() + "; the boards are published without diagrams");
    return {};
  }
  deals::PbnReading reading = deals::ReadPbn(text, boards);
  if (reading.failure) {
    warnings.push_back(name + ":" + std::to_string(reading.failure->line) + ": " + reading.failure->what +
                       "; the boards are published without diagrams");
    return {};
  }
  return reading.deals;
}

// A text file larger than any the programs write is left out with a warning.
std::vector<std::string> LinesIfPresent(const std::filesystem::path& dir, std::string_view name,
                                        std::vector<std::string>& warnings) {
  std::optional<std::filesystem::path> path = archive::FindFile(dir, name);
  if (!path || !std::filesystem::is_regular_file(*path)) return {};
  try {
    return archive::ReadTextLines(*path);
  } catch (const archive::RunTimeError& error) {
    if (error.code() != EFBIG) throw;
    warnings.push_back(std::string(name) + ": " + error.what() + ": left out");
    return {};
  }
}

std::vector<std::string> ContractsOfSession(const std::filesystem::path& dir, std::string_view extension,
                                            const scorer::SessionState& state) {
  std::optional<std::filesystem::path> path = archive::FindFile(dir, archive::ContractFileName(extension));
  if (!path) return {};
  // Only the records of the session's travellers are ever read.
  std::vector<std::uint8_t> file = archive::ReadFileStart(
      *path, static_cast<std::size_t>(state.travellers) * state.records * archive::kContractRecordSize);
  std::vector<std::string> contracts;
  for (int t = 1; t <= state.travellers; ++t) {
    std::vector<std::string> of = archive::ContractsOfTraveller(file, t, state.records);
    contracts.insert(contracts.end(), of.begin(), of.end());
  }
  return contracts;
}

// The pairs of the congress as the session's printouts show them.
struct CongressPairs {
  std::shared_ptr<const archive::CongressPairTable> table;  // the archive as loaded
  std::vector<scorer::PairLabel> labels;     // by session pair number
  std::vector<std::string> cities;           // by session pair number
  std::vector<scorer::FinalPair> finalists;  // as the final table takes them
};

// The final results of "Sess<ext>.trn" worked out again from the session and
// its penalties. The congress figures the director used are not kept in any
// file: those the scorer starts with, or the boards played by this session or
// by every session published so far, under either tournament kind; the one
// whose table the file shows is taken. When none is, the figures that do not
// depend on them (places, penalties, totals) are shown without master points.
void FindOfficialTable(const std::filesystem::path& dir, const scorer::SessionValue& value,
                       const scorer::SessionStandings& standings, const CongressPairs& pairs, int boards_so_far,
                       site::SessionSite& s, std::vector<std::string>& warnings) {
  const scorer::CompletedSession completed = scorer::CompletedSessionOf(value, standings, s.extension);
  const std::vector<long double> penalties =
      scorer::ReadPenaltiesAsTheyStand(dir, s.extension, scorer::PenaltyPairs(completed));
  for (int boards : {scorer::FinalFigures{}.boards_in_congress, value.header.boards_played, boards_so_far})
    for (scorer::TournamentKind kind : {scorer::TournamentKind::kOrdinary, scorer::TournamentKind::kLocal}) {
      scorer::FinalTable table = scorer::FinalResultsOf(completed, penalties, pairs.finalists, {boards, kind});
      if (!scorer::TableLinesShow(s.final_results, table, pairs.finalists)) continue;
      s.final_table = std::move(table);
      return;
    }
  s.final_table = scorer::FinalResultsOf(completed, penalties, pairs.finalists, {});
  s.master_points = false;
  warnings.push_back(scorer::SessionTableName(s.extension) + " is not the final results of boards." + s.extension +
                     " and its penalties as they stand now (make them again): the standings show places, penalties "
                     "and totals without master points");
}

site::SessionSite LoadSession(const std::filesystem::path& dir, const std::string& extension, Session& session,
                              const CongressPairs& pairs, int& boards_so_far, std::vector<std::string>& warnings,
                              bool analyse = true) {
  const std::vector<scorer::PairLabel>& labels = pairs.labels;
  const scorer::SessionState& state = *session.state;
  site::SessionSite s;
  s.extension = extension;
  s.method = state.method;
  s.top = state.top;
  s.boards_played = state.boards_played;
  const scorer::SessionValue value = scorer::SessionValueOf(state, session.bytes);
  s.history = scorer::HistoryFiguresOf(value);
  s.travellers = value.travellers;
  const scorer::SessionStandings standings = scorer::FinalStandings(value);
  s.totals = standings.totals;
  s.results = standings.results;
  s.labels = labels;
  s.cities = pairs.cities;

  const std::string results_name = "Results." + extension;
  if (LinesIfPresent(dir, results_name, warnings) != scorer::ResultsFileLines(s.totals, s.results, labels))
    warnings.push_back(results_name + " is not the standings of boards." + extension +
                       " as it stands now (recount the session): the pages show the session file's");
  s.contracts = ContractsOfSession(dir, extension, state);
  s.deals = KeptDeals(dir, extension, state.travellers, warnings);
  if (!s.deals.empty()) {
    if (analyse) s.analysis = doubledummy::AnalyseSession(dir, extension, s.deals).boards;
  } else if (auto found = archive::FindFile(dir, archive::DealFileName(extension))) {
    std::vector<std::uint8_t> file =
        archive::ReadFileStart(*found, static_cast<std::size_t>(state.travellers) * archive::kDealRecordSize);
    for (int t = 1; t <= state.travellers; ++t) s.deal_file.push_back(archive::DealOfBoard(file, t));
  }
  s.final_results = LinesIfPresent(dir, scorer::SessionTableName(extension), warnings);
  boards_so_far += value.header.boards_played;
  if (!s.final_results.empty()) FindOfficialTable(dir, value, standings, pairs, boards_so_far, s, warnings);
  return s;
}

// The extensions of the sessions that have a results file, in order.
std::vector<std::string> SessionsWithResults(const std::filesystem::path& dir, std::vector<std::string>& warnings) {
  std::vector<std::string> out;
  for (const std::string& name : archive::ListMatching(dir, "Results.*")) {
    std::string extension = name.substr(name.find('.') + 1);
    if (archive::IsSessionExtension(extension)) out.push_back(extension);
    else warnings.push_back(name + " is no results file of a session: left out");
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::string KeptDealsFileName(std::string_view extension) { return "hands" + std::string(extension) + ".pbn"; }

namespace {

// The pairs of the congress and its title, from the pair archive when there is one.
CongressPairs CongressPairsOf(const std::filesystem::path& dir, std::string& title) {
  // The table lives on the heap: 169 pair records are too many for a stack.
  auto table = std::make_unique<archive::CongressPairTable>();
  if (archive::FindFile(dir, archive::kPairArchiveFile)) {
    archive::LoadPairTable(dir, *table);
    title = table->title();
  }
  CongressPairs pairs{nullptr, scorer::SessionPairLabels(*table), std::vector<std::string>(scorer::kMaxPairs + 1), {}};
  for (int k = 1; k <= table->count && k <= scorer::kMaxPairs; ++k)
    pairs.cities[static_cast<std::size_t>(k)] = table->entries[static_cast<std::size_t>(k)].city;
  pairs.finalists = scorer::FinalPairsOf(*table, pairs.labels);
  pairs.table = std::move(table);
  return pairs;
}

// The congress totals "Congress.trn" shows, from the archive, "Pairstot.rnk",
// the weights and the boards of the sessions published.
std::optional<scorer::CongressTotalsShown> CongressTotalsOf(const std::filesystem::path& dir,
                                                            const site::CongressSite& congress,
                                                            const CongressPairs& pairs) {
  // Without the pairs taking part there are no totals to show.
  if (!archive::FindFile(dir, archive::kParticipantsFile)) return std::nullopt;
  const archive::CongressPairTable& table = *pairs.table;
  scorer::CongressSources sources;
  sources.participants = archive::ReadParticipants(dir);
  sources.archive_pairs = table.count;
  sources.record = [&table](int index) -> const archive::PairRecord* {
    return index >= 1 && index <= table.count ? &table.entries[static_cast<std::size_t>(index)] : nullptr;
  };
  sources.matchpoints = !table.imps();
  for (int slot = 1; slot <= archive::kPairSessions; ++slot) {
    sources.weights[static_cast<std::size_t>(slot - 1)] = scorer::ReadSessionWeight(dir, slot);
    for (const site::SessionSite& s : congress.sessions)
      if (s.extension == scorer::SessionNumberText(slot))
        sources.session_boards[static_cast<std::size_t>(slot - 1)] = s.boards_played;
  }
  return scorer::CongressTotalsOfLines(congress.congress_totals, sources);
}

}  // namespace

site::CongressSite LoadCongressSite(const std::filesystem::path& dir, std::vector<std::string>& warnings) {
  site::CongressSite congress;
  const CongressPairs pairs = CongressPairsOf(dir, congress.title);
  int boards_so_far = 0;
  for (const std::string& extension : SessionsWithResults(dir, warnings)) {
    Session session;
    if (std::optional<std::string> why = ReadSession(dir, extension, session)) {
      warnings.push_back(*why + ": the session is left out");
      continue;
    }
    congress.sessions.push_back(LoadSession(dir, extension, session, pairs, boards_so_far, warnings));
  }
  congress.congress_totals = LinesIfPresent(dir, scorer::kCongressTableName, warnings);
  if (!congress.congress_totals.empty()) {
    congress.congress_table = CongressTotalsOf(dir, congress, pairs);
    if (!congress.congress_table)
      warnings.push_back(std::string(scorer::kCongressTableName) +
                         " is not the congress totals of the pair archive as it stands now (make them again): the "
                         "congress page shows it as written");
  }
  return congress;
}

int RunDeals(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string pbn, extension;
  std::filesystem::path dir = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--session" && i + 1 < args.size()) {
      extension = args[++i];
    } else if (args[i] == "--dir" && i + 1 < args.size()) {
      dir = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && pbn.empty()) {
      pbn = args[i];
    } else {
      return Usage(err, "deals takes FILE.pbn --session EXT [--dir DIR], not " + args[i]);
    }
  }
  if (pbn.empty() || extension.empty()) return Usage(err, "deals takes FILE.pbn --session EXT [--dir DIR]");
  if (!archive::IsSessionExtension(extension))
    return Usage(err, "the session extension is one to three letters or digits (\"001\")");

  Session session;
  if (std::optional<std::string> why = ReadSession(dir, extension, session))
    return Failure(err, exit_code::kDamaged, dir.string(), *why);
  const int boards = session.state->travellers;
  if (!std::filesystem::is_regular_file(pbn)) return Failure(err, exit_code::kDamaged, pbn, "no such file");
  deals::PbnReading reading = deals::ReadPbn(ReadPbnFile(pbn), boards);
  if (reading.failure)
    return Failure(err, exit_code::kDamaged, pbn + ":" + std::to_string(reading.failure->line), reading.failure->what);

  // The kept deals and the deal file made from them are written together;
  // the analysis after them is a cache keyed by the deals, solved again
  // whenever it does not match them.
  archive::FileSetRewrite files;
  files.Add(archive::ResolveFile(dir, KeptDealsFileName(extension)), AsBytes(deals::WritePbn(reading.deals)));
  files.Add(archive::ResolveFile(dir, archive::DealFileName(extension)), deals::DealFileContent(reading.deals, boards));
  files.Commit();
  std::vector<int> missing;
  for (int b = 1; b <= boards; ++b)
    if (std::none_of(reading.deals.begin(), reading.deals.end(), [b](const deals::Deal& d) { return d.board == b; }))
      missing.push_back(b);
  if (!missing.empty()) err << "bridgetool: warning: " << pbn << " has no deal of board " << BoardList(missing) << "\n";
  doubledummy::SessionAnalysis analysis = doubledummy::AnalyseSession(dir, extension, reading.deals);
  out << archive::DealFileName(extension) << ": " << reading.deals.size() << " of " << boards
      << " boards; double-dummy analysis " << (analysis.solved ? "solved" : "unchanged") << " in "
      << doubledummy::AnalysisFileName(extension) << "\n";
  return exit_code::kSuccess;
}

namespace {

// The pages are made and written on as many threads as the process may run
// on at once, a few at most: beyond that the writes to the one folder wait
// for each other more than the making of the pages gains.
constexpr std::size_t kMostPageThreads = 4;

std::size_t UsableThreads() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  std::size_t usable = 1;
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) usable = static_cast<std::size_t>(std::max(CPU_COUNT(&cpus), 1));
  return std::min(usable, kMostPageThreads);
}

// Runs task(0, w) .. task(count - 1, w) on up to `threads` threads (this one
// among them), each taking the next index not yet taken; w tells the threads
// apart (0 .. threads - 1). The first failure stops them all and is thrown
// here.
void RunOnThreads(std::size_t threads, std::size_t count,
                  const std::function<void(std::size_t index, std::size_t worker)>& task) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&](std::size_t worker) {
    try {
      for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) task(i, worker);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      failed = true;
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t k = 1; k < std::min(threads, count); ++k) helpers.emplace_back(work, k);
    work(0);
  }
  if (failure) std::rethrow_exception(failure);
}

// Makes and writes every page, each thread in a page buffer of its own. A
// page the site already holds as it is made is kept, not written again: the
// table server publishes after every traveller, and most pages stay the same.
void WritePages(const site::SiteRenderer& pages, archive::DirectoryRewrite& rewrite, std::size_t threads) {
  std::vector<site::SitePage> buffers(threads);
  RunOnThreads(threads, pages.size(), [&](std::size_t i, std::size_t worker) {
    site::SitePage& page = buffers[worker];
    pages.Make(i, page);
    if (!rewrite.Keep(page.name, page.content)) rewrite.Write(page.name, page.content);
  });
}

}  // namespace

PublishedSite PublishSite(const std::filesystem::path& dir, const std::filesystem::path& site_dir) {
  PublishedSite published;
  const site::CongressSite congress = LoadCongressSite(dir, published.warnings);
  if (congress.sessions.empty()) return published;
  const std::size_t threads = UsableThreads();
  archive::DirectoryRewrite rewrite(site_dir);
  if (threads > 1) rewrite.WriteBackEarly();
  const site::SiteRenderer pages(congress, [threads](std::size_t count, const std::function<void(std::size_t)>& task) {
    RunOnThreads(threads, count, [&task](std::size_t i, std::size_t) { task(i); });
  });
  WritePages(pages, rewrite, threads);
  rewrite.Commit();
  published.pages = pages.size();
  published.sessions = congress.sessions.size();
  return published;
}

int RunPublish(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string dir, site_dir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      site_dir = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && dir.empty()) {
      dir = args[i];
    } else {
      return Usage(err, "publish takes DIR --out SITE, not " + args[i]);
    }
  }
  if (dir.empty() || site_dir.empty()) return Usage(err, "publish takes DIR --out SITE");
  if (!std::filesystem::is_directory(dir)) return Failure(err, exit_code::kDamaged, dir, "no such folder");

  const PublishedSite site = PublishSite(dir, site_dir);
  for (const std::string& warning : site.warnings) err << "bridgetool: warning: " << warning << "\n";
  if (site.sessions == 0) return Failure(err, exit_code::kDamaged, dir, "no session with a results file (Results.*)");
  out << site_dir << ": " << site.pages << " pages of " << site.sessions << " session"
      << (site.sessions == 1 ? "" : "s") << "\n";
  return exit_code::kSuccess;
}

// "export FILE --pbn OUT.pbn": the session FILE (boards.<ext>) with its
// results as PBN 2.1, written whole or not at all.
int RunExport(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string file, pbn;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pbn" && i + 1 < args.size()) {
      pbn = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && file.empty()) {
      file = args[i];
    } else {
      return Usage(err, "export takes FILE --pbn OUT.pbn, not " + args[i]);
    }
  }
  if (file.empty() || pbn.empty()) return Usage(err, "export takes FILE --pbn OUT.pbn");
  const std::filesystem::path path(file);
  const std::string name = path.filename().string();
  const std::size_t dot = name.find('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  std::string stem = name.substr(0, dot == std::string::npos ? name.size() : dot);
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
  if (dot == std::string::npos || stem != "boards" || !archive::IsSessionExtension(extension))
    return Failure(err, exit_code::kDamaged, file, "no session file (boards.<ext>)");
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  Session session;
  if (std::optional<std::string> why = ReadSession(dir, extension, session))
    return Failure(err, exit_code::kDamaged, file, *why);
  std::vector<std::string> warnings;
  std::string title;
  const CongressPairs pairs = CongressPairsOf(dir, title);
  int boards_so_far = 0;
  const site::SessionSite s = LoadSession(dir, extension, session, pairs, boards_so_far, warnings, /*analyse=*/false);
  for (const std::string& warning : warnings) err << "bridgetool: warning: " << warning << "\n";
  const std::string text = site::PbnResults(s, archive::ToUtf8(archive::TrimBlanks(title)));
  archive::FileSetRewrite files;
  files.Add(pbn, AsBytes(text));
  files.Commit();
  out << pbn << ": " << s.travellers.travellers << " boards of session " << extension << ", " << s.deals.size()
      << " with deals\n";
  return exit_code::kSuccess;
}

}  // namespace bridgetool
