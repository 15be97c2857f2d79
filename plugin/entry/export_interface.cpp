#include "entry/export_interface.h"

#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "design/project_file.h"
#include "host/exporter_status.h"
#include "host/host_binding.h"
#include "host/messages.h"
#include "host/sch_server.h"
#include "library/lib_file.h"
#include "log/export_log.h"
#include "platform/ascii.h"
#include "platform/clean_up.h"
#include "platform/platform.h"

namespace morix {

namespace {
// The most recently parsed parameter string and its pairs, kept between calls.
struct ParameterCache {
  std::string text;
  std::vector<std::pair<std::string, std::string>> pairs;
};
ParameterCache gParameters;

std::string Trim(const std::string& s, unsigned char upTo) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= upTo) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= upTo) --e;
  return s.substr(b, e - b);
}

void Parse(const std::string& text) {
  gParameters.text = text;
  gParameters.pairs.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    std::size_t eq = text.find('=', start);
    if (eq != std::string::npos && eq < end) {
      std::string name = Trim(text.substr(start, eq - start), 32);
      std::string value = Trim(text.substr(eq + 1, end - eq - 1), 32);
      if (!name.empty()) gParameters.pairs.emplace_back(std::move(name), std::move(value));
    }
    start = end + 1;
  }
}

bool NameMatches(const std::string& stored, const std::string& wanted) {
  return EqualsIgnoringAsciiCase(Trim(stored, 31), wanted);
}

// The protected block of a branch and its clean-up, shared by both branches.
// Until the output is in place any failure discards it; a failure after that
// is logged as one that came once the file was written.  Either way the log
// holds the error, the summary shows it and the exception reaches the host.
template <class Writer, class OnFailure>
void RunBranch(std::unique_ptr<TExportLog>& log, std::unique_ptr<Writer>& writer, const std::string& fileName,
               OnFailure onFailure) {
  std::exception_ptr failure;
  auto logFailure = [&](const std::string& prefix) {
    CleanUp guard;
    guard.Step([&] {
      if (ExportLog) ExportLog->AddError(prefix + " [" + ExceptionText(failure) + "]");
    });
  };
  try {
    ShowExportStatus();
    log->SetLogFileName(fileName);
    log->CreateHostDocument(platform::ExtractFileName(log->FileName()), "LOG");
    log->OpenLog();
    if (!writer->Export()) onFailure();
    // Still before the output is in place: a failing status bar fails the
    // export like any other host call.
    ClearExportStatus();
  } catch (...) {
    failure = std::current_exception();
    logFailure("Export stopped by an error");
  }
  CleanUp cleanUp;
  if (failure) {
    cleanUp.Step([] { ClearExportStatus(); });
  } else {
    const std::string before = platform::FileIdentity(fileName);
    try {
      writer->Close();
    } catch (...) {
      failure = std::current_exception();
      if (platform::FileIdentity(fileName) != before) {
        logFailure("The exported file [" + fileName + "] is in place, but the host raised an error after it");
      } else {
        logFailure("Export stopped by an error");
      }
    }
  }
  // A writer that was not closed discards its output.
  writer.reset();
  cleanUp.Step([&] { log->FinishLog(); });
  ExportLog = nullptr;
  log.reset();
  cleanUp.Finish(failure);
}

// Why an export to `fileName` must not start ("" when it may): checked before
// anything is written, so a refused export changes no file.
std::string Refusal(const std::string& fileName) {
  const std::string logName = platform::ChangeFileExt(fileName, ".log");
  if (platform::SameFile(fileName, logName))
    return "Cannot export to [" + fileName + "]: its export log [" + logName +
           "] would take its place. Choose an output name without the extension .log.";
  for (const std::string& path : {fileName, logName}) {
    const std::string why = platform::WhyNotWritable(path);
    if (!why.empty()) return "Cannot write [" + path + "]: " + why;
  }
  return {};
}
}  // namespace

