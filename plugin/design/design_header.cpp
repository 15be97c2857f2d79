/*
 * Writes the blocks of the design section that surround its sheets: the design header, each
 * sheet's title sheet with its template drawings, the print settings and the program state.
 * MeasureDesign feeds both the header and the program state with the largest sheet size and the
 * coarsest grid. On its first successful run it also fills w.FieldNameMap from the first exported
 * sheet's parameters, and WriteFieldDefs turns that map into the header's field set.
 * d.FieldDefsCollected is the shared flag that keeps the map from being filled twice. Every block
 * is built as CRLF-terminated text and handed to w.Out in one Put, except the title sheet, whose
 * template graphics are streamed between its opening and closing lines.
 */
#include "design/design_header.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "sheet/graphic_converters.h"

namespace morix {

namespace {

// Floor for the workspace width and height, so a design of small sheets still gets a 1000 by 1000
// mil workspace.
constexpr double kSmallestWorkspaceMils = 1000;
// A workspace at or above this size in either direction only logs a warning; the measured size is
// still written.
constexpr double kWorkspaceLimitMils = 60000;
// Grid used when no sheet set one, for example when there are no exported sheets.
constexpr double kGridWithoutSheetsMils = 100;
// One size serves reference and info points, both on screen and in print.
constexpr double kPointSizeMils = 100;
constexpr double kJunctionSizeMils = 20;

// Name shared by the header's field set, the zones' text style and the program state's current
// text style.
constexpr const char* kDefaultSet = "(Default)";

struct TFieldNamePair {
  std::string_view HostName;
  std::string_view FieldName;
};

// Host parameter names with a different field name; MapFieldName passes any other name through
// unchanged. The full-path entry is never reached from CollectFieldDefs, which drops that
// parameter first.
constexpr TFieldNamePair kFieldNames[] = {
    {"CurrentTime", "Current Time"},       {"CurrentDate", "Current Date"},
    {"DocumentName", "Filename"},          {"ModifiedDate", "Modified Date"},
    {"DocumentNumber", "Drawing Number"},  {"SheetNumber", "Sheet Number"},
    {"SheetTotal", "Number Of Sheets"},    {"ApprovedBy", "Approved By"},
    {"CheckedBy", "Checked By"},           {"CompanyName", "Company Name"},
    {"DrawnBy", "Drawn By"},               {"DocumentFullPathAndName", "Filename"},
};

// Parameters of these names are recorded but flagged built-in, so WriteFieldDefs writes no line
// for them.
constexpr std::string_view kBuiltInNames[] = {"CurrentTime",  "CurrentDate", "DocumentName",
                                              "ModifiedDate", "SheetNumber", "SheetTotal"};

// The field set of a design whose first sheet has no parameters.
constexpr std::string_view kDefaultFieldNames[] = {"Date",       "Time",     "Author",  "Approved By",
                                                   "Checked By", "Drawn By", "Engineer"};

// The full path is no field of the design; the file name stands for it.
constexpr std::string_view kFullPathParameter = "DocumentFullPathAndName";

}  // namespace

TDesignMeasure MeasureDesign(TSchWriterState& w, TDesignState& d) {
  TDesignMeasure m;
  m.Width = MilToInternal(kSmallestWorkspaceMils);
  m.Height = MilToInternal(kSmallestWorkspaceMils);
  // -1 lies below any real grid, so the first sheet's grid replaces it, and a value still negative
  // after the loop means no sheet was measured.
  m.Grid = -1;
  // The field definitions are taken once per export: a later run (the
  // program state) measures again but leaves the field map as it is.
  bool needFields = !d.FieldDefsCollected;
  // Fetched at most once per call, and only when a sheet uses a standard style.
  kivo::Ref<kivo::ISch_Preferences> preferences;
  for (const kivo::Ref<kivo::ISch_Document>& sheet : d.ExportedSheets) {
    if (sheet->GetUseCustomSheet()) {
      m.Width = std::max(m.Width, sheet->GetCustomX());
      m.Height = std::max(m.Height, sheet->GetCustomY());
    } else {
      const int style = sheet->GetSheetStyle();
      if (!preferences) {
        kivo::Ref<kivo::ISch_Server> server = SchServer();
        if (server) preferences = server->GetPreferences();
      }
      // Sheets come from the schematic server, so its preferences are there;
      // without them a standard sheet adds no size.
      kivo::Coord width = preferences ? preferences->GetSheetStyleWidth(style) : 0;
      kivo::Coord height = preferences ? preferences->GetSheetStyleHeight(style) : 0;
      // A nonzero orientation swaps the style's width and height before they are compared with the
      // running maximum.
      if (sheet->GetSheetOrientation() != 0) std::swap(width, height);
      m.Width = std::max(m.Width, width);
      m.Height = std::max(m.Height, height);
    }
    const kivo::Coord grid = sheet->GetGridSize();
    if (grid > m.Grid) m.Grid = grid;
    // CollectFieldDefs returns false once it has run on a sheet, so only the first non-null
    // exported sheet fills the map; a null sheet returns true and the next one is tried.
    if (needFields) {
      needFields = CollectFieldDefs(w, sheet.get());
      if (!needFields) d.FieldDefsCollected = true;
    }
  }
  // Example: with no exported sheets the result is a 1000 by 1000 mil workspace and a 100 mil
  // grid.
  if (m.Grid < 0) m.Grid = MilToInternal(kGridWithoutSheetsMils);
  return m;
}

bool CollectFieldDefs(TSchWriterState& w, kivo::ISch_Document* sheet) {
  if (!sheet) return true;
  ForEachObject(*sheet, kivo::KindBit(kivo::eParameter), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    kivo::Ref<kivo::ISch_Parameter> parameter = Required<kivo::ISch_Parameter>(object);
    std::string name = FromHost(parameter->GetName());
    std::string value = FromHost(parameter->GetText());
    // The file name already comes from DocumentName, so the full path adds no entry.
    if (name == kFullPathParameter) return;
    // A value of "*" is written as an empty field value.
    if (value == "*") value.clear();
    auto def = std::make_unique<TFieldDef>(MapFieldName(name), std::move(value), IsBuiltInFieldName(name));
    // The map is keyed by the host name; the entry carries the mapped field name.
    w.FieldNameMap.Add(std::move(name), std::move(def));
  });
  return false;
}

