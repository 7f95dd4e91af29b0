#include "scorer/session/session_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>

#include "common/archive/cp866.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

// The locks this process holds, by lock file, with their nesting depth; a
// child made by fork inherits the map but not the locks.
struct Held {
  int depth = 0;
  pid_t pid = 0;
};
std::mutex registry_mutex;
std::map<std::string, Held>& Registry() {
  static std::map<std::string, Held> held;
  return held;
}

std::string HolderOf(int fd) {
  char buffer[128] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  std::string holder(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
  return holder;
}

// True when fd is the file that the lock path names now: a holder that let
// go removes the file, and a lock on the removed file locks nothing.
bool StillNamed(int fd, const std::filesystem::path& path) {
  struct stat open_st {
  }, named_st{};
  return ::fstat(fd, &open_st) == 0 && ::stat(path.c_str(), &named_st) == 0 && open_st.st_dev == named_st.st_dev &&
         open_st.st_ino == named_st.st_ino;
}

std::string ThisHolder() {
  return std::string(program_invocation_short_name) + " (pid " + std::to_string(::getpid()) + ")";
}

}  // namespace

SessionBusy::SessionBusy(const std::filesystem::path& session, std::string holder)
    : archive::RunTimeError(EBUSY, "the session is being written by " +
                                       (holder.empty() ? std::string("another program") : holder) +
                                       ": nothing is written; try again when it has ended (" + session.string() + ")"),
      holder_(std::move(holder)) {}

std::string SessionBusy::Cp866Message() const {
  return archive::ToCp866("Сессию сейчас записывает " + (holder_.empty() ? std::string("другая программа") : holder_) +
                          ": попробуйте позже");
}

std::filesystem::path SessionLockPathOf(const std::filesystem::path& session) {
  const std::filesystem::path real = archive::FollowLinks(session);
  const std::filesystem::path dir = real.parent_path().empty() ? std::filesystem::path(".") : real.parent_path();
  return dir / ("." + real.filename().string() + ".lock");
}

SessionLock::SessionLock(const std::filesystem::path& session, std::chrono::milliseconds wait) {
  const std::filesystem::path path = SessionLockPathOf(session);
  key_ = std::filesystem::absolute(path).lexically_normal().string();
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    auto held = Registry().find(key_);
    if (held != Registry().end() && held->second.pid == ::getpid()) {
      ++held->second.depth;
      return;
    }
  }
  // A folder that takes no new file takes no session file either: the
  // write itself is then refused with its own message.
  if (archive::DirectoryWritable(path.parent_path())) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (fd < 0) {
        if (errno == EACCES || errno == EROFS || errno == EPERM) break;
        archive::ThrowIoError("lock", path.string());
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (StillNamed(fd, path)) {
          fd_ = fd;
          break;
        }
        ::close(fd);
        continue;
      }
      const int error = errno;
      const std::string holder = HolderOf(fd);
      ::close(fd);
      if (error != EWOULDBLOCK && error != EINTR) archive::ThrowIoError(error, "lock", path.string());
      if (std::chrono::steady_clock::now() >= deadline) throw SessionBusy(session, holder);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (fd_ >= 0) {
    const std::string holder = ThisHolder() + "\n";
    // Written, then cut to its length: a file cut to nothing first is one
    // ext4 writes out when it is closed (its guard for a file being
    // replaced), only to free the block again, as the file goes with the lock.
    if (::pwrite(fd_, holder.data(), holder.size(), 0) == static_cast<ssize_t>(holder.size()))
      (void)!::ftruncate(fd_, static_cast<off_t>(holder.size()));
  }
  std::lock_guard<std::mutex> guard(registry_mutex);
  Registry()[key_] = {1, ::getpid()};
}

SessionLock::~SessionLock() {
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    auto held = Registry().find(key_);
    if (held == Registry().end() || held->second.pid != ::getpid()) return;
    if (--held->second.depth > 0) return;
    Registry().erase(held);
  }
  if (fd_ < 0) return;
  // Removed while still held, so that no one takes a lock on a file that is
  // going away; a waiter that opened it sees the name gone and starts over.
  ::unlink(key_.c_str());
  ::close(fd_);
}

}  // namespace scorer
