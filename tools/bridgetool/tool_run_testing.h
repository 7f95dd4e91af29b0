#pragma once
// Running the real bridgetool program, or another command, from a test:
// its exit status and what it wrote to each stream. BRIDGETOOL_PROGRAM is the program's path,
// given by the test target.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/archive/temp_dir.h"

#ifndef BRIDGETOOL_PROGRAM
#error "BRIDGETOOL_PROGRAM must name the bridgetool program"
#endif

namespace bridgetool::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// An argument quoted for the shell.
inline std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A shell command line, its two streams caught in files.
inline ToolRun RunCommand(const std::string& command) {
  archive::TempDir scratch;
  const std::string full =
      command + " >" + Quoted((scratch / "out").string()) + " 2>" + Quoted((scratch / "err").string());
  ToolRun run;
  const int raw = std::system(full.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(scratch / "out");
  run.err = ReadText(scratch / "err");
  return run;
}

inline ToolRun RunTool(const std::vector<std::string>& args) {
  std::string command = Quoted(BRIDGETOOL_PROGRAM);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  return RunCommand(command);
}

}  // namespace bridgetool::testing
