/*
 * Writes placed components, power ports and sheet symbols as symbol, line and text records. It
 * also keeps two lazily built caches on the writer state: a power-object index over
 * PowerObjectRegistry, and the file names of each project. A component record is built in one
 * string: a header with symbol, designator, part, mode, place, rotation and mirroring, then one
 * attr line per shown text, and the whole is handed to the sink at once. Power ports look up their
 * registry entry by place and text, defaulting to ground. Sheet symbols become four lines plus
 * their name and file-name texts.
 */
#include "sheet/placed_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "platform/ascii.h"
#include "platform/platform.h"
#include "sheet/graphic_converters.h"

namespace morix {

// The power-object registry by place and text, and by place, text and sheet:
// the first registry position of each key.  The registry only grows (or is
// cleared as a whole), so the index takes in the entries added since the last
// lookup.
struct TPowerObjectIndex {
  // Registry positions below this are already in both maps.
  std::size_t Indexed = 0;
  // Keys come from PlaceKey; values are registry positions.
  std::unordered_map<std::string, std::size_t> ByPlace;
  std::unordered_map<std::string, std::size_t> ByPlaceOnSheet;
};

namespace {

// ---- Keys and small conversions ------------------------------------------------

std::string PlaceKey(kivo::Coord x, kivo::Coord y, const std::string& text) {
  // Raw bytes of x and y form a fixed-width prefix before the text, so two different (x, y, text)
  // triples never share a key; the key may hold zero bytes and is meaningful only inside this
  // process.
  std::string key(2 * sizeof(kivo::Coord), '\0');
  std::memcpy(key.data(), &x, sizeof x);
  std::memcpy(key.data() + sizeof x, &y, sizeof y);
  key += text;
  return key;
}

// Keyed by the document object's address, so only the same document object matches; a null sheet
// forms its own prefix.
std::string PlaceOnSheetKey(const std::string& placeKey, const kivo::ISch_Document* sheet) {
  std::string key(sizeof sheet, '\0');
  std::memcpy(key.data(), &sheet, sizeof sheet);
  key += placeKey;
  return key;
}

TPowerObjectIndex& PowerObjectIndexOf(TSchWriterState& w) {
  const TObjectList<TPowerObjectData>& registry = w.PowerObjectRegistry;
  // Rebuilt from scratch when absent or when the registry now holds fewer entries than were
  // indexed, as after a clear.
  if (!w.PowerObjectIndex || w.PowerObjectIndex->Indexed > registry.Count())
    w.PowerObjectIndex = std::make_shared<TPowerObjectIndex>();
  TPowerObjectIndex& index = *w.PowerObjectIndex;
  for (; index.Indexed < registry.Count(); ++index.Indexed) {
    const TPowerObjectData& data = *registry.Objects(index.Indexed);
    const std::string place = PlaceKey(data.X, data.Y, data.NetText);
    // try_emplace keeps the first position: entries 2 and 5 with the same key leave 2.
    index.ByPlace.try_emplace(place, index.Indexed);
    index.ByPlaceOnSheet.try_emplace(PlaceOnSheetKey(place, data.Sheet.get()), index.Indexed);
  }
  return index;
}

// The first registry entry at this place with this text, on `sheet` when one
// is given; -1 when none.
std::ptrdiff_t FindPowerObject(TSchWriterState& w, kivo::TLocation location, const std::string& text,
                               const kivo::ISch_Document* sheet) {
  const TPowerObjectIndex& index = PowerObjectIndexOf(w);
  const std::string place = PlaceKey(location.X, location.Y, text);
  // A null sheet searches by place and text alone.
  const auto& map = sheet ? index.ByPlaceOnSheet : index.ByPlace;
  auto it = map.find(sheet ? PlaceOnSheetKey(place, sheet) : place);
  return it == map.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

// Quarter turns to degrees; anything but 1..3 is unrotated.
double Rotation(int orientation) {
  switch (orientation) {
    case 1:
      return 90.0;
    case 2:
      return 180.0;
    case 3:
      return 270.0;
    default:
      return 0.0;
  }
}

// The component's parameter objects (its kind-25 children), in iterator
// order.
std::vector<kivo::Ref<kivo::ISch_BasicContainer>> ComponentParameters(kivo::ISch_Component& component) {
  std::vector<kivo::Ref<kivo::ISch_BasicContainer>> parameters;
  ForEachObject(component, Kinds({kivo::eParameter}),
                [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) { parameters.push_back(object); });
  return parameters;
}

// One attribute line of a placed component: `name` and `value` already
// escaped; the text object gives place, rotation, mirroring, visibility and
// justification.
void AppendAttr(std::string& out, const std::string& name, const std::string& value, kivo::ISch_Parameter& text,
                kivo::TLocation component, const TRecordWriter& records) {
  // The offset is taken from the component's location; at (150, 200) for a component at (100,
  // 100), the point written is (50, 100). The point, rotation and justify clauses appear only when
  // they differ from the default. isVisible is written only for shown texts, and the style is
  // always kPartStyle.
  out += "      (attr ";
  out += Quoted(name, TQuoting::PreEscaped);
  out += ' ';
  out += Quoted(value, TQuoting::PreEscaped);
  out += ' ';
  const kivo::TLocation location = text.GetLocation();
  const kivo::Coord dx = CoordDifference(location.X, component.X);
  const kivo::Coord dy = CoordDifference(location.Y, component.Y);
  if (dx != 0 || dy != 0) {
    out += records.Point(dx, dy);
    out += ' ';
  }
  const double rotation = Rotation(text.GetOrientation());
  if (rotation != 0.0) {
    out += "(rotation ";
    out += FormatFixed1(rotation);
    out += ") ";
  }
  if (text.GetIsMirrored()) out += "(isFlipped true) ";
  if (!text.GetIsHidden()) out += "(isVisible true) ";
  const int justify = HostJustifyToIndex(text.GetJustification());
  if (NormalizeJustify(justify) != kLowerLeft) {
    out += "(justify ";
    out += JustifyKeyword(justify);
    out += ") ";
  }
  out += "(textStyleRef \"";
  out += kPartStyle;
  out += "\") (constraintUnits string) )\r\n";
}

bool ContainsSemicolon(const std::string& text) { return text.find(';') != std::string::npos; }

}  // namespace

// A project's document names are gathered only on its first query and cached by its address. They
// are stored as ASCII upper-case bare file names, so "sub.x" matches "SUB.X"; documents added
// later are not seen.
bool TProjectFileNames::Has(kivo::IProject& project, const std::string& fileName) {
  auto [at, added] = names_.try_emplace(&project);
  if (added) {
    const int count = project.GetDocumentCount();
    for (int i = 0; i < count; ++i) {
      kivo::Ref<kivo::IDocument> document = project.GetDocument(i);
      if (document) at->second.insert(AsciiUpperCase(platform::ExtractFileName(FromHost(document->GetFileName()))));
    }
  }
  return at->second.count(AsciiUpperCase(fileName)) != 0;
}

// ---- Placed components -----------------------------------------------------------

void ConvertComponent(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Component> component = kivo::Query<kivo::ISch_Component>(object);
  if (!component) return;
  const int part = component->GetCurrentPartId();
  const int shownMode = component->GetDisplayMode();
  const std::string libraryName = FromHost(component->GetLibraryName());
  kivo::Ref<kivo::ISch_Parameter> designator = component->GetDesignatorObject();
  const std::string refDes = designator ? FromHost(designator->GetText()) : std::string();

  // Symbols exist for the normal and the two alternate modes only; an
  // instance shown in another mode is placed as its normal symbol.
  int mode = shownMode;
  // E.g. a display mode of 5, or of -1, is written as mode 0, with a warning.
  if (mode < 0 || mode > kMaxExportedMode) {
    mode = 0;
    LogWarning("Component [" + refDes + "] shown in display mode [" + FormatInt(shownMode) +
               "] exported in display mode [" + ModeName(0) + "]");
  }

  std::string symbol;
  // An exact library-name match in the gate-equivalence table gives the symbol name; otherwise the
  // name is built from library, part and mode suffix and shortened to 30 characters.
  if (const TCompGateEq* gateEq = w.GateEqByComponent.FindExact(libraryName))
    symbol = gateEq->GetSymbolName(part, mode);
  else
    symbol = ShortenName(libraryName + "_" + FormatInt(part) + ModeSuffix(mode), 30);
  ReplaceAll(symbol, " ", "_");
  const std::string altType = ModeName(mode);

  const kivo::TLocation location = component->GetLocation();
  std::string record = w.Out.Indentation();
  record += "    (symbol (symbolRef ";
  // The symbol name is escaped here, while the designator goes verbatim in this header but escaped
  // in its attr line.
  record += Quoted(EscapeQuoted(symbol), TQuoting::PreEscaped);
  record += ") (refDesRef ";
  record += Quoted(refDes, TQuoting::Verbatim);
  record += ") (partNum ";
  record += FormatInt(part);
  record += ')';
  // The default mode writes no altType clause.
  if (altType != "Normal") {
    record += " (altType ";
    record += altType;
    record += ')';
  }
  record += ' ';
  record += w.Out.Point(location.X, location.Y);
  // The clause follows the orientation, not the angle: an orientation
  // outside the four quarter turns still writes one, of 0.0.
  const int orientation = component->GetOrientation();
  if (orientation != 0) {
    record += " (rotation ";
    record += FormatFixed1(Rotation(orientation));
    record += ')';
  }
  if (component->GetIsMirrored()) record += " (isFlipped True)";
  record += "\r\n";

  // RefDes comes first, then parameters in iterator order; a parameter with an empty value or "*"
  // is skipped.
  if (designator) AppendAttr(record, "RefDes", EscapeQuoted(refDes), *designator, location, w.Out);
  for (const auto& handle : ComponentParameters(*component)) {
    kivo::Ref<kivo::ISch_Parameter> parameter = kivo::Query<kivo::ISch_Parameter>(handle);
    if (!parameter) continue;
    const std::string value = FromHost(parameter->GetText());
    if (value.empty() || value == "*") continue;
    AppendAttr(record, AttributeName(FromHost(parameter->GetName())), EscapeQuoted(value), *parameter, location, w.Out);
  }
  // Closes the symbol record; the sink receives header and attributes in one Put.
  record += "    )\r\n";
  w.Out.Put(record);
}

// ---- Power ports -----------------------------------------------------------------

void ConvertPowerObject(TSchWriterState& w, kivo::ISch_BasicContainer* object, kivo::ISch_Document* sheet) {
  kivo::Ref<kivo::ISch_PowerObject> power = kivo::Query<kivo::ISch_PowerObject>(object);
  if (!power) return;
  const kivo::TLocation location = power->GetLocation();
  const std::string text = FromHost(power->GetText());

  // A power port the netlist did not name (one inside a symbol, say) stands
  // for ground.
  std::string refDes = "GND";
  std::string symbolRef = "GND_1_N";
  // When found, the designator is the registry's string and the symbol name its net text, cut to
  // kMaxPowerText, plus "_1_N"; e.g. "VCC" gives "VCC_1_N".
  const std::ptrdiff_t entry = FindPowerObject(w, location, text, sheet);
  if (entry >= 0) {
    refDes = w.PowerObjectRegistry.Strings(static_cast<std::size_t>(entry));
    // Named as the power-port definitions name the symbol of this text.
    symbolRef =
        w.PowerObjectRegistry.Objects(static_cast<std::size_t>(entry))->NetText.substr(0, kMaxPowerText) + "_1_N";
  }

  std::string line = w.Out.Indentation();
  line += "    (symbol (symbolRef ";
  line += Quoted(symbolRef, TQuoting::Verbatim);
  line += ") (refDesRef ";
  line += Quoted(refDes, TQuoting::Verbatim);
  line += ") (partNum 1) ";
  line += w.Out.Point(location.X, location.Y);
  // Unlike components, the rotation clause is always written, 0.0 included.
  line += " (rotation ";
  line += FormatFixed1(Rotation(power->GetOrientation()));
  line += ") )\r\n";
  w.Out.Put(line);

  LogWarning("Exporting powerport at " + PositionText(location.X, location.Y) + " as component with designator [" +
             refDes + "]");
}

// ---- Sheet symbols ---------------------------------------------------------------

void ConvertSheetSymbol(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_SheetSymbol> symbol = kivo::Query<kivo::ISch_SheetSymbol>(object);
  if (!symbol) return;
  const kivo::TLocation location = symbol->GetLocation();
  const kivo::Coord x1 = location.X;
  const kivo::Coord y1 = location.Y;
  // The box extends right and down from its location.
  const kivo::Coord x2 = CoordSum(x1, symbol->GetXSize());
  // The y size is subtracted, so the bottom edge lies below the location.
  const kivo::Coord y2 = CoordDifference(y1, symbol->GetYSize());
  const kivo::Coord width = MilToInternal(10);
  w.Out.WriteLine(x1, y1, x1, y2, width, 0);
  w.Out.WriteLine(x1, y1, x2, y1, width, 0);
  w.Out.WriteLine(x1, y2, x2, y2, width, 0);
  w.Out.WriteLine(x2, y2, x2, y1, width, 0);

  // Each text keeps its own position, orientation, justification and font.
  const auto writeText = [&](kivo::ISch_Label& label, const std::string& text) {
    const kivo::TLocation at = label.GetLocation();
    w.Out.WriteText(at.X, at.Y, text, Rotation(label.GetOrientation()), HostJustifyToIndex(label.GetJustification()),
                    w.Fonts.StyleNameOf(label.GetFontId()));
  };
  // A sheet symbol without one of its texts gets no record and no warning
  // for it.
  std::string sheetName;
  kivo::Ref<kivo::ISch_Label> nameObject = symbol->GetSheetNameObject();
  if (nameObject) {
    sheetName = FromHost(nameObject->GetText());
    writeText(*nameObject, sheetName);
  }
  std::string fileName;
  kivo::Ref<kivo::ISch_Label> fileObject = symbol->GetSheetFileNameObject();
  if (fileObject) {
    kivo::Ref<kivo::IProject> project = ProjectOfObject(symbol.get());
    // Created on first need and kept on the state, so later sheet symbols reuse the cached project
    // names.
    if (!w.ProjectFileNames) w.ProjectFileNames = std::make_shared<TProjectFileNames>();
    fileName = ResolveSheetFileName(FromHost(fileObject->GetText()), project.get(), *w.ProjectFileNames);
    writeText(*fileObject, fileName);
  }

  LogWarning("SheetSymbol " + PositionText(x1, y1) + "-" + PositionText(x2, y2) + " exported as lines");
  if (nameObject) LogWarning("SheetSymbol name [" + sheetName + "] exported as Text");
  if (fileObject) LogWarning("SheetSymbol filename [" + fileName + "] exported as Text");
}

// Empty when there is no workspace or object, when the owner document has no file name, or when
// the workspace does not know that path.
kivo::Ref<kivo::IProject> ProjectOfObject(kivo::ISch_BasicContainer* object) {
  kivo::IWorkspace* workspace = Workspace();
  if (!workspace || !object) return {};
  kivo::Ref<kivo::ISch_Document> owner = object->GetOwnerDocument();
  const kivo::HostText path = owner ? owner->GetDocumentFileName() : kivo::HostText();
  if (path.empty()) return {};
  kivo::Ref<kivo::IDocument> document = workspace->DocumentByPath(path);
  return document ? document->GetOwnerProject() : nullptr;
}

// A semicolon list or a missing project is returned as is. A name the project holds wins;
// otherwise the SCH rename is used only if the project holds it. E.g. with "p.txt" absent and
// "p_txt" plus the default extension present, the latter is returned.
std::string ResolveSheetFileName(const std::string& name, kivo::IProject* project, TProjectFileNames& files) {
  if (ContainsSemicolon(name) || !project) return name;
  if (files.Has(*project, name)) return name;
  const std::string renamed = SheetFileNameForKind(name, "SCH");
  return files.Has(*project, renamed) ? renamed : name;
}

std::string SheetFileNameForKind(const std::string& fileName, const std::string& kind) {
  if (ContainsSemicolon(fileName)) return fileName;
  kivo::IClient* client = Client();
  if (!client) return fileName;
  const std::string fileKind = FromHost(client->GetDocumentKindOfFile(ToHost(fileName)));
  // A file the host reports as already of this kind keeps its name; any other kind goes on to the
  // extension check.
  if (!EqualsIgnoringAsciiCase(fileKind, "PCBLIB") && !EqualsIgnoringAsciiCase(fileKind, "SCHLIB") &&
      EqualsIgnoringAsciiCase(fileKind, kind))
    return fileName;

  // The host may give the default extension with or without its dot; it is
  // compared and appended without it, so the name gets exactly one dot.
  std::string defaultExt = FromHost(client->GetDefaultExtensionOfKind(ToHost(kind)));
  if (!defaultExt.empty() && defaultExt.front() == '.') defaultExt.erase(0, 1);
  const std::string ext = platform::ExtractFileExt(fileName);
  const std::string bareExt = ext.empty() ? ext : ext.substr(1);
  if (EqualsIgnoringAsciiCase(bareExt, defaultExt)) return fileName;

  const std::string folder = platform::ExtractFilePath(fileName);
  const std::string name = platform::ExtractFileName(fileName);
  std::string base = name.substr(0, name.size() - ext.size());
  // For SCH the old extension stays inside the base, so "sub.txt" becomes "sub_txt" plus the
  // default extension; other kinds just swap it.
  if (EqualsIgnoringAsciiCase(kind, "SCH") && !ext.empty()) base += "_" + bareExt;
  return folder + base + "." + defaultExt;
}

}  // namespace morix
