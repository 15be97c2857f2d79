// velt-check FILE...: reports, per file, whether a Velt ASCII file is
// well-formed and every reference in it resolves.  Exit status 0 when every
// file passes, 1 when a file has problems, 2 when a file cannot be read.
#include <cstdio>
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
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "velt-check: %s: cannot be read\n", argv[i]);
      status = 2;
      continue;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
