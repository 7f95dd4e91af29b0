#include "tools/layers/layers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layers {

namespace {

constexpr std::string_view kArchive = "common/archive";
constexpr std::string_view kScreen = "common/screen";
// The pair screen both programs show: its pure rules and the screen itself.
constexpr std::string_view kPairRules = "common/pairs";
constexpr std::string_view kPairScreens = "common/pair_screens";

// The pure rules of the scorer, in the order they may build on each other.
const std::vector<std::string_view> kScorerPure = {
    "scorer/session", "scorer/entry", "scorer/scoring",     "scorer/congress", "scorer/figures", "scorer/reports",
    "scorer/pairs",   "scorer/deals", "scorer/doubledummy", "scorer/site",     "scorer/tables"};
const std::vector<std::string_view> kRegistryPure = {"registry/players", "registry/classification",
                                                     "registry/nationalbase", "registry/browser"};

std::vector<std::string_view> Join(std::initializer_list<std::vector<std::string_view>> parts) {
  std::vector<std::string_view> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The screens of a subsystem stand on the kit, the archive and the pure
// rules; a screen library may use the screens listed before it.
const std::vector<std::string_view> kScorerScreenBase =
    Join({{kArchive, kScreen, kPairRules, kPairScreens, "scorer/state"}, kScorerPure});
const std::vector<std::string_view> kScorerScreens = {"scorer/screens/session", "scorer/screens/entry",
                                                      "scorer/screens/scoring", "scorer/screens/congress",
                                                      "scorer/screens/reports", "scorer/screens/pairs"};
const std::vector<std::string_view> kRegistryScreenBase =
    Join({{kArchive, kScreen, kPairRules, kPairScreens}, kRegistryPure});
// registry/screens/common holds what every screen of the registry shares;
// a registry screen library may use the screens listed before it: the card
// and the lists choose cities with the national base's screens and show
// their files in the browser, the classification takes the status list of
// the card.
const std::vector<std::string_view> kRegistryScreens = {"registry/screens/common", "registry/screens/nationalbase",
                                                        "registry/screens/browser", "registry/screens/players",
                                                        "registry/screens/classification"};

std::vector<Layer> BuildLayers() {
  std::vector<Layer> t = {
      {kArchive, true, {}},
      {kScreen, false, {kArchive}},
      {kPairRules, true, {kArchive}},
      {kPairScreens, false, {kArchive, kScreen, kPairRules}},
      {"scorer/session", true, {kArchive}},
      {"scorer/entry", true, {kArchive, "scorer/session"}},
      {"scorer/scoring", true, {kArchive, "scorer/session", "scorer/entry"}},
      {"scorer/congress", true, {kArchive}},
      // A session seen whole: its standings and its final results.
      {"scorer/figures", true, {kArchive, "scorer/session", "scorer/entry", "scorer/scoring", "scorer/congress"}},
      {"scorer/reports", true, {kArchive}},
      {"scorer/pairs", true, {kArchive}},
      {"scorer/deals", true, {kArchive}},
      {"scorer/doubledummy", true, {kArchive, "scorer/deals"}},
      {"scorer/site",
       true,
       {kArchive, "scorer/session", "scorer/entry", "scorer/scoring", "scorer/congress", "scorer/figures",
        "scorer/deals", "scorer/doubledummy"}},
      // The table server's pure parts: codes, pages, forms into records.
      {"scorer/tables",
       true,
       {kArchive, "scorer/session", "scorer/entry", "scorer/scoring", "scorer/congress", "scorer/figures",
        "scorer/deals"}},
      {"scorer/state", true, {kArchive, kPairRules, "scorer/congress", "scorer/reports", "scorer/pairs"}},
      {"scorer/screens/session", false, Join({kScorerScreenBase})},
      {"scorer/screens/entry", false, Join({kScorerScreenBase, {"scorer/screens/session"}})},
      {"scorer/screens/scoring", false, Join({kScorerScreenBase})},
      // The final results and the congress totals ask the output settings and
      // the output file name of the report screens.
      {"scorer/screens/congress", false, Join({kScorerScreenBase, {"scorer/screens/reports"}})},
      {"scorer/screens/reports", false, Join({kScorerScreenBase})},
      {"scorer/screens/pairs", false, Join({kScorerScreenBase, {"scorer/screens/reports"}})},
      {"scorer/work", false, Join({kScorerScreenBase, kScorerScreens})},
      {"scorer/shell", false, Join({kScorerScreenBase, kScorerScreens, {"scorer/work"}})},
      {"scorer", false, {kArchive, kScreen, "scorer/state", "scorer/shell"}},
      {"registry/players", true, {kArchive}},
      {"registry/classification", true, {kArchive, "registry/players"}},
      {"registry/nationalbase", true, {kArchive, "registry/players"}},
      {"registry/browser", true, {kArchive}},
  };
  for (auto folder = kRegistryScreens.begin(); folder != kRegistryScreens.end(); ++folder)
    t.push_back({*folder, false, Join({kRegistryScreenBase, {kRegistryScreens.begin(), folder}})});
  t.push_back({"registry/shell", false, Join({kRegistryScreenBase, kRegistryScreens})});
  t.push_back({"registry", false, {kArchive, kScreen, "registry/shell"}});
  // The tools and fuzzers take the pure libraries only.
  t.push_back({"tools/bridgetool", true, Join({{kArchive}, kScorerPure})});
  t.push_back({"tools/newinstall", true, Join({{kArchive, kPairRules}, kScorerPure})});
  t.push_back({"tools/layers", true, {}});
  // The fuzzers also feed the tool's decoders, themselves pure.
  t.push_back({"fuzz", true, Join({{kArchive, kPairRules}, kScorerPure, kRegistryPure, {"tools/bridgetool"}})});
  return t;
}

std::string FolderOf(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

const Layer* Find(std::span<const Layer> table, std::string_view folder) {
  auto found = std::find_if(table.begin(), table.end(), [&](const Layer& l) { return l.folder == folder; });
  return found == table.end() ? nullptr : &*found;
}

// Tests and benchmarks are programs of their own: they may drive the whole
// program from above (the end-to-end runs), so only library sources are held
// to their folder's layer.
bool IsTestSource(std::string_view file) {
  auto name = file.substr(file.rfind('/') + 1);
  for (std::string_view tail : {"_test.cpp", "_testing.h", "_test_support.h", "_benchmark.cpp"})
    if (name.ends_with(tail)) return true;
  return false;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

const std::vector<Layer>& Layers() {
  static const std::vector<Layer> table = BuildLayers();
  return table;
}

std::vector<std::string> QuotedIncludes(std::string_view text) {
  static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re", std::regex::multiline);
  std::vector<std::string> out;
  std::string s(text);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), include); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

std::vector<Violation> CheckSource(std::span<const Layer> table, std::string_view file, std::string_view text) {
  std::vector<Violation> out;
  std::string folder = FolderOf(file);
  const Layer* layer = Find(table, folder);
  if (layer == nullptr) return {{std::string(file), "", "its folder is not in the table of layers"}};
  if (IsTestSource(file)) return out;
  for (const auto& included : QuotedIncludes(text)) {
    std::string target = FolderOf(included);
    if (target == folder) continue;
    if (Find(table, target) == nullptr) {
      out.push_back({std::string(file), included, "includes a folder that is not in the table of layers"});
    } else if (layer->pure && target == kScreen) {
      out.push_back({std::string(file), included, "a pure layer includes the screen kit"});
    } else if (std::find(layer->allowed.begin(), layer->allowed.end(), target) == layer->allowed.end()) {
      out.push_back({std::string(file), included, "includes a layer it may not use"});
    }
  }
  return out;
}

std::vector<Violation> CheckCMakeLists(std::span<const Layer> table, std::string_view file, std::string_view text) {
  const Layer* layer = Find(table, FolderOf(file));
  if (layer == nullptr || !layer->pure) return {};
  // A pure folder's own tests may use the headless kit; its library may not.
  static const std::regex library_link(R"(target_link_libraries\(\s*(\w+)[^)]*\bbridge_screen\b)");
  std::vector<Violation> out;
  std::string s(text);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), library_link); it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1].str();
    if (!target.ends_with("_tests")) out.push_back({std::string(file), target, "a pure library links the screen kit"});
  }
  return out;
}

std::vector<Violation> CheckTree(std::span<const Layer> table, const std::filesystem::path& top) {
  std::vector<Violation> out;
  for (std::string_view root : {"common", "scorer", "registry", "tools", "fuzz"}) {
    if (!std::filesystem::exists(top / root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top / root)) {
      if (!entry.is_regular_file()) continue;
      auto ext = entry.path().extension();
      std::string file = std::filesystem::relative(entry.path(), top).generic_string();
      std::vector<Violation> found;
      if (ext == ".h" || ext == ".cpp") {
        found = CheckSource(table, file, ReadAll(entry.path()));
      } else if (entry.path().filename() == "CMakeLists.txt") {
        found = CheckCMakeLists(table, file, ReadAll(entry.path()));
      }
      out.insert(out.end(), found.begin(), found.end());
    }
  }
  return out;
}

}  // namespace layers
