// The export log: every loss of information of one export, document by
// document, written line by line beside the output and summed up in one
// message box at the end.
#pragma once

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "kivo/client.h"

namespace morix {

// The plug-in's own failure ("Error creating Document!").
class EApiErr : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message of a caught exception, for a log line; "unknown error" for an
// exception that carries none.
std::string ExceptionText(std::exception_ptr e);

class TExportLog {
 public:
  TExportLog() = default;
  TExportLog(const TExportLog&) = delete;
  TExportLog& operator=(const TExportLog&) = delete;
  // Removes a temporary log that was never moved into place.
  ~TExportLog();

  void SetLogFileName(const std::string& outputFileName);
  void OpenLog();
  void BeginDocument(const std::string& name);
  void AddError(const std::string& message);
  void AddWarning(const std::string& message);
  void AddInformation(const std::string& message);
  void EndDocument();
  // Ends the log, puts it in place of the earlier one and shows the summary.
  // A log that could not be written or put in place is never presented as
  // this run's: the earlier log stays, and the summary says so and why.  A
  // host call that raises while the log is put in place is recorded in the
  // log before the exception goes on.
  void FinishLog();
  // Makes sure an (empty) file `fileName` exists in the output's folder and
  // offers it to the host's project of that folder.
  kivo::Ref<kivo::IServerDocument> CreateHostDocument(const std::string& fileName, const std::string& kind);

  const std::string& FileName() const { return fileName_; }
  const std::string& FinalFileName() const { return finalFileName_; }
  const std::string& CurrentDocument() const { return currentDocument_; }
  bool HasErrors() const { return hasErrors_; }
  bool HasWarnings() const { return hasWarnings_; }
  bool HasInformation() const { return hasInformation_; }
  // Why this run's log is not at its place ("" while nothing went wrong).
  const std::string& Failure() const { return failure_; }

 private:
  void WriteLine(const std::string& line);
  void Fail(const std::string& why);
  void ShowSummary();
  // Rewrites the log in place with `line` as its last error.
  void AppendAfterwards(const std::string& line);

  std::string currentDocument_;
  std::FILE* logFile_ = nullptr;
  bool docHasError_ = false;
  bool docHasWarning_ = false;
  bool hasErrors_ = false;
  bool hasWarnings_ = false;
  bool hasInformation_ = false;
  std::string finalFileName_;
  std::string fileName_;
  // The folder where the finished log lands (the output's folder).
  std::string folder_;
  std::string failure_;
  std::string firstError_;
  // The empty file CreateHostDocument made at the log's place, if any.
  std::string placeholder_, placeholderIdentity_;
};

// The log of the running export; set by the entry while a branch runs.
extern TExportLog* ExportLog;

}  // namespace morix