std::string MapFieldName(const std::string& name) {
  for (const TFieldNamePair& pair : kFieldNames)
    if (name == pair.HostName) return std::string(pair.FieldName);
  return name;
}

bool IsBuiltInFieldName(const std::string& name) {
  return std::find(std::begin(kBuiltInNames), std::end(kBuiltInNames), name) != std::end(kBuiltInNames);
}

void WriteFieldDefs(const TSchWriterState& w, std::string& text) {
  // An empty map means no sheet parameters were found. Note that a map holding only built-in names
  // is not empty, so it writes no field lines at all.
  if (w.FieldNameMap.Empty()) {
    for (std::string_view name : kDefaultFieldNames) {
      text += "        (fieldDef ";
      text += Quoted(name, TQuoting::Verbatim);
      text += " \"\")\r\n";
    }
    return;
  }
  for (std::size_t i = 0; i < w.FieldNameMap.Count(); ++i) {
    const TFieldDef* def = w.FieldNameMap.Objects(i);
    if (!def || def->IsBuiltIn) continue;
    text += "        (fieldDef ";
    text += Quoted(def->FieldName, TQuoting::Verbatim);
    text += ' ';
    // The name is written as it stands, while the value is escaped because it is arbitrary
    // parameter text.
    text += Quoted(def->Value, TQuoting::Escaped);
    text += ")\r\n";
  }
}