bool GetParameterValue(const char* params, const std::string& name, std::string& value) {
  value.clear();
  if (!params || !*params) return false;
  if (gParameters.text != params) Parse(params);
  for (const auto& [key, v] : gParameters.pairs) {
    if (NameMatches(key, name)) {
      value = v;
      return true;
    }
  }
  return false;
}

void ExportProject(const std::string& projectFileName, const std::string& fileName) {
  kivo::IWorkspace* workspace = Workspace();
  if (!workspace) return;
  kivo::Ref<kivo::IProject> project = workspace->CurrentProject();
  if (!project) return;
  project->PrepareProject();

  auto log = std::make_unique<TExportLog>();
  ExportLog = log.get();
  std::unique_ptr<TVELTAsciiSchProjectFile> writer;
  try {
    writer = std::make_unique<TVELTAsciiSchProjectFile>(project, fileName);
  } catch (...) {
    // No log file was started and no summary is due.
    ExportLog = nullptr;
    throw;
  }
  RunBranch(log, writer, fileName, [&] {
    if (ExportLog)
      ExportLog->AddError("Unable to export [" + platform::ExtractFileName(projectFileName) +
                          "] KIVO project file to Velt ASCII");
    EndProgress();
  });
}

void ExportLibrary(const std::string& /*projectFileName*/, const std::string& fileName) {
  auto log = std::make_unique<TExportLog>();
  ExportLog = log.get();
  std::unique_ptr<TVELTAsciiSchLibFile> writer;
  try {
    writer = std::make_unique<TVELTAsciiSchLibFile>(fileName);
  } catch (...) {
    ExportLog = nullptr;
    throw;
  }
  RunBranch(log, writer, fileName, [&] {
    if (ExportLog)
      ExportLog->AddError("Unable to export the [" +
                          platform::ChangeFileExt(platform::ExtractFileName(fileName), ".SchLib") +
                          "] KIVO library file to Velt ASCII");
  });
}

}  // namespace morix

extern "C" std::int32_t Morix16Saver(const char* Params) {
  using namespace morix;
  // Without a client there is no host to export from.
  kivo::IClient* client = Client();
  if (!client) return 0;
  client->LoadServerModule(L"SCH");
  if (!Params) return 0;
  std::string projectFileName, fileName, fileType;
  GetParameterValue(Params, "ProjectFileName", projectFileName);
  GetParameterValue(Params, "FileName", fileName);
  GetParameterValue(Params, "FileType", fileType);
  if (fileName.empty() || fileType.empty()) return 0;
  // Another file type still shows the wait cursor, and writes nothing.
  if (fileType == "SCH" || fileType == "LIA") {
    if (const std::string refusal = Refusal(fileName); !refusal.empty()) {
      ShowError(refusal);
      return 0;
    }
    // Temporary files of earlier runs that were killed before they could
    // remove them, where this run's output and log land.
    const std::string outputFolder = platform::ExtractFilePath(platform::ResolveLinks(fileName));
    const std::string logFolder =
        platform::ExtractFilePath(platform::ResolveLinks(platform::ChangeFileExt(fileName, ".log")));
    platform::RemoveStaleTempFiles(outputFolder);
    if (logFolder != outputFolder) platform::RemoveStaleTempFiles(logFolder);
  }

  const char savedSeparator = platform::DecimalSeparator();
  platform::SetDecimalSeparator('.');
  ShowWaitCursor();
  try {
    // One export asks for the schematic server once.
    TSchServerScope server;
    if (fileType == "SCH") ExportProject(projectFileName, fileName);
    if (fileType == "LIA") ExportLibrary(projectFileName, fileName);
  } catch (...) {
    ShowArrowCursor();
    platform::SetDecimalSeparator(savedSeparator);
    throw;
  }
  ShowArrowCursor();
  platform::SetDecimalSeparator(savedSeparator);
  return 0;
}

// The plug-in's version, for hosts that show it.
extern "C" __attribute__((visibility("default"))) const char* Morix16Version() { return "1.1.0"; }
