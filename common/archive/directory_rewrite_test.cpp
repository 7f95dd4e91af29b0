/*
 * Each test works in a TempDir of its own, publishes into it through DirectoryRewrite on the real
 * file system and then checks both the texts and the number of names left behind. The inner braces
 * matter: the destructor at a closing brace discards an uncommitted temporary folder, so the
 * checks after it see the final state. Inode numbers tell a kept file or folder from one written
 * anew with the same text. One test forks a child that dies by a signal, to leave behind what a
 * killed writer would.
 */
#include "common/archive/directory_rewrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "common/archive/errors.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison with a non-empty text
// also proves that the file exists.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the names directly in dir, hidden ones too, so a forgotten ".site.XXXXXX" raises the
// number; the contents of subfolders do not count.
int Entries(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(DirectoryRewrite, ANewFolderAndThenItsReplacementAppearWhole) {
  TempDir dir;
  const auto site = dir / "site";
  {
    DirectoryRewrite rewrite(site);
    rewrite.Write("index.html", "one");
    rewrite.Write("old.html", "gone later");
    // Both files are in the temporary folder by now, yet the target's name must not appear before
    // Commit.
    EXPECT_FALSE(std::filesystem::exists(site));
    rewrite.Commit();
  }
  EXPECT_EQ(Read(site / "index.html"), "one");
  {
    DirectoryRewrite rewrite(site);
    rewrite.Write("index.html", "two");
    rewrite.Commit();
  }
  EXPECT_EQ(Read(site / "index.html"), "two");
  // The second rewrite never named old.html, so it must go with the old folder: the new one is no
  // merge of the two.
  EXPECT_FALSE(std::filesystem::exists(site / "old.html"));
  EXPECT_EQ(Entries(dir.path()), 1);  // no temporary or old folder is left
}

TEST(DirectoryRewrite, AFileOfTheSameBytesIsKeptAndAnyOtherWritten) {
  TempDir dir;
  const auto site = dir / "site";
  {
    DirectoryRewrite rewrite(site);
    EXPECT_FALSE(rewrite.Keep("index.html", ""));  // no folder yet: nothing to keep
    rewrite.Write("index.html", "same");
    rewrite.Write("board.html", "before");
    rewrite.Write("card.html", "short");
    rewrite.Commit();
  }
  struct stat before {};
  // The inode is noted before the second rewrite, to be compared once that has committed.
  ASSERT_EQ(::stat((site / "index.html").c_str(), &before), 0);
  {
    DirectoryRewrite rewrite(site);
    EXPECT_TRUE(rewrite.Keep("index.html", "same"));
    EXPECT_FALSE(rewrite.Keep("board.html", "after!"));  // the same length, other bytes
    EXPECT_FALSE(rewrite.Keep("card.html", "shorter"));  // only the start is the same
    // The opposite case: "sho" is the start of the stored "short", so comparing only the bytes
    // given would wrongly accept it.
    EXPECT_FALSE(rewrite.Keep("card.html", "sho"));
    // A missing file is not the same as an empty one; true here would leave new.html out of the
    // new folder.
    EXPECT_FALSE(rewrite.Keep("new.html", ""));
    EXPECT_EQ(Read(site / "board.html"), "before");  // the old folder stays as it was
    rewrite.Write("board.html", "after!");
    rewrite.Write("card.html", "shorter");
    rewrite.Commit();
  }
  struct stat after {};
  ASSERT_EQ(::stat((site / "index.html").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // kept, not written again
  // Were the file still named in the old folder as well, the count would be 2.
  EXPECT_EQ(after.st_nlink, 1u);           // the old folder is gone
  EXPECT_EQ(Read(site / "index.html"), "same");
  EXPECT_EQ(Read(site / "board.html"), "after!");
  EXPECT_EQ(Read(site / "card.html"), "shorter");
  EXPECT_EQ(Entries(dir.path()), 1);
}

TEST(DirectoryRewrite, AFolderOfNothingButKeptFilesLeavesTheOldOneInPlace) {
  TempDir dir;
  const auto site = dir / "site";
  {
    DirectoryRewrite rewrite(site);
    rewrite.Write("index.html", "same");
    rewrite.Write("old.html", "gone later");
    rewrite.Commit();
  }
  struct stat before {};
  // This time the inode is the folder's own: an exchange would put another folder, with another
  // inode, under the same name.
  ASSERT_EQ(::stat(site.c_str(), &before), 0);
  {
    DirectoryRewrite rewrite(site);
    EXPECT_TRUE(rewrite.Keep("index.html", "same"));
    EXPECT_TRUE(rewrite.Keep("old.html", "gone later"));
    rewrite.Commit();
  }
  struct stat after {};
  ASSERT_EQ(::stat(site.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the very folder
  {
    DirectoryRewrite rewrite(site);  // a file fewer: the folder is replaced
    // Every file named here is kept, but the old folder also holds old.html, so leaving it in
    // place would keep a file that is no longer wanted.
    EXPECT_TRUE(rewrite.Keep("index.html", "same"));
    rewrite.Commit();
  }
  EXPECT_EQ(Read(site / "index.html"), "same");
  EXPECT_FALSE(std::filesystem::exists(site / "old.html"));
  EXPECT_EQ(Entries(dir.path()), 1);
}

TEST(DirectoryRewrite, WithoutCommitNothingChanges) {
  TempDir dir;
  const auto site = dir / "site";
  {
    DirectoryRewrite rewrite(site);
    rewrite.Write("index.html", "one");
    rewrite.Commit();
  }
  {
    // The block ends without Commit, so the destructor drops "half" together with its temporary
    // folder.
    DirectoryRewrite rewrite(site);
    rewrite.Write("index.html", "half");
  }
  EXPECT_EQ(Read(site / "index.html"), "one");
  EXPECT_EQ(Entries(dir.path()), 1);
}

TEST(DirectoryRewrite, AFolderOfOtherFilesOrAFileIsRefusedAndLeftAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir / "home");
  std::ofstream(dir / "home" / "letter.txt") << "keep";
  std::ofstream(dir / "plain") << "keep";
  std::filesystem::create_directory(dir / "empty");
  struct Case {
    std::string name;
    // "home" holds a file but no mark file, hence ENOTEMPTY; "plain" is no folder at all, hence
    // ENOTDIR.
    int code;
  } cases[] = {{"home", ENOTEMPTY}, {"plain", ENOTDIR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DirectoryRewrite rewrite(dir / c.name);
      // Reached only when the constructor did not throw; the failure is recorded and the loop goes
      // on to the next case.
      ADD_FAILURE() << "not refused";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
  EXPECT_EQ(Read(dir / "home" / "letter.txt"), "keep");
  EXPECT_EQ(Read(dir / "plain"), "keep");
  DirectoryRewrite rewrite(dir / "empty");  // an empty folder may be taken
  rewrite.Write("index.html", "site");
  rewrite.Commit();
  EXPECT_EQ(Read(dir / "empty" / "index.html"), "site");
  // The three are home, plain and empty: the refused rewrites left no temporary folder either.
  EXPECT_EQ(Entries(dir.path()), 3);
}

// A publish killed while it writes leaves its temporary folder; the next
// rewrite of the same target removes it, but not the temporary of a writer
// still at work, nor a folder of the same look that is no temporary of ours.
TEST(DirectoryRewrite, TemporariesOfKilledWritersAreRemovedAndLiveOnesKept) {
  TempDir dir;
  const auto site = dir / "site";
  // Runs a writer in a child process and returns the names it leaves in dir. SIGKILL cannot be
  // caught, so no destructor runs and the temporary folder stays, while the kernel drops the
  // child's lock. The signal also keeps the child from going on with the rest of the test.
  auto killed_writer = [&] {
    pid_t child = ::fork();
    if (child == 0) {
      DirectoryRewrite rewrite(site);
      rewrite.Write("index.html", std::string(1000, 'x'));
      ::raise(SIGKILL);
    }
    int status = 0;
    // Waiting for the child's end makes sure its lock is released before the next rewrite looks
    // for abandoned folders.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    return left;
  };
  const std::vector<std::string> first = killed_writer();
  ASSERT_EQ(first.size(), 1u);
  // The second writer removed the first's temporary before it was killed too.
  const std::vector<std::string> killed = killed_writer();
  ASSERT_EQ(killed.size(), 1u);
  // One name is left both times, but not the same one: the first temporary was removed and the
  // second writer's own took its place.
  EXPECT_NE(killed, first);
  // "notour" has six characters like the random part of a real temporary, so the name alone does
  // not tell them apart.
  std::filesystem::create_directory(dir / ".site.notour");
  std::ofstream(dir / ".site.notour" / "keep.txt") << "mine";

  // Stays uncommitted and locked while the next rewrite starts. A flock belongs to the open file
  // description, so two rewrites in one process exclude each other as two processes would.
  DirectoryRewrite live(site);
  live.Write("index.html", "running");
  DirectoryRewrite next(site);
  next.Write("index.html", "new");
  next.Commit();

  for (const std::string& name : killed) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  EXPECT_TRUE(std::filesystem::exists(live.temporary() / "index.html"));
  EXPECT_EQ(Read(dir / ".site.notour" / "keep.txt"), "mine");
  EXPECT_EQ(Read(site / "index.html"), "new");
  // The later Commit wins: the live rewrite now replaces the folder that the other has just
  // published.
  live.Commit();
  EXPECT_EQ(Read(site / "index.html"), "running");
  EXPECT_EQ(Entries(dir.path()), 2);  // the site and the folder that is not ours
}

TEST(DirectoryRewrite, ALinkToAFolderIsFollowedAndStaysALink) {
  TempDir dir;
  std::filesystem::create_directory(dir / "real");
  // The link's text is relative to the folder holding the link, so it names dir / "real".
  std::filesystem::create_symlink("real", dir / "site");
  // The first round takes over an empty folder, the second replaces one that a rewrite has
  // written.
  for (const char* text : {"first", "second"}) {
    DirectoryRewrite rewrite(dir / "site");
    rewrite.Write("index.html", text);
    rewrite.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "site"));
  EXPECT_EQ(Read(dir / "real" / "index.html"), "second");
  EXPECT_EQ(Entries(dir.path()), 2);
}

TEST(DirectoryRewrite, AFolderWithoutWriteBitsIsRefusedAsAProtectedFileIs) {
  TempDir dir;
  std::filesystem::create_directory(dir / "out");
  // Mode 0555 takes the write bit from everyone. Root is not held back by mode bits, so under root
  // the refusal below has to come from a check of the bits themselves.
  std::filesystem::permissions(dir / "out", std::filesystem::perms(0555));
  EXPECT_THROW(DirectoryRewrite(dir / "out" / "site"), WriteProtected);
  std::filesystem::permissions(dir / "out", std::filesystem::perms(0755));
  EXPECT_EQ(Entries(dir / "out"), 0);
}

}  // namespace
}  // namespace archive
