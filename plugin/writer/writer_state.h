// What the schematic writers share while one file is written: the record
// writer, the document being exported, the design's fonts, and the lists that
// one pass fills and a later pass reads (which symbols and alternate modes a
// component got, its gate groups, the power-object registry, the field map,
// the power-port symbols), with the plain records those lists hold.
//
// The frame (sheet/sch_file.h) is such a state; every subject of the writers
// (graphic conversion, symbols, component definitions, the netlist, ...) works
// on one, so each can be exercised on a state over a string sink.
#pragma once

#include <memory>
#include <string>

#include "format/records.h"
#include "format/string_list.h"
#include "kivo/sch.h"
#include "styles/velt_font.h"

namespace morix {

// Power-port texts name instances, symbols and definitions by their first
// 255 characters.
inline constexpr std::size_t kMaxPowerText = 255;

// Display modes that can be exported: 0 normal, 1 IEEE, 2 DeMorgan.
inline constexpr int kMaxExportedMode = 2;
// "Normal", "IEEE", "DeMorgan"; "Mode[n]" for a mode above 2.
std::string ModeName(int mode);
// "_N", "_I", "_D"; "" for a mode above 2.
std::string ModeSuffix(int mode);

// Which alternate display modes of a component received symbol definitions.
struct TAltModes {
  bool HasIeee = false;
  bool HasDeMorgan = false;
};

// The shared symbol names of one gate group and whether each was written.
struct TSymbolNamesEq {
  std::string NormalName;
  bool NormalWritten = false;
  std::string IeeeName;
  bool IeeeWritten = false;
  std::string DeMorganName;
  bool DeMorganWritten = false;
};

// The gate groups of one component.  A group's string is its part-number
// list ("1,3,4"); a part belongs to a group when its decimal text equals one
// of the list's elements.  Every lookup uses the first group, in list order,
// that holds the part.
class TCompGateEq {
 public:
  TObjectList<TSymbolNamesEq> Groups{TListOrder::Insertion, TListCase::Sensitive};
  // The component's library name, which the builders set: the
  // base of the name of a part in no group.
  std::string BaseName;

  // False for a mode above 2 or a part in no group.
  bool IsSymbolWritten(int partNum, int mode) const;
  // Nothing for a mode above 2 or a part in no group.
  void MarkSymbolWritten(int partNum, int mode);
  // Empty for a mode above 2.  A part in no group gets the name it would
  // have without gate equivalence, ShortenName(BaseName + "_" + part +
  // ModeSuffix(mode), 30), never an empty one; when a group is named so
  // already, "_P" + part instead (docs/decisions.md).
  std::string GetSymbolName(int partNum, int mode) const;
  // Whether some group holds the part.
  bool HasGroup(int partNum) const { return GroupOf(partNum) != nullptr; }

 private:
  TSymbolNamesEq* GroupOf(int partNum) const;
};

// Whether `part` is one of the comma-separated elements of `partList`.
bool PartListHolds(std::string_view partList, int part);

// A power port of an exported sheet, as the netlist named it.
struct TPowerObjectData {
  TPowerObjectData(kivo::Coord x, kivo::Coord y, std::string netText, kivo::Ref<kivo::ISch_Document> sheet)
      : X(x), Y(y), NetText(std::move(netText)), Sheet(std::move(sheet)) {}
  kivo::Coord X;
  kivo::Coord Y;
  std::string NetText;  // the power object's text, not cleaned
  kivo::Ref<kivo::ISch_Document> Sheet;
};

// A sheet parameter that a field of the design stands for.
struct TFieldDef {
  TFieldDef() = default;
  TFieldDef(std::string fieldName, std::string value, bool isBuiltIn)
      : FieldName(std::move(fieldName)), Value(std::move(value)), IsBuiltIn(isBuiltIn) {}
  std::string FieldName;
  std::string Value;
  // The target tool supplies the value itself; not defined in the field set.
  bool IsBuiltIn = false;
};

// The symbol that stands for the power ports of one text.
struct TPPSymbolDef {
  std::string SymbolName;
};

struct TSchWriterState {
  explicit TSchWriterState(TRecordWriter& out) : Out(out) {}
  TSchWriterState(const TSchWriterState&) = delete;
  TSchWriterState& operator=(const TSchWriterState&) = delete;

  TRecordWriter& Out;

  // The document being exported; may be empty.
  kivo::Ref<kivo::ISch_Document> Document;
  // Names whose definitions the running definitions pass has written.
  TStringList ProcessedNames{TListOrder::Sorted, TListCase::Insensitive};
  // The fonts of the design's texts.
  TFontList Fonts;
  // The number of the next pin of the symbol being written.
  int PinNumber = 1;
  // Component library name -> its alternate modes; first entry of a name wins.
  TObjectList<TAltModes> AltModesByComponent;
  // Component library name -> its gate groups.
  TObjectList<TCompGateEq> GateEqByComponent;
  // Power-port instance name -> the power port.
  TObjectList<TPowerObjectData> PowerObjectRegistry;
  // PowerObjectRegistry by place, text and sheet, for placing the power ports
  // on the sheets; kept up to date by sheet/placed_objects.cpp.
  std::shared_ptr<struct TPowerObjectIndex> PowerObjectIndex;
  // The file names of the projects' documents, read once per project for
  // the sheet symbols (sheet/placed_objects.cpp).
  std::shared_ptr<class TProjectFileNames> ProjectFileNames;
  // Components of the library document: the total of the library passes'
  // progress.
  int ComponentCount = 0;
  // Host parameter name -> the field it stands for.
  TObjectList<TFieldDef> FieldNameMap;
  // The TrueType font of the fixed text styles.
  int DefaultFontId = 0;
  // Every symbol name a symbolDef was written for (escaped, as written).
  TStringList WrittenSymbolNames{TListOrder::Sorted, TListCase::Sensitive};
  // Power-port text -> its symbol.
  TObjectList<TPPSymbolDef> PowerPortSymbols;
};

// Log lines of the running export; nothing while no export log is set.
void LogError(const std::string& message);
void LogWarning(const std::string& message);
void LogInformation(const std::string& message);

}  // namespace morix
