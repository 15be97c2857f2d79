/*
 * Writes the Velt ASCII output into a temporary file beside the target and moves it onto the
 * target only once the export has marked it complete. OpenOutput starts the file with the quoted
 * short path of the target and a header built from the client's version information. Close then
 * either replaces the target or discards the temporary file, and the destructor discards whatever
 * Close did not hand over.
 */
#include "writer/ascii_file.h"

#include "host/host_binding.h"
#include "host/host_text.h"
#include "log/export_log.h"
#include "platform/platform.h"
#include "format/numbers.h"
#include "format/names.h"
#include "host/replace_target.h"

namespace morix {

namespace {
constexpr const char* kDefaultVersion = "7.2.90";
constexpr const char* kDefaultCopyright = "Copyright (C) Sanor. All Rights Reserved.";
}  // namespace

// outFile_ is declared before records_, so the sink already exists when records_ is bound to it;
// kMil is the file's unit.
TVELTAsciiFile::TVELTAsciiFile(const std::string& targetFileName)
    : targetFileName_(targetFileName), tempFileName_(platform::NewTempFileBeside(targetFileName)), records_(outFile_, kMil) {}

TVELTAsciiFile::~TVELTAsciiFile() { Discard(); }

// Clearing the name makes later calls harmless: a second Discard or a Close leaves the file alone,
// and OpenOutput returns false.
void TVELTAsciiFile::Discard() {
  outFile_.Close();
  if (!tempFileName_.empty()) {
    platform::DeleteFile(tempFileName_);
    tempFileName_.clear();
  }
}

bool TVELTAsciiFile::OpenOutput() {
  if (tempFileName_.empty()) return false;
  if (!outFile_.Open(tempFileName_)) return false;
  records_.Put("MORIX_ASCII ");
  records_.PutLine(Quoted(platform::ShortPathName(targetFileName_), TQuoting::Verbatim));
  records_.PutLine("");
  WriteHeader();
  return true;
}

void TVELTAsciiFile::WriteHeader() {
  std::string version = kDefaultVersion;
  std::string copyright = kDefaultCopyright;
  if (kivo::IClient* client = Client()) {
    if (kivo::Ref<kivo::IServerInfo> info = client->GetServerInfo(L"Client")) {
      version = FromHost(info->GetVersionText());
      copyright = FromHost(info->GetCopyrightText());
    }
  }
  const platform::LocalTime now = platform::GetLocalTime();
  std::string header;
  // Every header line ends with CR LF.
  header += "(asciiHeader\r\n";
  header += "  (asciiVersion 3 0)\r\n";
  header += "  (timeStamp " + FormatInt(now.year) + ' ' + FormatInt(now.month) + ' ' + FormatInt(now.day) + ' ' +
            FormatInt(now.hour) + ' ' + FormatInt(now.minute) + ' ' + FormatInt(now.second) + ")\r\n";
  header += "  (program \"Sanor KIVO\" " + Quoted(version, TQuoting::Verbatim) + ")\r\n";
  header += "  (copyright " + Quoted(copyright, TQuoting::Verbatim) + ")\r\n";
  header += "  (fileAuthor \"\")\r\n";
  header += "  (headerString \"\")\r\n";
  header += std::string("  (fileUnits ") + UnitSuffix(FileUnits()) + ")\r\n";
  header += "  (guidString \"{00000000-0000-0000-0000-000000000000}\")\r\n";
  header += ")\r\n";
  records_.Put(header);
}

void TVELTAsciiFile::Close() {
  const bool written = outFile_.Close();
  // An empty name means the file was already discarded or handed over, so a repeated Close stops
  // here.
  if (tempFileName_.empty()) return;
  if (!written) {
    if (ExportLog)
      ExportLog->AddError("Unable to write the Velt ASCII file [" + targetFileName_ + "]: " +
                          (outFile_.Error() ? platform::ErrorText(outFile_.Error()) : "write failed"));
    Discard();
    return;
  }
  if (!complete_) {
    Discard();
    return;
  }
  // The name is cleared before the replace so that the destructor's Discard never deletes this
  // path; if ReplaceTargetFile throws, the temporary file is deleted here and the exception is
  // passed on.
  const std::string temp = tempFileName_;
  tempFileName_.clear();
  bool replaced = false;
  try {
    replaced = ReplaceTargetFile(temp, targetFileName_);
  } catch (...) {
    platform::DeleteFile(temp);
    throw;
  }
  if (!replaced && ExportLog) ExportLog->AddError("Unable to replace [" + targetFileName_ + "] with the exported file");
}

}  // namespace morix
