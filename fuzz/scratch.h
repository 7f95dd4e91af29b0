#pragma once
// The scratch directory of a fuzz target: made once under $TMPDIR (or /tmp)
// and removed with everything in it when the target ends, also when it is
// stopped by -max_total_time.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzing {

class ScratchDir {
 public:
  static ScratchDir& Get() {
    static ScratchDir scratch;
    return scratch;
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Empties the directory for the next input.
  void Clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(entry, ec);
  }
  void Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bridge-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::atexit([] { Get().Remove(); });
  }
  ~ScratchDir() { Remove(); }
  void Remove() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

  std::filesystem::path path_;
};

}  // namespace fuzzing
