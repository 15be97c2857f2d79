// velt-check FILE...: reports, per file, whether a Velt ASCII file is
// well-formed and every reference in it resolves.  Exit status 0 when every
// file passes, 1 when a file has problems, 2 when a file cannot be read.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "velt_checker.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velt-check FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    // Files only: a folder cannot be read as one, and a device may never end.
    std::error_code ec;
    const std::filesystem::file_status kind = std::filesystem::status(argv[i], ec);
    std::ifstream in;
    if (!ec && kind.type() == std::filesystem::file_type::regular) in.open(argv[i], std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
      std::fflush(stdout);
      std::fprintf(stderr, "velt-check: %s: cannot be read%s\n", argv[i],
                   ec                                                     ? ": no such file"
                   : kind.type() == std::filesystem::file_type::directory ? ": a folder"
                   : kind.type() != std::filesystem::file_type::regular   ? ": not a regular file"
                                                                          : "");
      status = 2;
      continue;
    }
    const veltcheck::TReport report = veltcheck::CheckText(text);
    if (report.Ok()) {
      std::printf("%s: well-formed, %d records, %d references resolve\n", argv[i], report.records, report.references);
    } else {
      std::fputs(veltcheck::FormatReport(report, argv[i]).c_str(), stdout);
      if (status == 0) status = 1;
    }
  }
  return status;
}