void WriteDesignHeader(TSchWriterState& w, TDesignState& d) {
  const TDesignMeasure m = MeasureDesign(w, d);
  const kivo::Coord limit = MilToInternal(kWorkspaceLimitMils);
  // Either dimension reaching the limit triggers the warning.
  if (m.Width >= limit || m.Height >= limit)
    LogWarning("Workspace size [" + w.Out.Coord(m.Width) + " : " + w.Out.Coord(m.Height) +
               "] exceeds maximum limit which is [" + w.Out.Coord(limit) + " : " + w.Out.Coord(limit) +
               "] units. Some objects may fall outside workspace");

  const std::string pointSize = w.Out.Coord(MilToInternal(kPointSizeMils));
  const std::string junctionSize = w.Out.Coord(MilToInternal(kJunctionSizeMils));
  std::string text = "  (schDesignHeader\r\n";
  text += "    (workspaceSize " + w.Out.Coord(m.Width) + ' ' + w.Out.Coord(m.Height) + ")\r\n";
  text += "    (gridDfns\r\n";
  // The grid is written as quoted text carrying its unit in the file's units, unlike the bare
  // coordinates around it.
  text += "      (grid " + Quoted(FormatCoordUnit(m.Grid, w.Out.FileUnits()), TQuoting::Verbatim) + ")\r\n";
  text += "    )\r\n";
  text += "    (designInfo\r\n";
  text += "      (fieldSet " + Quoted(kDefaultSet, TQuoting::Verbatim) + "\r\n";
  WriteFieldDefs(w, text);
  text += "      )\r\n";
  text += "    )\r\n";
  text += "    (refPointSize " + pointSize + ")\r\n";
  text += "    (infoPointSize " + pointSize + ")\r\n";
  text += "    (junctionSize " + junctionSize + ")\r\n";
  text += "    (refPointSizePrint " + pointSize + ")\r\n";
  text += "    (infoPointSizePrint " + pointSize + ")\r\n";
  text += "    (junctionSizePrint " + junctionSize + ")\r\n";
  text += "  )\r\n";
  text += "\r\n";
  w.Out.Put(text);
}

kivo::Coord SheetWidth(kivo::ISch_Document& sheet) {
  return sheet.GetUseCustomSheet() ? sheet.GetCustomX() : sheet.GetSheetSizeX();
}

kivo::Coord SheetHeight(kivo::ISch_Document& sheet) {
  return sheet.GetUseCustomSheet() ? sheet.GetCustomY() : sheet.GetSheetSizeY();
}

int HorizontalZones(kivo::ISch_Document& sheet) {
  return sheet.GetUseCustomSheet() ? sheet.GetCustomXZones() : sheet.GetSheetZonesX();
}

int VerticalZones(kivo::ISch_Document& sheet) {
  return sheet.GetUseCustomSheet() ? sheet.GetCustomYZones() : sheet.GetSheetZonesY();
}

void WriteTitleSheet(TSchWriterState& w, kivo::ISch_Document& sheet) {
  // Only schematic sheets get a title sheet; a library document writes nothing.
  if (sheet.GetObjectKind() != kivo::eSheet) return;
  const std::string title = FromHost(sheet.GetTitleName());
  const bool border = sheet.GetBorderVisible();
  const bool zones = sheet.GetZonesVisible();
  const kivo::Coord width = SheetWidth(sheet);
  const kivo::Coord height = SheetHeight(sheet);
  const int horizontalZones = HorizontalZones(sheet);
  const int verticalZones = VerticalZones(sheet);

  std::string text = "    (titleSheet " + Quoted(title, TQuoting::Verbatim) + "\r\n";
  text += "      1.0000\r\n";
  text += "      (isVisible True)\r\n";
  text += "      (offset 0.0 0.0)\r\n";
  text += "      (border\r\n";
  text += std::string("        (isVisible ") + BoolText(border) + ")\r\n";
  text += "        (height " + w.Out.Coord(height) + ")\r\n";
  text += "        (width " + w.Out.Coord(width) + ")\r\n";
  // The border is always placed at the origin.
  text += "        (offset " + w.Out.Coord(0) + ' ' + w.Out.Coord(0) + ")\r\n";
  text += "      )\r\n";
  text += "      (zones\r\n";
  text += std::string("        (isVisible ") + BoolText(zones) + ")\r\n";
  text += "        (textStyleRef " + Quoted(kDefaultSet, TQuoting::Verbatim) + ")\r\n";
  // Horizontal zones are labelled with letters and vertical zones with numbers, both ascending.
  text += "        (horizontalZones " + FormatInt(horizontalZones) + "\r\n";
  text += "          (numDirection ascending)\r\n";
  text += "          (numType Alphabetic)\r\n";
  text += "        )\r\n";
  text += "        (verticalZones " + FormatInt(verticalZones) + "\r\n";
  text += "          (numDirection ascending)\r\n";
  text += "          (numType Numeric)\r\n";
  text += "        )\r\n";
  text += "      )\r\n";
  w.Out.Put(text);
  // The template drawings must come after the zones and before the closing line, so they land
  // inside this titleSheet record.
  WriteTemplateGraphics(w, sheet);
  w.Out.PutLine("    )");
}

