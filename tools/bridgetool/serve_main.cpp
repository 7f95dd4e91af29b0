/*
 * Offers the arguments to RunCodeSheet first and starts RunTableServer only when that returns no
 * status; a std::exception from either becomes a line on stderr and exit code 3.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/bridgetool/serve.h"
#include "tools/bridgetool/serve_http.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (std::optional<int> status = bridgetool::RunCodeSheet(args, std::cout, std::cerr)) return *status;
    return bridgetool::RunTableServer(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "bridgetool: serve: " << error.what() << "\n";
    return 3;
  }
}
