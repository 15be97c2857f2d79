/*
 * Tests ReplaceTargetFile, which puts a finished source file in place of a target path, along with
 * the platform helpers it relies on. Each case makes its source either in the temporary folder
 * through Source or beside the target through Beside. It then checks the target's bytes, that the
 * source is gone after both success and refusal, and that no stray entries are left in the output
 * or temporary folders. A lock file from LockFileName blocks the replace only when its record is
 * complete and names another process, and a blocked replace posts one message to the host's list.
 * Further cases cover kept permissions, symbolic links, read-only targets and folders,
 * WhyNotWritable reasons and the sweep of stale named temporary files.
 */
#include "host/replace_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"
#include "plugin/plugin_fixture.h"

namespace {

using morixtest::PluginTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Adds two helpers to the plugin fixture: a source file holding given bytes in the temporary
// folder, and a lock record written for a target.
class ReplaceTargetTest : public PluginTest {
 protected:
  // The file comes from the temporary-file service rather than from beside an output, and callers
  // pass the path to ReplaceTargetFile, which each test below expects to remove it.
  std::string Source(const std::string& bytes) {
    std::string path = morix::platform::NewTempFile();
    WriteFile(path, bytes);
    return path;
  }
  void WriteLock(const std::string& target, const std::string& computer, const std::string& user,
                 const std::string& pid) {
    // Each field is written as Key=value ending in CRLF, and a test below passes an empty user to
    // build an incomplete record.
    WriteFile(morix::LockFileName(target),
              "ComputerName=" + computer + "\r\nUserName=" + user + "\r\nProcessID=" + pid + "\r\n");
  }
};

TEST_F(ReplaceTargetTest, ReplacesTheTargetAcrossFileSystemsAndLeavesNoSource) {
  WriteFile(Output("a.sch"), "old");
  std::string source = Source("new");
  // Comparing st_dev of source and target shows whether the temporary folder and the outputs sit
  // on one device; this case is meant for a move between file systems, so it is skipped when they
  // share one.
  struct stat sourceStat, targetStat;
  ASSERT_EQ(::stat(source.c_str(), &sourceStat), 0);
  ASSERT_EQ(::stat(Output("a.sch").c_str(), &targetStat), 0);
  if (sourceStat.st_dev == targetStat.st_dev)
    GTEST_SKIP() << "the temporary folder and the outputs share a file system here (no /dev/shm)";
  EXPECT_TRUE(morix::ReplaceTargetFile(source, Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "new");
  // The source must be consumed even though it lived on a different file system from the target.
  EXPECT_FALSE(morix::platform::FileExists(source));
  // Only the target is listed, so the move leaves nothing of its own behind in the output folder.
  EXPECT_EQ(Outputs().Entries(), std::vector<std::string>{"a.sch"});
  // The finished file is not private to the temporary-file service.
  struct stat st;
  ASSERT_EQ(::stat(Output("a.sch").c_str(), &st), 0);
  // 0040 is the group-read permission bit; its being set shows the finished file is readable
  // beyond its owner.
  EXPECT_NE(st.st_mode & 0040, 0u);
}

TEST_F(ReplaceTargetTest, LockFileNames) {
  // The lock name keeps the target's folder and wraps the file name in ~$ and _loc, with either
  // separator style, e.g. design.sch under C:\out becomes C:\out\~$design.sch_loc.
  EXPECT_EQ(morix::LockFileName("C:\\out\\design.sch"), "C:\\out\\~$design.sch_loc");
  EXPECT_EQ(morix::LockFileName("/out/design"), "/out/~$design_loc");
}

TEST_F(ReplaceTargetTest, ALockOfAnotherProcessKeepsTheTargetAndPostsTheNotice) {
  WriteFile(Output("a.sch"), "old");
  // A complete record naming another computer and user counts as a lock held elsewhere.
  WriteLock(Output("a.sch"), "OTHERPC", "someone", "1");
  std::string source = Source("new");
  // A refused replace returns false and keeps the old bytes, yet still deletes the source.
  EXPECT_FALSE(morix::ReplaceTargetFile(source, Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "old");
  EXPECT_FALSE(morix::platform::FileExists(source));
  // Exactly one notice is expected in the host workspace's message list; it names the file by its
  // base name plus the holder's user and computer, and carries the full path both as the document
  // path and in the FileName action parameter.
  const auto& messages = refhost::Host::Get().workspace.messageList.messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].messageClass, L"[Locked File]");
  EXPECT_EQ(messages[0].text, L"a.sch is used by someone on OTHERPC. You will not be able to save your changes.");
  EXPECT_EQ(messages[0].documentPath, refhost::Widen(Output("a.sch")));
  EXPECT_EQ(messages[0].actionParameters, L"FileName=" + refhost::Widen(Output("a.sch")));
}

TEST_F(ReplaceTargetTest, ALockOfThisProcessOrAnIncompleteRecordIsNoLock) {
  WriteFile(Output("a.sch"), "old");
  // A record naming this computer, user and process ID is the writer's own lock, so it does not
  // block.
  WriteLock(Output("a.sch"), morix::platform::ComputerName(), morix::platform::UserName(),
            std::to_string(morix::platform::ProcessId()));
  EXPECT_TRUE(morix::ReplaceTargetFile(Source("mine"), Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "mine");

  // Overwrites the lock with an empty user name; even though it names another computer, the
  // incomplete record is ignored.
  WriteLock(Output("a.sch"), "OTHERPC", "", "1");
  EXPECT_TRUE(morix::ReplaceTargetFile(Source("again"), Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "again");
}

TEST_F(ReplaceTargetTest, AFailedMoveKeepsTheTargetAndRemovesTheSource) {
  std::string source = Source("new");
  // The target's folder does not exist, so the move fails; the source is still deleted and the
  // temporary folder ends empty.
  EXPECT_FALSE(morix::ReplaceTargetFile(source, Output("no-such-folder/a.sch")));
  EXPECT_FALSE(morix::platform::FileExists(source));
  EXPECT_TRUE(TempEntries().empty());
}

TEST_F(ReplaceTargetTest, AnOpenTargetIsBracketedByFileUpdates) {
  auto design = BasicDesign();
  // Installs a design whose open document sits at the target path, so the host has the file loaded
  // while it is replaced.
  auto doc = std::make_unique<refhost::HostDocument>();
  doc->path = refhost::Widen(Output("a.sch"));
  doc->kind = L"TEXT";
  doc->open = true;
  design->documents.push_back(std::move(doc));
  Install(std::move(design));
  std::ostringstream trace;
  // The runtime trace records host calls; the expected trace is exactly one file-update begin and
  // end pair around the replace, in that order.
  refhost::Runtime::Get().SetTrace(&trace);
  EXPECT_TRUE(morix::ReplaceTargetFile(Source("new"), Output("a.sch")));
  EXPECT_EQ(trace.str(), "file-update begin " + Output("a.sch") + "\nfile-update end " + Output("a.sch") + "\n");
}

TEST_F(ReplaceTargetTest, TheSameFileIsLeftAlone) {
  WriteFile(Output("a.sch"), "same");
  // Source and target differ only in letter case; the call is expected to succeed and leave the
  // bytes as they were.
  EXPECT_TRUE(morix::ReplaceTargetFile(Output("a.sch"), Output("A.SCH")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "same");
}

}  // namespace

namespace {

// Fixture for cases whose source lives beside the target, plus a reader for permission bits.
class ReplacedFileTest : public morixtest::PluginTest {
 protected:
  // A finished file as the writer and the log make it: beside the target.
  std::string Beside(const std::string& target, const std::string& bytes) {
    // The file from NewTempFileBeside has no directory entry until it replaces the target, as the
    // last test in this file shows.
    std::string path = morix::platform::NewTempFileBeside(target);
    testsupport::WriteFile(path, bytes);
    return path;
  }
  // Masks st_mode with 07777, keeping the permission, setuid, setgid and sticky bits and dropping
  // the file-type bits; st starts zeroed, so a path stat cannot read yields 0.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
};

// The replaced file's permissions survive, whether the new file is an unnamed
// one beside the target, a named one beside it (file systems without unnamed
// files) or one in the temporary folder on another file system.
TEST_F(ReplacedFileTest, TheNewFileKeepsThePermissionsOfTheOldOne) {
  enum Source { kBeside, kNamedBeside, kTemporaryFolder };
  // Every mode is tried with every source kind, nine replaces of one target, each starting from a
  // freshly written old file with the mode set by chmod.
  for (mode_t mode : {0600, 0640, 0755}) {
    for (Source from : {kBeside, kNamedBeside, kTemporaryFolder}) {
      SCOPED_TRACE(std::to_string(mode) + " from source kind " + std::to_string(from));
      testsupport::WriteFile(Output("a.sch"), "old");
      ASSERT_EQ(::chmod(Output("a.sch").c_str(), mode), 0);
      // The kBeside source gets its bytes while it is created; the named one is made by
      // CreateNamedTempFile in the output folder with the VLT prefix, and the third in the
      // temporary folder; those two are filled on the next line.
      std::string source = from == kBeside ? Beside(Output("a.sch"), "new")
                           : from == kNamedBeside
                               ? morix::platform::CreateNamedTempFile(Outputs().Path().string(), "VLT")
                               : morix::platform::NewTempFile();
      if (from != kBeside) testsupport::WriteFile(source, "new");
      EXPECT_TRUE(morix::ReplaceTargetFile(source, Output("a.sch")));
      EXPECT_EQ(testsupport::ReadFile(Output("a.sch")), "new");
      // The old file's mode must carry over to the new one, whatever kind of source replaced it.
      EXPECT_EQ(ModeOf(Output("a.sch")), mode);
    }
  }
  // After all nine replaces, no named temporary file is left in the outputs and nothing is left in
  // the temporary folder.
  EXPECT_EQ(Outputs().Entries(), std::vector<std::string>{"a.sch"});
  EXPECT_TRUE(TempEntries().empty());
}

TEST_F(ReplacedFileTest, ASymbolicLinkIsWrittenThroughAndStays) {
  std::filesystem::create_directory(Outputs().Path() / "real");
  testsupport::WriteFile(Output("real/a.sch"), "old");
  ::chmod(Output("real/a.sch").c_str(), 0600);
  // Link targets are relative to the output folder; dangling.sch points at real/new.sch, which
  // does not exist yet.
  std::filesystem::create_symlink("real/a.sch", Output("a.sch"));
  std::filesystem::create_symlink("real/new.sch", Output("dangling.sch"));
  // Both sources are made beside the link paths; the replace writes the new bytes through each
  // link instead of swapping out the link.
  EXPECT_TRUE(morix::ReplaceTargetFile(Beside(Output("a.sch"), "new"), Output("a.sch")));
  EXPECT_TRUE(morix::ReplaceTargetFile(Beside(Output("dangling.sch"), "made"), Output("dangling.sch")));
  EXPECT_TRUE(std::filesystem::is_symlink(Output("a.sch")));
  EXPECT_TRUE(std::filesystem::is_symlink(Output("dangling.sch")));
  EXPECT_EQ(testsupport::ReadFile(Output("real/a.sch")), "new");
  // The real file keeps its 0600 mode after being written through the link.
  EXPECT_EQ(ModeOf(Output("real/a.sch")), 0600u);
  // Writing through the dangling link creates the file it points at.
  EXPECT_EQ(testsupport::ReadFile(Output("real/new.sch")), "made");
  // The links stay links and no other entry appears in the output folder.
  EXPECT_EQ(Outputs().Entries(), (std::vector<std::string>{"a.sch", "dangling.sch", "real"}));
}

TEST_F(ReplacedFileTest, AReadOnlyTargetOrFolderIsRefusedAndKept) {
  testsupport::WriteFile(Output("a.sch"), "old");
  ::chmod(Output("a.sch").c_str(), 0444);
  std::string source = Beside(Output("a.sch"), "new");
  std::string why;
  // The optional third argument receives the reason text when the replace is refused.
  EXPECT_FALSE(morix::ReplaceTargetFile(source, Output("a.sch"), &why));
  EXPECT_EQ(why, "Read-only file");
  EXPECT_EQ(testsupport::ReadFile(Output("a.sch")), "old");
  EXPECT_FALSE(morix::platform::FileExists(source));

  std::filesystem::create_directory(Outputs().Path() / "locked");
  testsupport::WriteFile(Output("locked/b.sch"), "old");
  source = Beside(Output("locked/b.sch"), "new");
  ::chmod((Outputs().Path() / "locked").c_str(), 0555);
  EXPECT_FALSE(morix::ReplaceTargetFile(source, Output("locked/b.sch"), &why));
  EXPECT_EQ(why, "Read-only folder");
  ::chmod((Outputs().Path() / "locked").c_str(), 0755);
  EXPECT_EQ(testsupport::ReadFile(Output("locked/b.sch")), "old");
  // The refused sources leave no entries behind in the output folder.
  EXPECT_EQ(Outputs().Entries(), (std::vector<std::string>{"a.sch", "locked"}));
}

TEST_F(ReplacedFileTest, WhyAPathCannotBeWritten) {
  std::filesystem::create_directory(Outputs().Path() / "dir.sch");
  testsupport::WriteFile(Output("plain"), "x");
  struct Case {
    std::string path, why;
  };
  // An empty reason means writable, as for a new file in an existing folder; the other cases give
  // the reasons for a directory, a missing parent, a parent that is a regular file and a device.
  for (const Case& c : {Case{Output("new.sch"), ""}, Case{Output("dir.sch"), "Is a directory"},
                        Case{Output("missing/a.sch"), "No such file or directory"},
                        Case{Output("plain/a.sch"), "Not a directory"}, Case{"/dev/null", "Not a regular file"}})
    EXPECT_EQ(morix::platform::WhyNotWritable(c.path), c.why) << c.path;
}

// A named temporary file of a process that is gone is removed by a later
// run; one of a live process, of another machine or of no kind of ours stays.
TEST_F(ReplacedFileTest, StaleTemporaryFilesOfDeadProcessesAreRemoved) {
  const std::string folder = Outputs().Path().string() + "/";
  // The child makes a named temporary file and leaves through _Exit, which skips destructors and
  // atexit handlers, so its file stays behind once its process is gone.
  pid_t child = ::fork();
  if (child == 0) {
    morix::platform::CreateNamedTempFile(folder, morix::platform::kTempPrefix);
    std::_Exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string mine = morix::platform::CreateNamedTempFile(folder, morix::platform::kTempPrefix);
  // A file with the temporary-file name form that the test treats as another machine's; it must
  // survive the sweep.
  testsupport::WriteFile(Output(".VLT-00000000-00000000-1-1-abcdef"), "another machine's");
  testsupport::WriteFile(Output("notes.txt"), "");
  // Four entries: the ended child's file, this process's file, the other machine's file and an
  // unrelated text file.
  ASSERT_EQ(Outputs().Entries().size(), 4u);
  // Only the ended child's file is removed, and the return value counts removals.
  EXPECT_EQ(morix::platform::RemoveStaleTempFiles(folder), 1);
  EXPECT_EQ(Outputs().Entries(), (std::vector<std::string>{".VLT-00000000-00000000-1-1-abcdef",
                                                           morix::platform::ExtractFileName(mine), "notes.txt"}));
  // This process's own file survives the sweep, so it is deleted by hand.
  morix::platform::DeleteFile(mine);
}

TEST_F(ReplacedFileTest, UnnamedTemporaryFilesHaveNoNameUntilTheyReplaceTheTarget) {
  // The file exists and can be deleted through its returned path, yet the output folder lists no
  // entry for it before or after.
  std::string temp = Beside(Output("a.sch"), "new");
  EXPECT_TRUE(Outputs().Entries().empty());
  EXPECT_TRUE(morix::platform::FileExists(temp));
  EXPECT_TRUE(morix::platform::DeleteFile(temp));
  EXPECT_FALSE(morix::platform::FileExists(temp));
  EXPECT_TRUE(Outputs().Entries().empty());
}

}  // namespace
