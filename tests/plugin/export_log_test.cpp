/*
 * These tests check the export log. They cover the exact text of its lines and its verdict for
 * each document, and the single summary box chosen from the error, warning and information flags.
 * They also check how the finished log replaces an earlier one at the output path, and what
 * happens when a write, the final placement or a host notification fails. While the log is open it
 * lives in a temporary folder, and FinishLog puts it beside the output. Each test therefore checks
 * that the temporary folder ends up empty. The calls run in order: SetLogFileName, OpenLog,
 * BeginDocument/EndDocument pairs with Add* calls between them, then FinishLog.
 */
#include "log/export_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "host/messages.h"
#include "plugin/plugin_fixture.h"

namespace {

using morixtest::PluginTest;
using testsupport::ReadFile;

class ExportLogTest : public PluginTest {
 protected:
  // FileName is read only after FinishLog, because before that it points into the temporary folder
  // rather than at the final log path.
  std::string Finish(morix::TExportLog& log) {
    log.FinishLog();
    return ReadFile(log.FileName());
  }
};

TEST_F(ExportLogTest, LinesAreExactAndTheVerdictFollowsTheDocumentFlags) {
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  EXPECT_EQ(log.FileName(), Output("design.log"));
  log.OpenLog();
  EXPECT_NE(log.FileName(), Output("design.log"));  // written in the temporary folder meanwhile
  // A message added before any BeginDocument goes at top level, outside any document block.
  log.AddInformation("before any document");
  log.BeginDocument("A.SchDoc");
  log.EndDocument();
  log.BeginDocument("B.SchDoc");
  log.AddError("e");
  log.AddInformation("i");
  log.EndDocument();
  log.BeginDocument("C.SchDoc");
  log.AddWarning("w");
  log.EndDocument();
  log.BeginDocument("D.SchDoc");
  log.AddWarning("w");
  log.AddError("e");
  log.EndDocument();
  // Every line ends in CRLF, and each document block closes with a line holding a single space.
  // The verdict counts only that document's messages: B has an error plus information and reads
  // "with errors", while A has none and reads "succesfully".
  EXPECT_EQ(Finish(log),
            "Velt Schematic ASCII File Export Log :\r\n"
            "      Information : before any document\r\n"
            "   Current document: A.SchDoc\r\n   BeginLog\r\n   EndLog\r\n   Imported succesfully!\r\n \r\n"
            "   Current document: B.SchDoc\r\n   BeginLog\r\n      Error :       e\r\n      Information : i\r\n"
            "   EndLog\r\n   Imported with errors!\r\n \r\n"
            "   Current document: C.SchDoc\r\n   BeginLog\r\n      Warning :     w\r\n"
            "   EndLog\r\n   Imported with warnings!\r\n \r\n"
            "   Current document: D.SchDoc\r\n   BeginLog\r\n      Warning :     w\r\n      Error :       e\r\n"
            "   EndLog\r\n   Imported with errors & warnings!\r\n \r\n"
            "EndLog\r\n");
  EXPECT_EQ(log.FileName(), Output("design.log"));
  // An empty temporary folder shows that finishing left no working copy behind.
  EXPECT_TRUE(TempEntries().empty());
}

struct SummaryCase {
  bool error, warning, information;
  // box holds the expected start of the summary box, in the form "kind|Title|text".
  const char* box;  // "" for none
};

class SummaryTest : public ExportLogTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryTest, OneBoxNamesTheLog) {
  const SummaryCase& c = GetParam();
  morix::TExportLog log;
  log.SetLogFileName(Output("design"));
  log.OpenLog();
  // Errors and warnings in different documents still count together.
  log.BeginDocument("A");
  if (c.error) log.AddError("e");
  log.EndDocument();
  log.BeginDocument("B");
  if (c.warning) log.AddWarning("w");
  if (c.information) log.AddInformation("i");
  log.EndDocument();
  log.FinishLog();
  // A test of the first character stands for "no box expected".
  if (*c.box == '\0') {
    EXPECT_TRUE(display_.boxes.empty());
  } else {
    ASSERT_EQ(display_.boxes.size(), 1u);
    // Each box ends by naming the final log path.
    EXPECT_EQ(display_.boxes[0], std::string(c.box) + "Check log " + Output("design.log") + " for details!");
  }
}

