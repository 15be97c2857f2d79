// The Velt ASCII output file: written into a temporary file, started with the
// format's first line and header, and moved onto the target when the export
// is complete.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

  // The one sink of the writer's text.  Lines end in CR LF.
  void Write(std::string_view text);
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }

  const std::string& TargetFileName() const { return targetFileName_; }
  const std::string& TempFileName() const { return tempFileName_; }
  int FileUnits() const { return fileUnits_; }

 protected:
  void WriteHeader();

 private:
  void Discard();

  std::string targetFileName_;
  std::string tempFileName_;
  std::FILE* outFile_ = nullptr;
  int fileUnits_ = 0;
  bool complete_ = false;
  bool writeFailed_ = false;
};

}  // namespace morix