void WriteTemplateGraphics(TSchWriterState& w, kivo::ISch_Document& sheet) {
  // Images, pies and parameters are visited here but fall through to the switch default without
  // output.
  constexpr kivo::KindSet kTemplateObjectKinds = Kinds({kivo::eRectangle, kivo::eLine, kivo::eArc,
                                                        kivo::eEllipticalArc, kivo::eRoundRectangle, kivo::eImage,
                                                        kivo::ePie, kivo::eTextFrame, kivo::eEllipse,
                                                        kivo::ePolygon, kivo::ePolyline, kivo::eBezier,
                                                        kivo::eLabel, kivo::eParameter});
  ForEachObject(sheet, kivo::KindBit(kivo::eSheetTemplate), [&](const kivo::Ref<kivo::ISch_BasicContainer>& item) {
    kivo::Ref<kivo::ISch_SheetTemplate> sheetTemplate = Required<kivo::ISch_SheetTemplate>(item);
    ForEachObject(*sheetTemplate, kTemplateObjectKinds, [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
      kivo::Ref<kivo::ISch_GraphicalObject> graphic = Required<kivo::ISch_GraphicalObject>(object);
      // The template's graphics sit inside the title sheet record.
      TSink::TNest nest(w.Out.Sink());
      switch (graphic->GetObjectKind()) {
        case kivo::eRectangle:
          ConvertRectangle(w, graphic.get());
          break;
        case kivo::eLine:
          ConvertLine(w, graphic.get());
          break;
        case kivo::eArc:
          ConvertArc(w, graphic.get());
          break;
        case kivo::eEllipticalArc:
          ConvertEllipticalArc(w, graphic.get());
          break;
        case kivo::eRoundRectangle:
          ConvertRoundRectangle(w, graphic.get());
          break;
        case kivo::eTextFrame:
          ConvertTextFrame(w, graphic.get());
          break;
        case kivo::eEllipse:
          ConvertEllipse(w, graphic.get());
          break;
        case kivo::ePolygon:
          ConvertPolygon(w, graphic.get());
          break;
        case kivo::ePolyline:
        // Bezier curves are written with the polyline converter.
        case kivo::eBezier:
          ConvertPolyline(w, graphic.get());
          break;
        case kivo::eLabel:
          ConvertLabel(w, graphic.get());
          break;
        default:
          // Images, pies and parameters of a template have no record here.
          break;
      }
    });
  });
}

void WritePrintSettings(TSchWriterState& w, const TDesignState& d) {
  std::string text = "  (schematicPrintSettings\r\n";
  text += "    (sheetList\r\n";
  // The references run from 2 to one past the number of sheet documents.
  for (int n = 2; n <= d.SheetCount + 1; ++n) text += "      (sheetRef " + FormatInt(n) + ")\r\n";
  text += "    )\r\n";
  text += "  )\r\n";
  w.Out.Put(text);
}

void WriteProgramState(TSchWriterState& w, TDesignState& d) {
  // Measures again only to get the same grid as the header; FieldDefsCollected keeps the field map
  // from being refilled.
  const TDesignMeasure m = MeasureDesign(w, d);
  // The absolute and the relative grid both take the design's coarsest grid.
  const std::string grid = Quoted(FormatCoordUnit(m.Grid, w.Out.FileUnits()), TQuoting::Verbatim);
  std::string text = "  (programState\r\n";
  text += "    (gridState\r\n";
  text += "      (currentAbsGrid " + grid + ")\r\n";
  text += "      (currentRelGrid " + grid + ")\r\n";
  text += "      (isAbsoluteGrid True)\r\n";
  text += "      (isDottedGrid True)\r\n";
  text += "      (isVisibleGrid True)\r\n";
  text += "      (isPromptForRel False)\r\n";
  text += "    )\r\n";
  text += "    (ecoState (ecoRecording False))\r\n";
  text += "    (currentTextStyle " + Quoted(kDefaultSet, TQuoting::Verbatim) + ")\r\n";
  text += "  )\r\n";
  w.Out.Put(text);
}

}  // namespace morix
