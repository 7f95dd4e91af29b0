/*
 * Passes the arguments after the program name to RunBridgetool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/bridgetool/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return bridgetool::RunBridgetool(args, std::cout, std::cerr);
}
