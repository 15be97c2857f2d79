#include "host/replace_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/platform.h"
#include "plugin/plugin_fixture.h"

namespace {

using morixtest::PluginTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

class ReplaceTargetTest : public PluginTest {
 protected:
  std::string Source(const std::string& bytes) {
    std::string path = morix::platform::NewTempFile();
    WriteFile(path, bytes);
    return path;
  }
  void WriteLock(const std::string& target, const std::string& computer, const std::string& user,
                 const std::string& pid) {
    WriteFile(morix::LockFileName(target),
              "ComputerName=" + computer + "\r\nUserName=" + user + "\r\nProcessID=" + pid + "\r\n");
  }
};

TEST_F(ReplaceTargetTest, ReplacesTheTargetAcrossFileSystemsAndLeavesNoSource) {
  WriteFile(Output("a.sch"), "old");
  std::string source = Source("new");
  EXPECT_TRUE(morix::ReplaceTargetFile(source, Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "new");
  EXPECT_FALSE(morix::platform::FileExists(source));
  EXPECT_EQ(Outputs().Entries(), std::vector<std::string>{"a.sch"});
  // The finished file is not private to the temporary-file service.
  struct stat st;
  ASSERT_EQ(::stat(Output("a.sch").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0040, 0u);
}

TEST_F(ReplaceTargetTest, LockFileNames) {
  EXPECT_EQ(morix::LockFileName("C:\\out\\design.sch"), "C:\\out\\~$design.sch_loc");
  EXPECT_EQ(morix::LockFileName("/out/design"), "/out/~$design_loc");
}

TEST_F(ReplaceTargetTest, ALockOfAnotherProcessKeepsTheTargetAndPostsTheNotice) {
  WriteFile(Output("a.sch"), "old");
  WriteLock(Output("a.sch"), "OTHERPC", "someone", "1");
  std::string source = Source("new");
  EXPECT_FALSE(morix::ReplaceTargetFile(source, Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "old");
  EXPECT_FALSE(morix::platform::FileExists(source));
  const auto& messages = refhost::Host::Get().workspace.messageList.messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].messageClass, L"[Locked File]");
  EXPECT_EQ(messages[0].text, L"a.sch is used by someone on OTHERPC. You will not be able to save your changes.");
  EXPECT_EQ(messages[0].documentPath, refhost::Widen(Output("a.sch")));
  EXPECT_EQ(messages[0].actionParameters, L"FileName=" + refhost::Widen(Output("a.sch")));
}

TEST_F(ReplaceTargetTest, ALockOfThisProcessOrAnIncompleteRecordIsNoLock) {
  WriteFile(Output("a.sch"), "old");
  WriteLock(Output("a.sch"), morix::platform::ComputerName(), morix::platform::UserName(),
            std::to_string(morix::platform::ProcessId()));
  EXPECT_TRUE(morix::ReplaceTargetFile(Source("mine"), Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "mine");

  WriteLock(Output("a.sch"), "OTHERPC", "", "1");
  EXPECT_TRUE(morix::ReplaceTargetFile(Source("again"), Output("a.sch")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "again");
}

TEST_F(ReplaceTargetTest, AFailedMoveKeepsTheTargetAndRemovesTheSource) {
  std::string source = Source("new");
  EXPECT_FALSE(morix::ReplaceTargetFile(source, Output("no-such-folder/a.sch")));
  EXPECT_FALSE(morix::platform::FileExists(source));
  EXPECT_TRUE(TempEntries().empty());
}

TEST_F(ReplaceTargetTest, AnOpenTargetIsBracketedByFileUpdates) {
  auto design = BasicDesign();
  auto doc = std::make_unique<refhost::HostDocument>();
  doc->path = refhost::Widen(Output("a.sch"));
  doc->kind = L"TEXT";
  doc->open = true;
  design->documents.push_back(std::move(doc));
  Install(std::move(design));
  std::ostringstream trace;
  refhost::Runtime::Get().SetTrace(&trace);
  EXPECT_TRUE(morix::ReplaceTargetFile(Source("new"), Output("a.sch")));
  EXPECT_EQ(trace.str(), "file-update begin " + Output("a.sch") + "\nfile-update end " + Output("a.sch") + "\n");
}

TEST_F(ReplaceTargetTest, TheSameFileIsLeftAlone) {
  WriteFile(Output("a.sch"), "same");
  EXPECT_TRUE(morix::ReplaceTargetFile(Output("a.sch"), Output("A.SCH")));
  EXPECT_EQ(ReadFile(Output("a.sch")), "same");
}

}  // namespace