// Errors outrank warnings and information, errors plus warnings get their own wording, and
// information alone still raises a box. With no messages, no box appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryTest,
    ::testing::Values(SummaryCase{false, false, false, ""},
                      SummaryCase{true, true, true, "error|Error|There were Warnings and Errors.\r\n"},
                      SummaryCase{true, false, true, "error|Error|There were Errors.\r\n"},
                      SummaryCase{false, true, true, "warning|Warning|There were Warnings.\r\n"},
                      SummaryCase{false, false, true,
                                  "information|Information|There were Information messages only.\r\n"}));

TEST_F(ExportLogTest, ASecondExportReplacesTheEarlierLog) {
  testsupport::WriteFile(Output("design.log"), "old log\r\n");
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  log.OpenLog();
  // A finished log with no documents holds just the header and EndLog, and it fully replaces the
  // earlier contents.
  EXPECT_EQ(Finish(log), "Velt Schematic ASCII File Export Log :\r\nEndLog\r\n");
}

// A log that cannot be written or put in place is never presented as this
// run's: the earlier log stays and the summary says why.
struct LostLogCase {
  const char* what;
  bool readOnlyEarlierLog;
  // At 16 bytes the limit is smaller than the header line, so the first write past it fails.
  rlim_t fileSizeLimit;  // 0: none
  const char* reason;
};
class LostLogTest : public ExportLogTest, public ::testing::WithParamInterface<LostLogCase> {};

