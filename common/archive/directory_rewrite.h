#pragma once
// Writes a folder of files anew in one step: the files go into a temporary
// folder beside the target and, once all are on the disk, the temporary
// folder takes the target's place by an atomic exchange of the two names.
// Whoever reads the folder meanwhile (a web server, a browser) sees either
// the old folder whole or the new one whole; a failure before the exchange
// leaves the target untouched.
//
// A target that is a symbolic link is followed: the folder it names is
// written anew beside itself and the link stays a link. A parent folder
// that cannot take a new folder is refused with WriteProtected, by root too
// when it has no write bit, as a protected file is.
//
// The target is a folder the rewrite owns: it must be missing, empty, or
// written by an earlier rewrite (it then holds the mark file). Any other
// folder is refused, so that a mistyped name never wipes a folder of other
// files.
//
// The temporary folder (".<target>.XXXXXX") is locked (flock) by its writer
// while it lives; a rewrite removes the temporaries of its target whose
// writer is gone (killed), and leaves those of a running one.

#include <atomic>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr std::string_view kDirectoryMark = ".written-whole";

class DirectoryRewrite {
 public:
  // Throws RunTimeError when the target is a folder of other files (code
  // ENOTEMPTY) or no folder at all (ENOTDIR), or the temporary folder cannot
  // be made.
  explicit DirectoryRewrite(const std::filesystem::path& target);
  DirectoryRewrite(const DirectoryRewrite&) = delete;
  DirectoryRewrite& operator=(const DirectoryRewrite&) = delete;
  ~DirectoryRewrite();  // without Commit the temporary folder is removed

  // A file of the new folder; name is a plain file name, each written once.
  // Several threads may write files at once.
  void Write(std::string_view name, std::string_view bytes);
  // Each file written from now on starts on its way to the disk at once,
  // while the next ones are made, instead of all of them at the flush (which
  // still waits for them). Worth it when several threads write, whose
  // writebacks then run side by side: publishing the largest session on two
  // cores took 3 ms less so, on one core 1 ms more.
  void WriteBackEarly() { write_back_early_ = true; }
  // The file of the folder as it stands, when it holds exactly these bytes,
  // kept in the new folder as it is, without writing it again: true when it
  // was; false when the file must be written. Several threads may keep files
  // at once, and write others.
  bool Keep(std::string_view name, std::string_view bytes);
  // Flushes the files and puts the new folder in the target's place; the old
  // folder is removed afterwards. When every file was kept and the old folder
  // holds no other, it stays as it is, and nothing is flushed.
  void Commit();

  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  void FlushFiles();
  bool SameAsTarget() const;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int mark_fd_ = -1;  // the mark file, open until the flush
  int old_fd_ = -1;   // the folder as it stands; -1 when there is none
  std::atomic<std::size_t> written_{0}, kept_{0};
  bool write_back_early_ = false;
  bool committed_ = false;
  int lock_fd_ = -1;  // the temporary folder, locked while this rewrite lives
};

}  // namespace archive
