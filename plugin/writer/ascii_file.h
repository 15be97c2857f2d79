// The Velt ASCII output file: written into a temporary file, started with the
// format's first line and header, and moved onto the target when the export
// is complete.
#pragma once

#include <string>

#include "format/records.h"
#include "format/sink.h"

namespace morix {

class TVELTAsciiFile {
 public:
  explicit TVELTAsciiFile(const std::string& targetFileName);
  TVELTAsciiFile(const TVELTAsciiFile&) = delete;
  TVELTAsciiFile& operator=(const TVELTAsciiFile&) = delete;
  // Never raises: an output that was not finished with Close is discarded.
  virtual ~TVELTAsciiFile();

  // Creates the output and writes the first line, an empty line and the
  // header.  False, with nothing written, when the output cannot be created.
  bool OpenOutput();

  // The export wrote everything it meant to: Close may move the output onto
  // the target.
  void MarkComplete() { complete_ = true; }

  // Closes the output.  A complete output whose every write succeeded
  // replaces the target; otherwise the target stays as it was and the
  // temporary file is removed.  Failures are logged.
  void Close();

  // The records of the output, in the file's units.
  TRecordWriter& Records() { return records_; }

  const std::string& TargetFileName() const { return targetFileName_; }
  const std::string& TempFileName() const { return tempFileName_; }
  int FileUnits() const { return records_.FileUnits(); }

 protected:
  void WriteHeader();

 private:
  void Discard();

  std::string targetFileName_;
  std::string tempFileName_;
  TFileSink outFile_;
  TRecordWriter records_;
  bool complete_ = false;
};

}  // namespace morix
