#include "log/export_log.h"

#include "host/exporter_status.h"
#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/messages.h"
#include "platform/ascii.h"
#include "platform/platform.h"
#include "host/replace_target.h"

namespace morix {

TExportLog* ExportLog = nullptr;

namespace {
// The project file that lives in `folder`: the current project's, when it is
// there; "" otherwise.
std::string ProjectFileOfFolder(kivo::IWorkspace& workspace, const std::string& folder) {
  kivo::Ref<kivo::IProject> current = workspace.CurrentProject();
  if (!current) return {};
  std::string path = FromHost(current->GetProjectFullPath());
  return platform::SameFileName(platform::ExtractFilePath(path), folder) ? path : std::string();
}
}  // namespace

TExportLog::~TExportLog() {
  if (logFile_) std::fclose(logFile_);
  // Still in the temporary folder: the log never reached its place.
  if (!finalFileName_.empty() && fileName_ != finalFileName_) platform::DeleteFile(fileName_);
}

void TExportLog::SetLogFileName(const std::string& outputFileName) {
  fileName_ = platform::ChangeFileExt(outputFileName, ".log");
  folder_ = platform::ExtractFilePath(outputFileName);
}

void TExportLog::OpenLog() {
  finalFileName_ = fileName_;
  fileName_ = platform::NewTempFile();
  if (!fileName_.empty()) logFile_ = std::fopen(fileName_.c_str(), "wb");
  WriteLine("Velt Schematic ASCII File Export Log :");
}

void TExportLog::WriteLine(const std::string& line) {
  if (!logFile_) return;
  std::fwrite(line.data(), 1, line.size(), logFile_);
  std::fwrite("\r\n", 1, 2, logFile_);
  std::fflush(logFile_);
}

void TExportLog::BeginDocument(const std::string& name) {
  currentDocument_ = name;
  WriteLine("   Current document: " + name);
  WriteLine("   BeginLog");
}

void TExportLog::AddError(const std::string& message) {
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
  docHasError_ = docHasWarning_ = false;
}

void TExportLog::FinishLog() {
  WriteLine("EndLog");
  bool written = true;
  if (logFile_) {
    written = std::ferror(logFile_) == 0;
    written = std::fclose(logFile_) == 0 && written;
    logFile_ = nullptr;
  }
  // A log that was never opened has nothing to move, and an earlier log at
  // the output's ".log" path stays as it is.
  if (!finalFileName_.empty()) {
    if (written) {
      ReplaceTargetFile(fileName_, finalFileName_);
    } else {
      platform::DeleteFile(fileName_);
    }
    fileName_ = finalFileName_;
  }

  if (IsTestMode()) {
    if (!hasErrors_) return;
    platform::ExitProcess(1);
  }
  const std::string tail = fileName_ + " for details!";
  if (hasErrors_ && hasWarnings_) {
    ShowError("There were Warnings and Errors.\r\nCheck log " + tail);
  } else if (hasErrors_) {
    ShowError("There were Errors.\r\nCheck log " + tail);
  } else if (hasWarnings_) {
    ShowWarning("There were Warnings.\r\nCheck log " + tail);
  } else if (hasInformation_) {
    ShowInformation("There were Information messages only.\r\nCheck log " + tail);
  }
}

kivo::Ref<kivo::IServerDocument> TExportLog::CreateHostDocument(const std::string& fileName, const std::string& kind) {
  const std::string path = folder_ + fileName;
  SetStatusText(platform::ExtractFileName(fileName));
  // An existing file is left as it is: the finished log replaces it later,
  // so an earlier log is never emptied first.
  if (!platform::FileExists(path)) {
    std::string temp = platform::NewTempFile();
    if (!temp.empty() && !ReplaceTargetFile(temp, path)) platform::DeleteFile(temp);
  }
  if (!platform::FileExists(path)) throw EApiErr("Error creating Document!");

  kivo::IWorkspace* workspace = Workspace();
  if (!workspace) return {};
  kivo::Ref<kivo::IProject> project = workspace->ProjectByPath(ToHost(ProjectFileOfFolder(*workspace, folder_)));
  if (!project) return {};
  if (EqualsIgnoringAsciiCase(kind, "SCHLIB") || EqualsIgnoringAsciiCase(kind, "SCH")) {
    project->AddSourceDocument(ToHost(path));
    kivo::IClient* client = Client();
    return client ? client->OpenDocument(ToHost(kind), ToHost(path)) : kivo::Ref<kivo::IServerDocument>();
  }
  project->AddGeneratedDocument(ToHost(path));
  return {};
}

}  // namespace morix