TEST_P(LostLogTest, TheSummarySaysSoAndTheEarlierLogStays) {
  const LostLogCase& c = GetParam();
  testsupport::WriteFile(Output("design.log"), "old log\r\n");
  // With mode 0444 the earlier log cannot be replaced, which the expected reason reports as
  // "Read-only file".
  if (c.readOnlyEarlierLog) ::chmod(Output("design.log").c_str(), 0444);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Ignoring SIGXFSZ means that going over RLIMIT_FSIZE makes the write return an error instead of
  // killing the test process.
  std::signal(SIGXFSZ, SIG_IGN);
  if (c.fileSizeLimit) {
    rlimit tight = saved;
    // Only the soft limit is lowered, so restoring the saved values later is permitted.
    tight.rlim_cur = c.fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  {
    // The inner scope destroys the log while the limit still applies, so any cleanup it runs is
    // also tested under that limit.
    morix::TExportLog log;
    log.SetLogFileName(Output("design.sch"));
    log.OpenLog();
    log.BeginDocument("A");
    log.EndDocument();
    log.FinishLog();
  }
  // The limit and the signal are restored before the assertions read files or print.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(ReadFile(Output("design.log")), "old log\r\n");
  ASSERT_EQ(display_.boxes.size(), 1u);
  EXPECT_EQ(display_.boxes[0], "error|Error|The export log could not be written.\r\nThe log " + Output("design.log") +
                                   " could not be written (" + c.reason +
                                   "); any file there is not this export's log.");
  // Only design.log remains in the output folder, so no partial or side file was left there.
  EXPECT_EQ(Outputs().Entries(), std::vector<std::string>{"design.log"});
  EXPECT_TRUE(TempEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostLogTest,
                         ::testing::Values(LostLogCase{"a write fails", false, 16, "File too large"},
                                           LostLogCase{"the earlier log is read-only", true, 0, "Read-only file"}));

// The host holds the log open, and telling it of the update fails: before
// the move the earlier log stays; after it the log in place says so.  Either
// way the summary is an error and the exception goes on to the host.
struct UpdateFaultCase {
  const char* operation;
  // call is the number of the host call at which the fault is injected; EndFileUpdate comes third.
  int call;  // after GetDocumentByPath (1) and BeginFileUpdate (2)
  const char* log;
  const char* summary;
};
class LogUpdateFaultTest : public ExportLogTest, public ::testing::WithParamInterface<UpdateFaultCase> {};

TEST_P(LogUpdateFaultTest, TheLogAndTheSummaryTellTheFault) {
  // design.log is registered as an open TEXT document, so FinishLog has to bracket the replacement
  // with the host's file-update calls.
  auto design = BasicDesign();
  auto doc = std::make_unique<refhost::HostDocument>();
  doc->path = refhost::Widen(Output("design.log"));
  doc->kind = L"TEXT";
  doc->open = true;
  design->documents.push_back(std::move(doc));
  Install(std::move(design));
  testsupport::WriteFile(Output("design.log"), "old log\r\n");
  refhost::FaultPlan plan;
  plan.operation = GetParam().operation;
  refhost::Runtime::Get().SetFaultPlan(plan);
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  log.OpenLog();
  // The host error still leaves FinishLog after the log and the summary have been handled.
  EXPECT_THROW(log.FinishLog(), kivo::EHostError);
  const std::string fault = std::string("Host operation ") + GetParam().operation + " failed (injected fault at call " +
                            std::to_string(GetParam().call) + ")";
  std::string expected = GetParam().log;
  // "@FAULT@" is seven characters long and "@LOG@" is five; those are the lengths replaced. Every
  // summary contains @LOG@, so its find is not checked.
  if (expected.find("@FAULT@") != std::string::npos) expected.replace(expected.find("@FAULT@"), 7, fault);
  EXPECT_EQ(ReadFile(Output("design.log")), expected);
  ASSERT_EQ(display_.boxes.size(), 1u);
  std::string summary = GetParam().summary;
  summary.replace(summary.find("@LOG@"), 5, Output("design.log"));
  if (summary.find("@FAULT@") != std::string::npos) summary.replace(summary.find("@FAULT@"), 7, fault);
  EXPECT_EQ(display_.boxes[0], summary);
  EXPECT_EQ(Outputs().Entries(), std::vector<std::string>{"design.log"});
  EXPECT_TRUE(TempEntries().empty());
}

// If BeginFileUpdate fails, nothing has been moved, so the old log stays and the "could not be
// written" box shows. If EndFileUpdate fails, the new log is already in place and gains an Error
// line, which turns the summary into "There were Errors".
INSTANTIATE_TEST_SUITE_P(
    Cases, LogUpdateFaultTest,
    ::testing::Values(
        UpdateFaultCase{"IServerDocument.BeginFileUpdate", 2, "old log\r\n",
                        "error|Error|The export log could not be written.\r\nThe log @LOG@ could not be written "
                        "(@FAULT@); any file there is not this export's log."},
        UpdateFaultCase{"IServerDocument.EndFileUpdate", 3,
                        "Velt Schematic ASCII File Export Log :\r\n      Error :       The host raised an error "
                        "after this log was put in place [@FAULT@]\r\nEndLog\r\n",
                        "error|Error|There were Errors.\r\nCheck log @LOG@ for details!"}));

TEST_F(ExportLogTest, FinishingALogThatWasNeverOpenedKeepsTheEarlierLog) {
  testsupport::WriteFile(Output("design.log"), "old log\r\n");
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  // Without OpenLog nothing is written, but AddError still sets the error flag that picks the box.
  log.AddError("lost: the log is not open");
  log.FinishLog();
  EXPECT_EQ(ReadFile(Output("design.log")), "old log\r\n");
  ASSERT_EQ(display_.boxes.size(), 1u);  // the summary still reflects the flags
  EXPECT_TRUE(TempEntries().empty());
}

TEST_F(ExportLogTest, CreateHostDocumentMakesAnEmptyFileBesideTheOutputAndKeepsAnExistingOne) {
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  // The document is created in the folder of the log file name. The status reported is code 2 with
  // the bare document name.
  log.CreateHostDocument("design.log", "LOG");
  EXPECT_EQ(ReadFile(Output("design.log")), "");
  ASSERT_FALSE(display_.statuses.empty());
  EXPECT_EQ(display_.statuses.back().code, 2);
  EXPECT_EQ(display_.statuses.back().text, "design.log");

  testsupport::WriteFile(Output("design.log"), "old log\r\n");
  // A second call keeps an existing file's contents rather than emptying it.
  log.CreateHostDocument("design.log", "LOG");
  EXPECT_EQ(ReadFile(Output("design.log")), "old log\r\n");
  EXPECT_TRUE(TempEntries().empty());
}

TEST_F(ExportLogTest, CreateHostDocumentRaisesWhenTheFileCannotBeMade) {
  morix::TExportLog log;
  // Because the folder does not exist, the file cannot be made, and the call raises EApiErr.
  log.SetLogFileName(Output("missing-folder/design.sch"));
  try {
    log.CreateHostDocument("design.log", "LOG");
    FAIL() << "expected EApiErr";
  } catch (const morix::EApiErr& e) {
    EXPECT_STREQ(e.what(), "Error creating Document!");
  }
  EXPECT_TRUE(TempEntries().empty());
}

// The project sits in the output folder, so both new documents are offered to it. The LOG kind
// goes to generatedDocuments, while the sch kind goes to sourceDocuments and is also opened in the
// client.
TEST_F(ExportLogTest, TheLogIsOfferedToTheProjectOfItsFolder) {
  auto design = BasicDesign();
  design->projects[0]->path = refhost::Widen(Output("Demo.PrjPcb"));
  Install(std::move(design));
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  log.CreateHostDocument("design.log", "LOG");
  log.CreateHostDocument("sheet.SchDoc", "sch");
  auto& project = *refhost::Host::Get().workspace.projects[0];
  EXPECT_EQ(project.generatedDocuments, std::vector<std::wstring>{refhost::Widen(Output("design.log"))});
  EXPECT_EQ(project.sourceDocuments, std::vector<std::wstring>{refhost::Widen(Output("sheet.SchDoc"))});
  EXPECT_NE(refhost::Host::Get().client.FindOpen(refhost::Widen(Output("sheet.SchDoc"))), nullptr);
}

using ExportLogDeathTest = ExportLogTest;

TEST_F(ExportLogDeathTest, TestModeEndsTheProcessInsteadOfShowingTheSummary) {
  testsupport::ScratchDir settings;
  // Test mode is switched on when Software/Dorvane/TestMode exists under the directory named by
  // KIVO_MACHINE_SETTINGS.
  std::filesystem::create_directories(settings.Path() / "Software/Dorvane/TestMode");
  testsupport::ScopedEnv root("KIVO_MACHINE_SETTINGS", settings.Path().string());
  morix::TExportLog log;
  log.SetLogFileName(Output("design.sch"));
  log.OpenLog();
  log.AddWarning("w");
  log.FinishLog();  // no error: no message, no exit
  EXPECT_TRUE(display_.boxes.empty());

  // With an error flagged, FinishLog in test mode ends the child process with exit code 1 instead
  // of showing a box.
  EXPECT_EXIT(
      {
        morix::TExportLog failing;
        failing.SetLogFileName(Output("other.sch"));
        failing.OpenLog();
        failing.AddError("e");
        failing.FinishLog();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {
// In test mode ShowWarning prints its caption, a space and then the text to stdout, and exits with
// code 1.
TEST(MessagesDeathTest, InTestModeABoxIsPrintedAndEndsTheProcess) {
  testsupport::ScratchDir settings;
  std::filesystem::create_directories(settings.Path() / "Software/Dorvane/TestMode");
  testsupport::ScopedEnv root("KIVO_MACHINE_SETTINGS", settings.Path().string());
  const std::string captured = settings.File("stdout.txt");
  EXPECT_EXIT(
      {
        if (!std::freopen(captured.c_str(), "w", stdout)) std::abort();
        morix::ShowWarning("Check this", "Custom");
      },
      ::testing::ExitedWithCode(1), "");
  // The file is read in the parent once the child has exited.
  EXPECT_EQ(testsupport::ReadFile(captured), "Custom Check this");
}
}  // namespace
