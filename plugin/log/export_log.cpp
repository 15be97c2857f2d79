/*
 * Keeps a line-by-line export log in a temporary file beside its final place and moves it there
 * only when the run ends. The calls go SetLogFileName, OpenLog, then BeginDocument, the Add calls
 * and EndDocument for each document, then FinishLog once. Every line passes through WriteLine,
 * which stops writing once Fail has recorded a reason, and that reason later decides how the
 * summary reads. FinishLog closes the file, puts it in place through the host's ReplaceTargetFile,
 * removes the temporary and any placeholder CreateHostDocument made, and shows one summary built
 * from the run-wide flags.
 */
#include "log/export_log.h"

#include <cerrno>
#include <exception>

#include "host/exporter_status.h"
#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/messages.h"
#include "host/replace_target.h"
#include "platform/ascii.h"
#include "platform/platform.h"

namespace morix {

TExportLog* ExportLog = nullptr;

// The stored exception is rethrown to reach its message; exceptions not derived from
// std::exception give "unknown error".
std::string ExceptionText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}

namespace {

// The project file that lives in `folder`: the current project's, when it is
// there; "" otherwise.
std::string ProjectFileOfFolder(kivo::IWorkspace& workspace, const std::string& folder) {
  kivo::Ref<kivo::IProject> current = workspace.CurrentProject();
  if (!current) return {};
  std::string path = FromHost(current->GetProjectFullPath());
  // Both sides come from ExtractFilePath and so end in a separator; a project "/w/p/x.prj" matches
  // folder "/w/p/" regardless of letter case.
  return platform::SameFileName(platform::ExtractFilePath(path), folder) ? path : std::string();
}
}  // namespace

TExportLog::~TExportLog() {
  if (logFile_) std::fclose(logFile_);
  // Still in the temporary folder: the log never reached its place.
  if (!finalFileName_.empty() && fileName_ != finalFileName_) platform::DeleteFile(fileName_);
}

void TExportLog::SetLogFileName(const std::string& outputFileName) {
  // "/out/design.txt" gives the log "/out/design.log" and folder_ "/out/"; a name without
  // extension gets ".log" appended.
  fileName_ = platform::ChangeFileExt(outputFileName, ".log");
  folder_ = platform::ExtractFilePath(outputFileName);
}

void TExportLog::OpenLog() {
  // A non-empty finalFileName_ marks the log as opened; FinishLog and the destructor both test it.
  finalFileName_ = fileName_;
  // Beside its place, so that putting it there is a rename.
  fileName_ = platform::NewTempFileBeside(finalFileName_);
  // After either failure no line is written, including the header below, and FinishLog reports the
  // recorded reason instead of placing the file.
  if (fileName_.empty()) {
    Fail(platform::ErrorText(errno));
  } else if (!(logFile_ = std::fopen(fileName_.c_str(), "wb"))) {
    Fail(platform::ErrorText(errno));
  }
  WriteLine("Velt Schematic ASCII File Export Log :");
}

void TExportLog::Fail(const std::string& why) {
  // Later calls never overwrite the first reason, and an empty reason still counts as a failure.
  if (failure_.empty()) failure_ = why.empty() ? "unknown error" : why;
}

void TExportLog::WriteLine(const std::string& line) {
  // Each line gets CRLF and is flushed at once, so the file already holds every line written so
  // far.
  if (!logFile_ || !failure_.empty()) return;
  bool ok = std::fwrite(line.data(), 1, line.size(), logFile_) == line.size();
  ok = ok && std::fwrite("\r\n", 1, 2, logFile_) == 2;
  ok = ok && std::fflush(logFile_) == 0;
  if (!ok) Fail(platform::ErrorText(errno));
}

void TExportLog::BeginDocument(const std::string& name) {
  currentDocument_ = name;
  WriteLine("   Current document: " + name);
  WriteLine("   BeginLog");
}

