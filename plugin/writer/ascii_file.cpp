#include "writer/ascii_file.h"

#include <cerrno>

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
// Records are collected in a large buffer: an unfinished output is discarded
// whole, so flushing each record would only cost time.
constexpr std::size_t kOutputBuffer = 1 << 20;
}  // namespace

TVELTAsciiFile::TVELTAsciiFile(const std::string& targetFileName)
    : targetFileName_(targetFileName), tempFileName_(platform::NewTempFileBeside(targetFileName)) {}

TVELTAsciiFile::~TVELTAsciiFile() { Discard(); }

void TVELTAsciiFile::Discard() {
  if (outFile_) {
    std::fclose(outFile_);
    outFile_ = nullptr;
  }
  if (!tempFileName_.empty()) {
    platform::DeleteFile(tempFileName_);
    tempFileName_.clear();
  }
}

bool TVELTAsciiFile::OpenOutput() {
  if (tempFileName_.empty()) return false;
  outFile_ = std::fopen(tempFileName_.c_str(), "wb");
  if (!outFile_) return false;
  std::setvbuf(outFile_, nullptr, _IOFBF, kOutputBuffer);
  Write("MORIX_ASCII \"");
  Write(QuoteSafe(platform::ShortPathName(targetFileName_)));
  Write("\"\r\n\r\n");
  WriteHeader();
  return true;
}

void TVELTAsciiFile::Write(std::string_view text) {
  if (!outFile_ || writeFailed_) return;
  if (std::fwrite(text.data(), 1, text.size(), outFile_) != text.size()) {
    writeFailed_ = true;
    writeError_ = errno;
  }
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
  header += "(asciiHeader\r\n";
  header += "  (asciiVersion 3 0)\r\n";
  header += "  (timeStamp " + std::to_string(now.year) + ' ' + std::to_string(now.month) + ' ' +
            std::to_string(now.day) + ' ' + std::to_string(now.hour) + ' ' + std::to_string(now.minute) + ' ' +
            std::to_string(now.second) + ")\r\n";
  header += "  (program \"Sanor KIVO\" \"" + QuoteSafe(version) + "\")\r\n";
  header += "  (copyright \"" + QuoteSafe(copyright) + "\")\r\n";
  header += "  (fileAuthor \"\")\r\n";
  header += "  (headerString \"\")\r\n";
  header += std::string("  (fileUnits ") + UnitSuffix(fileUnits_) + ")\r\n";
  header += "  (guidString \"{00000000-0000-0000-0000-000000000000}\")\r\n";
  header += ")\r\n";
  Write(header);
}

void TVELTAsciiFile::Close() {
  if (outFile_) {
    bool ok = std::fflush(outFile_) == 0 && std::ferror(outFile_) == 0;
    ok = std::fclose(outFile_) == 0 && ok;
    outFile_ = nullptr;
    if (!ok && !writeFailed_) {
      writeFailed_ = true;
      writeError_ = errno;
    }
  }
  if (tempFileName_.empty()) return;
  if (writeFailed_) {
    if (ExportLog)
      ExportLog->AddError("Unable to write the Velt ASCII file [" + targetFileName_ +
                          "]: " + (writeError_ ? platform::ErrorText(writeError_) : "write failed"));
    Discard();
    return;
  }
  if (!complete_) {
    Discard();
    return;
  }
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
