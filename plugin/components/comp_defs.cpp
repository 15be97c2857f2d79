/*
 * Writes a component's compDef block to the writer's output. The block holds a header with the
 * definition's name, type, pin count, part count and alternate modes, then its compPin lines, the
 * attachedSymbol lines of its parts and modes, and its footprint block. Pin data come from
 * component_records: library pins are gathered into a per-part list, checked for consistent swap
 * groups and numbered before they are written. Per-component records held in the writer (alternate
 * modes, gate groups, power port symbols) decide the type, the alternate flags and the symbol
 * names.
 */
#include "components/comp_defs.h"

#include <algorithm>
#include <cstdint>

#include "components/pad_map.h"
#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/component_counts.h"
#include "host/host_text.h"
#include "host/sch_server.h"
#include "platform/ascii.h"

namespace morix {

namespace {

// The alternate modes that got symbols; without a record, those the
// component has.
void AlternateFlags(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component, bool& ieee,
                    bool& deMorgan) {
  // A record in the writer wins over the component's own display-mode count.
  if (const TAltModes* alt = w.AltModesByComponent.Find(name)) {
    ieee = alt->HasIeee;
    deMorgan = alt->HasDeMorgan;
    return;
  }
  // A mode count of 2 gives IEEE only, 3 or more gives both, and 1 or 0 gives neither.
  const int modes = DisplayModeCountOf(component);
  ieee = modes >= 2;
  deMorgan = modes >= 3;
}

// Names the pin-type codes that PinTypeOfElectricalType produces; e.g. electrical type 5 (hi-Z)
// becomes code 9, written as ThreeState, and an unknown code gives an empty keyword.
const char* PinTypeKeyword(int pinType) {
  switch (pinType) {
    case 1:
      return "Passive";
    case 2:
      return "Input";
    case 3:
      return "Output";
    case 4:
      return "Bidirectional";
    case 5:
      return "OpenH";
    case 6:
      return "OpenL";
    case 9:
      return "ThreeState";
    case 10:
      return "Power";
    default:
      return "";
  }
}

}  // namespace

void WriteCompDef(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component) {
  bool ieee = false;
  bool deMorgan = false;
  AlternateFlags(w, name, component, ieee, deMorgan);
  // Quotes are escaped, blanks become underscores, the name is cut to 30 characters and then
  // uppercased, so a library name "my part" becomes "MY_PART" and the change is logged.
  std::string defName = ShortenName(BlanksToUnderscores(EscapeQuoted(name)), 30);
  std::transform(defName.begin(), defName.end(), defName.begin(), AsciiUpper);
  if (defName != name) LogWarning("Component [" + name + "] changed to [" + defName + "]");

  // These are the handles of every pin in every part and mode, so numPins counts each pin object
  // the walk returns.
  const THandleList handles = CollectLibraryPins(component);
  const std::size_t numPins = handles.size();
  std::string compType = "Normal";
  // A connection component with one pin is a sheet connector and one with several is a power
  // symbol, while one with no pins stays Normal; a name listed among the power port symbols is
  // Power whatever its kind.
  if (component.GetComponentKind() == 2) {
    if (numPins == 1)
      compType = "SheetConnector";
    else if (numPins > 1)
      compType = "Power";
  }
  if (w.PowerPortSymbols.Contains(defName)) compType = "Power";

  const int partCount = PartCountOf(component);
  // The cut turned escaping backslashes into '_': a double quote it left bare
  // is escaped again, as the netlist's compRef that names this definition.
  const std::string quotedName = Quoted(defName, TQuoting::Verbatim);
  std::string header;
  header += "  (compDef " + quotedName + "\r\n";
  header += "    (originalName " + quotedName + ")\r\n";
  header += "    (compHeader\r\n";
  header += "      (sourceLibrary \"\")\r\n";
  header += "      (compType " + compType + ")\r\n";
  header += "      (numPins " + FormatInt(static_cast<std::int64_t>(numPins)) + ")\r\n";
  header += "      (numParts " + FormatInt(partCount) + ")\r\n";
  // More than one part makes the definition heterogeneous.
  header += std::string("      (composition ") + (partCount > 1 ? "Heterogeneous" : "Homogeneous") + ")\r\n";
  header += std::string("      (alts (ieeeAlt ") + BoolText(ieee) + ") (deMorganAlt " + BoolText(deMorgan) + ") )\r\n";
  header += "      (refDesPrefix \"U\")\r\n";
  header += "    )\r\n";
  w.Out.Put(header);

  // Entry 0 holds the pins common to all parts, and pins of parts beyond the part count are left
  // out.
  TPartList partList = MakePartList(PartCountOf(component));
  CollectComponentPins(partList, component, /*reportStrayPins=*/true);
  // When swap groups are inconsistent, no compPin lines are written, though the header already
  // gave numPins.
  if (CheckSwapData(partList)) {
    AssignPinNumbers(partList);
    // Common pins in entry 0 come first, then each part's pins in symbol-pin order.
    for (const auto& part : partList)
      for (const auto& pin : part->Pins) WriteCompPin(w, *pin);
  }
  WriteAttachedSymbols(w, name, component);
  WriteAttachedPattern(w, component, handles);
  w.Out.PutLine("  )");
}

void WriteCompPin(TSchWriterState& w, const TVELTCompPin& pin) {
  std::string line = "    (compPin " + Quoted(pin.Designator, TQuoting::Verbatim);
  // The name is left out when empty; otherwise it is filtered and its overbar marks are converted
  // before quoting.
  if (!pin.PinName.empty())
    line += " (pinName " + Quoted(ConvertOverbar(FilterName(pin.PinName)), TQuoting::Verbatim) + ")";
  line += " (partNum " + FormatInt(pin.PartNum) + ") (symPinNum " + FormatInt(pin.SymPinNum) + ") (gateEq " +
          FormatInt(pin.GateEq) + ") (pinEq " + FormatInt(pin.PinEq) + ") (pinType " + PinTypeKeyword(pin.PinType) +
          ") )";
  w.Out.PutLine(line);
}

void WriteAttachedSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component) {
  const TCompGateEq* gateEq = w.GateEqByComponent.Find(name);
  bool ieee = false;
  bool deMorgan = false;
  AlternateFlags(w, name, component, ieee, deMorgan);
  const int partCount = PartCountOf(component);
  for (int part = 1; part <= partCount; ++part) {
    // Mode 0 is always visited, even when the component reports no modes, and alternates are
    // visited only up to the mode count.
    const int modeCount = DisplayModeCountOf(component);
    for (int mode = 0; mode == 0 || mode < modeCount; ++mode) {
      // Modes past kMaxExportedMode, and alternates whose flags say no symbol exists, get no line.
      if (mode > kMaxExportedMode || (mode == 1 && !ieee) || (mode == 2 && !deMorgan)) continue;
      // A gate-group record supplies the shared symbol name; otherwise the name is the library
      // name, "_", the part number and the mode suffix, cut to 30 characters.
      const std::string symbolName =
          BlanksToUnderscores(gateEq ? gateEq->GetSymbolName(part, mode)
                                     : ShortenName(name + "_" + FormatInt(part) + ModeSuffix(mode), 30));
      w.Out.WriteAttachedSymbol(part, mode, symbolName);
    }
  }
}

}  // namespace morix