void TExportLog::AddError(const std::string& message) {
  // The first error is kept for the summary, which quotes it when the log itself could not be
  // written.
  if (firstError_.empty()) firstError_ = message;
  WriteLine("      Error :       " + message);
  docHasError_ = hasErrors_ = true;
}

void TExportLog::AddWarning(const std::string& message) {
  WriteLine("      Warning :     " + message);
  docHasWarning_ = hasWarnings_ = true;
}

void TExportLog::AddInformation(const std::string& message) {
  WriteLine("      Information : " + message);
  hasInformation_ = true;
}

void TExportLog::EndDocument() {
  WriteLine("   EndLog");
  // The outcome line depends on this document's flags only; one error and no warnings gives
  // "Imported with errors!".
  if (docHasError_ && docHasWarning_) {
    WriteLine("   Imported with errors & warnings!");
  } else if (docHasError_) {
    WriteLine("   Imported with errors!");
  } else if (docHasWarning_) {
    WriteLine("   Imported with warnings!");
  } else {
    WriteLine("   Imported succesfully!");
  }
  WriteLine(" ");
  // Only the per-document flags are cleared; the run-wide flags stay for the summary.
  docHasError_ = docHasWarning_ = false;
}

void TExportLog::FinishLog() {
  // AppendAfterwards relies on the file ending with this line followed by CRLF.
  WriteLine("EndLog");
  if (logFile_) {
    // The stream's error state is read before fclose, because the stream is gone after closing;
    // both checks must pass.
    bool closed = std::ferror(logFile_) == 0;
    closed = std::fclose(logFile_) == 0 && closed;
    logFile_ = nullptr;
    if (!closed) Fail(platform::ErrorText(errno));
  }
  std::exception_ptr raised;
  if (finalFileName_.empty()) {
    // Never opened: nothing to put in place, and the earlier log is not this
    // run's.
    Fail("the log was never started");
  } else {
    bool placed = false;
    if (failure_.empty()) {
      std::string why;
      // The identity is taken first so that, if the host call raises, a changed device, inode,
      // change time or size shows whether the file was replaced anyway.
      const std::string before = platform::FileIdentity(finalFileName_);
      try {
        placed = ReplaceTargetFile(fileName_, finalFileName_, &why);
        if (!placed) Fail(why);
      } catch (...) {
        raised = std::current_exception();
        placed = platform::FileIdentity(finalFileName_) != before;
        if (placed) {
          // The log is in place but the host was not told: the log says so.
          AppendAfterwards("The host raised an error after this log was put in place [" + ExceptionText(raised) + "]");
        } else {
          Fail(ExceptionText(raised));
        }
      }
    }
    // The temporary is removed in every case; after a successful replacement it may already be
    // gone and the result of DeleteFile is ignored.
    platform::DeleteFile(fileName_);
    // From here FileName names the final place, which the summary text quotes.
    fileName_ = finalFileName_;
    // An empty file this run made for the host stays only with the log.
    if (!placed && !placeholder_.empty() && platform::FileIdentity(placeholder_) == placeholderIdentity_)
      platform::DeleteFile(placeholder_);
  }
  ShowSummary();
  // The summary is shown before the host's exception is passed on, so the user still sees it.
  if (raised) std::rethrow_exception(raised);
}

// Reads the whole placed log, and only when it ends with "EndLog" puts the error line before that
// line, writes the result to a new temporary beside the log and swaps it in with
// platform::ReplaceFile; any failed step removes the temporary and records a failure.
void TExportLog::AppendAfterwards(const std::string& message) {
  hasErrors_ = true;
  if (firstError_.empty()) firstError_ = message;
  // A copy of the placed log with the error before its last line, put in
  // place without the host (whose call just failed).
  std::string text;
  bool ok = false;
  if (std::FILE* in = std::fopen(finalFileName_.c_str(), "rb")) {
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    ok = std::ferror(in) == 0;
    std::fclose(in);
  }
  const std::string end = "EndLog\r\n";
  if (ok && text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) {
    text.resize(text.size() - end.size());
    text += "      Error :       " + message + "\r\n" + end;
    const std::string temp = platform::NewTempFileBeside(finalFileName_);
    std::FILE* out = temp.empty() ? nullptr : std::fopen(temp.c_str(), "wb");
    ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    std::string why;
    ok = ok && platform::ReplaceFile(temp, finalFileName_, &why);
    if (!ok) platform::DeleteFile(temp);
  } else {
    ok = false;
  }
  if (!ok) Fail("the log could not be completed after: " + message);
}

