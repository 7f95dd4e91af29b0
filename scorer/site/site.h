#pragma once
// The results site of a congress: static HTML5 pages in UTF-8, one folder,
// relative links only, no script. Every figure comes from the session file,
// the system's totals and results, or the result files as they are written;
// the pages only lay them out.
//
//   index.html          the sessions and the congress totals
//   s<ext>.html         the standings of a session: the official table of
//                       "Sess<ext>.trn" once made, provisional before
//   s<ext>-final.html   the final session results ("Sess<ext>.trn"), when written
//   s<ext>-b<t>.html    traveller t with its deal and double-dummy analysis
//   s<ext>-p<k>.html    the card of session pair k
//   congress.html       the congress totals ("Congress.trn"), when written:
//                       every pair's sessions, sum, master and prize points
//   style.css           the screen and print style

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/deal_file.h"
#include "scorer/congress/congress_totals.h"
#include "scorer/congress/final_results.h"
#include "scorer/deals/deal.h"
#include "scorer/doubledummy/analysis.h"
#include "scorer/scoring/pair_history.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"

namespace site {

// One session as the files give it. Texts are CP866.
struct SessionSite {
  std::string extension;  // "001"
  scorer::ScoringMethod method = scorer::ScoringMethod::kMatchpoints;
  int top = 0;
  int boards_played = 0;
  scorer::PairHistoryFigures history;  // sections and rounds, for the pair cards
  scorer::SessionTravellers travellers;
  scorer::PairTotals totals;
  scorer::PairResults results;
  std::vector<scorer::PairLabel> labels;             // by session pair number
  std::vector<std::string> cities;                   // by session pair number
  std::vector<std::string> contracts;                // N x R as in the contract file; empty without one
  std::vector<deals::Deal> deals;                    // by board; empty without deals
  std::vector<doubledummy::BoardAnalysis> analysis;  // of the deals
  // Without deals, the lines of a deal file made elsewhere, by board from 1;
  // shown as they are written.
  std::vector<archive::DealLines> deal_file;
  std::vector<std::string> final_results;  // lines of "Sess<ext>.trn"; empty when not written
  // The official table: the final results as "Sess<ext>.trn" has them
  // (places shared by the rule, penalties, master points); nothing before
  // the final results were made, when the standings are provisional.
  std::optional<scorer::FinalTable> final_table;
  bool master_points = true;  // false when the table's congress figures could not be told
};

struct CongressSite {
  std::string title;  // the congress title of the pair archive
  std::vector<SessionSite> sessions;
  std::vector<std::string> congress_totals;  // lines of "Congress.trn"; empty when not written
  // The congress totals "Congress.trn" shows, as their owner makes them:
  // the page is their table. Without them (the file no longer fits the
  // archive) the page shows the file's lines as written.
  std::optional<scorer::CongressTotalsShown> congress_table;
};

struct SitePage {
  std::string name;     // file name in the site folder
  std::string content;  // UTF-8
};

std::vector<SitePage> SitePages(const CongressSite& congress);
// The same pages handed over one at a time, in the same order, each made
// just before it is handed over: a writer keeps one page in memory, not the
// whole site.
void ForEachSitePage(const CongressSite& congress, const std::function<void(const SitePage&)>& take);

// The pages of a site, each made on its own: what every page of a session
// shows again and again is made once, when the renderer is made; then any
// page can be made by its index, from several threads at once (Page is
// const and touches nothing shared). Page i is the i-th page that
// ForEachSitePage hands over. The congress must outlive the renderer.
// Runs task(0) .. task(count - 1), each once, in any order and on any threads.
using ParallelFor = std::function<void(std::size_t count, const std::function<void(std::size_t)>& task)>;
void InOrder(std::size_t count, const std::function<void(std::size_t)>& task);

class SiteRenderer {
 public:
  // What may be made side by side while the renderer is made goes through parallel.
  explicit SiteRenderer(const CongressSite& congress, const ParallelFor& parallel = InOrder);
  SiteRenderer(const SiteRenderer&) = delete;
  SiteRenderer& operator=(const SiteRenderer&) = delete;
  ~SiteRenderer();

  std::size_t size() const;
  SitePage Page(std::size_t index) const;
  // The same into a page whose buffer is used again: a writer keeps one page
  // per thread and its memory.
  void Make(std::size_t index, SitePage& page) const;

 private:
  struct Plan;
  std::unique_ptr<const Plan> plan_;
};

// The file names of the pages, for the links between them.
std::string StandingsPageName(const SessionSite& session);
std::string BoardPageName(const SessionSite& session, int traveller);
std::string PairPageName(const SessionSite& session, int pair);

// The places of a session's standings: the ranked pairs that have a board,
// numbered as "Results." numbers them.
struct Standing {
  int place = 0;
  int pair = 0;  // session pair number
};
std::vector<Standing> Standings(const SessionSite& session);

// A contract as the director typed it into the contract file (CP866, free
// text such as "4S", "3БК В", "4♠x Ю", "пас"), in PBN letters: the
// contract "4S", "3NTX", "5HXX" or "Pass", and the declarer 'N', 'E', 'S' or
// 'W' when one is named (0 when not). Nothing when the text is no contract.
struct EnteredContract {
  std::string contract;
  char declarer = 0;
  bool operator==(const EnteredContract&) const = default;
};
std::optional<EnteredContract> ReadEnteredContract(std::string_view cp866);

// The session with its results as a PBN 2.1 file: per board its
// identification tags, the deal where it is known and the score table of
// its traveller; the first game also carries the standings. UTF-8, lines
// ended by CR LF.
std::string PbnResults(const SessionSite& session, std::string_view event);

}  // namespace site
