// newinstall [--demo] [--title "г. Город"] <directory>
// Prepares a working directory for a new installation of the scorer.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "common/archive/errors.h"
#include "tools/newinstall/install.h"

int main(int argc, char** argv) {
  scorer::install::Options options;
  std::string dir;
  // A "--title" without a value, an unknown option or a second directory ends in the last branch,
  // which clears the directory so that the usage text appears.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo") == 0) {
      options.demo = true;
    } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      options.title_utf8 = argv[++i];
    } else if (argv[i][0] != '-' && dir.empty()) {
      dir = argv[i];
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: newinstall [--demo] [--title TITLE] DIRECTORY\n");
    return 2;
  }
  try {
    // The names are printed only after the preparation has returned, so a failure part way prints
    // none of them.
    for (const auto& name : scorer::install::PrepareWorkingDirectory(dir, options))
      std::printf("%s/%s\n", dir.c_str(), name.c_str());
  } catch (const archive::RunTimeError& error) {
    // Exit codes: 2 for wrong usage, 1 for other exceptions.
    return archive::ReportRunTimeError(error);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "newinstall: %s\n", error.what());
    return 1;
  }
  return 0;
}
