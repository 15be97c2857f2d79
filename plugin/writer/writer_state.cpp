/*
 * Implements the display-mode helpers, the gate-group lookups of TCompGateEq and the export-log
 * shortcuts. A group matches a part through PartListHolds, and GroupOf returns the first group in
 * list order that holds it. The written-flag and name methods then pick one of that group's three
 * fields by mode. The log helpers do nothing while no export log is set.
 */
#include "writer/writer_state.h"

#include <charconv>

#include "format/names.h"
#include "format/numbers.h"
#include "log/export_log.h"

namespace morix {

std::string ModeName(int mode) {
  switch (mode) {
    case 0:
      return "Normal";
    case 1:
      return "IEEE";
    case 2:
      return "DeMorgan";
    default:
      return "Mode[" + FormatInt(mode) + "]";
  }
}

std::string ModeSuffix(int mode) {
  switch (mode) {
    case 0:
      return "_N";
    case 1:
      return "_I";
    case 2:
      return "_D";
    default:
      return "";
  }
}

// Splits at each comma and compares each element as text with FormatInt(part), so blanks or
// leading zeros prevent a match. Example: "1,3,4" holds 3 at its second element.
bool PartListHolds(std::string_view partList, int part) {
  const std::string wanted = FormatInt(part);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = partList.find(',', start);
    const std::string_view element =
        partList.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (element == wanted) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

TSymbolNamesEq* TCompGateEq::GroupOf(int partNum) const {
  for (std::size_t i = 0; i < Groups.Count(); ++i)
    if (PartListHolds(Groups.Strings(i), partNum)) return Groups.Objects(i);
  return nullptr;
}

bool TCompGateEq::IsSymbolWritten(int partNum, int mode) const {
  // The range check comes first because the ternary's last branch would map any other mode, such
  // as 5, onto the DeMorgan flag.
  const TSymbolNamesEq* group = mode >= 0 && mode <= kMaxExportedMode ? GroupOf(partNum) : nullptr;
  if (!group) return false;
  return mode == 0 ? group->NormalWritten : mode == 1 ? group->IeeeWritten : group->DeMorganWritten;
}

void TCompGateEq::MarkSymbolWritten(int partNum, int mode) {
  TSymbolNamesEq* group = mode >= 0 && mode <= kMaxExportedMode ? GroupOf(partNum) : nullptr;
  if (!group) return;
  (mode == 0 ? group->NormalWritten : mode == 1 ? group->IeeeWritten : group->DeMorganWritten) = true;
}

std::string TCompGateEq::GetSymbolName(int partNum, int mode) const {
  if (mode < 0 || mode > kMaxExportedMode) return {};
  const TSymbolNamesEq* group = GroupOf(partNum);
  if (group) return mode == 0 ? group->NormalName : mode == 1 ? group->IeeeName : group->DeMorganName;
  // Groups are numbered in the order they were made, not by part: group 2
  // may hold part 3 while part 2 is in none.  The part then takes "_P" and
  // its number, and should a long name's cut make that a group's name too,
  // a running number after it.
  const auto takenByGroup = [&](const std::string& name) {
    for (std::size_t i = 0; i < Groups.Count(); ++i) {
      const TSymbolNamesEq& g = *Groups.Objects(i);
      if (g.NormalName == name || g.IeeeName == name || g.DeMorganName == name) return true;
    }
    return false;
  };
  const std::string part = FormatInt(partNum);
  std::string name = ShortenName(BaseName + "_" + part + ModeSuffix(mode), 30);
  // At most 3 × Groups.Count() + 1 candidates are tried, one more than the groups hold names, and
  // the last is returned even if taken. With one group and part 3 they are "_P3", "_P3_2", "_P3_3"
  // and "_P3_4", each with the mode suffix.
  for (int k = 1; takenByGroup(name) && k <= 3 * static_cast<int>(Groups.Count()) + 1; ++k)
    name = ShortenName(BaseName + "_P" + part + (k == 1 ? "" : "_" + FormatInt(k)) + ModeSuffix(mode), 30);
  return name;
}

void LogError(const std::string& message) {
  if (ExportLog) ExportLog->AddError(message);
}

void LogWarning(const std::string& message) {
  if (ExportLog) ExportLog->AddWarning(message);
}

void LogInformation(const std::string& message) {
  if (ExportLog) ExportLog->AddInformation(message);
}

}  // namespace morix
