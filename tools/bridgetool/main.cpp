// No <iostream> here: its streams, and the locale they take, are made only
// when a command writes through them, so "--version" costs a script no more
// than the start of the program.
#include <ext/stdio_sync_filebuf.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bridgetool/cli.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    const std::string_view line = bridgetool::VersionLine();
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() ? 0 : 1;
  }
  // The two streams std::cout and std::cerr would be: through the C
  // library's own buffers, the errors unbuffered and after the output.
  __gnu_cxx::stdio_sync_filebuf<char> out_buffer(stdout), err_buffer(stderr);
  std::ostream out(&out_buffer), err(&err_buffer);
  err.setf(std::ios::unitbuf);
  err.tie(&out);
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = bridgetool::RunBridgetool(args, out, err);
  out.flush();
  return status;
}
