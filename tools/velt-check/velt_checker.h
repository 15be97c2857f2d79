// Reads a Velt ASCII file back and reports whether it is well-formed (CR LF
// line ends, closed strings, balanced records) and whether every reference
// resolves: each textStyleRef to a textStyleDef, each symbolRef and attached
// symbolName to a symbolDef, each net node to a compInst, each fieldSetRef to
// a fieldSet.  The exporter's tests run it over every file they compare.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltcheck {

struct TProblem {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string message;
};

struct TReport {
  std::vector<TProblem> problems;
  // Definitions and references seen, for a summary.
  int records = 0;
  int references = 0;
  bool Ok() const { return problems.empty(); }
};

// Checks a file's bytes.  Problems are listed in the order they were found;
// a structural fault stops the check at its place.
TReport CheckText(std::string_view text);

// "line N: message" per problem.
std::string FormatReport(const TReport& report, const std::string& fileName);

}  // namespace veltcheck
