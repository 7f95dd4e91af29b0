/*
 * Tries the layer checks on made-up sources and then on the real tree. The first two tests hand
 * paths and texts as strings to CheckSource and CheckCMakeLists, so those files need not exist.
 * The last one reads the disk through CheckTree, which applies the same two checks to the files it
 * finds. All of them use the real table from Layers(), so a change there can call for a change in
 * the cases.
 */
#include "tools/layers/layers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace layers {
namespace {

struct SourceCase {
  std::string_view file;
  std::string_view text;
  std::string_view why;  // empty: no fault
};

TEST(Layers, CheckSourceTellsEachFault) {
  // Permission is not passed on: scorer may use scorer/shell, which may use scorer/work, yet
  // scorer/main.cpp may not include scorer/work itself. The odd spacing in the traveller.cpp case
  // must still be read as an include, while <map> is ignored because only quoted names are
  // checked.
  const SourceCase cases[] = {
      {"scorer/scoring/imps.cpp", "#include \"scorer/session/traveller.h\"\n", ""},
      {"scorer/scoring/imps.cpp", "#include \"common/screen/kit.h\"\n", "a pure layer includes the screen kit"},
      {"scorer/session/traveller.cpp", "  #  include \"scorer/scoring/imps.h\"\n", "includes a layer it may not use"},
      {"scorer/screens/session/a.cpp", "#include \"scorer/work/session_work.h\"\n", "includes a layer it may not use"},
      {"scorer/work/session_work.cpp", "#include \"scorer/shell/shell.h\"\n", "includes a layer it may not use"},
      {"scorer/shell/shell.cpp", "#include \"scorer/work/session_work.h\"\n#include <map>\n", ""},
      {"scorer/main.cpp", "#include \"scorer/work/session_work.h\"\n", "includes a layer it may not use"},
      {"tools/bridgetool/recount.cpp", "#include \"scorer/screens/scoring/standings_screens.h\"\n",
       "includes a layer it may not use"},
      {"registry/players/card.cpp", "#include \"common/screen/fields.h\"\n", "a pure layer includes the screen kit"},
      {"registry/classification/lists.cpp", "#include \"registry/shell/shell.h\"\n", "includes a layer it may not use"},
      {"registry/screens/players/card_screen.cpp", "#include \"registry/players/card.h\"\n", ""},
      {"scorer/session/a.cpp", "#include \"scorer/nowhere/x.h\"\n",
       "includes a folder that is not in the table of layers"},
      {"scorer/somewhere/a.cpp", "", "its folder is not in the table of layers"},
      // A test drives its library from above; it is no part of the library.
      {"tools/bridgetool/recount_e2e_test.cpp", "#include \"scorer/shell/scorer_run_testing.h\"\n", ""},
  };
  for (const auto& c : cases) {
    auto found = CheckSource(Layers(), c.file, c.text);
    if (c.why.empty()) {
      EXPECT_TRUE(found.empty()) << c.file << ": " << (found.empty() ? "" : found[0].why);
    } else {
      // Exactly one fault is asserted before found[0] is read.
      ASSERT_EQ(found.size(), 1u) << c.file << " " << c.text;
      EXPECT_EQ(found[0].why, c.why) << c.file;
    }
  }
}

TEST(Layers, APureLibraryMayNotLinkTheScreenKitThoughItsTestsMay) {
  EXPECT_EQ(CheckCMakeLists(Layers(), "scorer/scoring/CMakeLists.txt",
                            "target_link_libraries(scorer_scoring PUBLIC scorer_session bridge_screen)")
                .size(),
            1u);
  // bridge_screen_testing does not count as bridge_screen, since the pattern wants a word boundary
  // after the name and an underscore is part of a word.
  EXPECT_TRUE(CheckCMakeLists(Layers(), "scorer/scoring/CMakeLists.txt",
                              "target_link_libraries(scorer_scoring PUBLIC scorer_session)\n"
                              "bridge_test(t SOURCES a.cpp LIBS scorer_scoring bridge_screen_testing)")
                  .empty());
  // This folder is not pure, so the check returns before it looks at the text.
  EXPECT_TRUE(CheckCMakeLists(Layers(), "scorer/screens/scoring/CMakeLists.txt",
                              "target_link_libraries(scorer_screens_scoring PUBLIC bridge_screen)")
                  .empty());
}

TEST(Layers, TheTreeKeepsItsLayers) {
  const char* top = std::getenv("BRIDGE_SOURCE_DIR");
  // A null pointer must not reach CheckTree, which would build a path from it.
  ASSERT_NE(top, nullptr);
  // Each violation is a failure of its own, so one run lists them all.
  for (const auto& v : CheckTree(Layers(), top)) ADD_FAILURE() << v.file << ": " << v.included << ": " << v.why;
}

}  // namespace
}  // namespace layers