void TExportLog::ShowSummary() {
  // Test mode shows no box: the process exits with code 1 on any error or failure and otherwise
  // simply returns.
  if (IsTestMode()) {
    if (!hasErrors_ && failure_.empty()) return;
    platform::ExitProcess(1);
  }
  std::string tail = "Check log " + fileName_ + " for details!";
  if (!failure_.empty()) {
    tail =
        "The log " + fileName_ + " could not be written (" + failure_ + "); any file there is not this export's log.";
    if (!firstError_.empty()) tail += "\r\nFirst error: " + firstError_;
  }
  // Errors outrank a write failure, which outranks warnings; with no messages and no failure
  // nothing is shown.
  if (hasErrors_ && hasWarnings_) {
    ShowError("There were Warnings and Errors.\r\n" + tail);
  } else if (hasErrors_) {
    ShowError("There were Errors.\r\n" + tail);
  } else if (!failure_.empty()) {
    ShowError("The export log could not be written.\r\n" + tail);
  } else if (hasWarnings_) {
    ShowWarning("There were Warnings.\r\n" + tail);
  } else if (hasInformation_) {
    ShowInformation("There were Information messages only.\r\n" + tail);
  }
}

kivo::Ref<kivo::IServerDocument> TExportLog::CreateHostDocument(const std::string& fileName, const std::string& kind) {
  // folder_ already ends in a separator, so "/out/" and "x.sch" join to "/out/x.sch".
  const std::string path = folder_ + fileName;
  SetStatusText(platform::ExtractFileName(fileName));
  // An existing file is left as it is: the finished log replaces it later,
  // so an earlier log is never emptied first.
  if (!platform::FileExists(path)) {
    // An empty temporary is moved onto the path so the file appears in one step; if the move fails
    // the temporary is removed and existence is checked again, so a file another process made
    // meanwhile also counts.
    std::string temp = platform::NewTempFileBeside(path);
    if (!temp.empty() && !ReplaceTargetFile(temp, path)) platform::DeleteFile(temp);
    if (!platform::FileExists(path)) throw EApiErr("Error creating Document!");
    placeholder_ = path;
    // The identity lets FinishLog delete the placeholder only while it is still this unchanged
    // empty file.
    placeholderIdentity_ = platform::FileIdentity(path);
  }

  kivo::IWorkspace* workspace = Workspace();
  // Without a workspace or a project in the output's folder, the file stays on disk but is offered
  // to nothing, and the result is empty.
  if (!workspace) return {};
  kivo::Ref<kivo::IProject> project = workspace->ProjectByPath(ToHost(ProjectFileOfFolder(*workspace, folder_)));
  if (!project) return {};
  // "sch" or "SCHLIB" in any letter case becomes a source document opened through the client; any
  // other kind becomes a generated document and returns no handle.
  if (EqualsIgnoringAsciiCase(kind, "SCHLIB") || EqualsIgnoringAsciiCase(kind, "SCH")) {
    project->AddSourceDocument(ToHost(path));
    kivo::IClient* client = Client();
    return client ? client->OpenDocument(ToHost(kind), ToHost(path)) : kivo::Ref<kivo::IServerDocument>();
  }
  project->AddGeneratedDocument(ToHost(path));
  return {};
}

}  // namespace morix
