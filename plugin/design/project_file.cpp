/*
 * Writes a project as one design file. CollectDocuments runs first: it gathers the schematic
 * documents the schematic server holds, takes the first library file as the definitions' source,
 * and lists the remaining sheets with their numbers for the later passes. The class then lets the
 * frame write the library section through its overridden definition passes, writes the netlist,
 * and writes the design section. There each exported sheet gets its title sheet, wires, buses,
 * ports and remaining graphic objects. The class is both writer state and design state, so it
 * hands itself to each free function twice.
 */
#include "design/project_file.h"

#include <string_view>

#include "design/definitions.h"
#include "design/design_header.h"
#include "design/netlist.h"
#include "design/power_ports.h"
#include "design/wiring.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "platform/ascii.h"
#include "platform/platform.h"
#include "sheet/object_dispatch.h"
#include "sheet/placed_objects.h"

namespace morix {

namespace {

constexpr const char* kDesignName = "SchDesign_1";
// A sheet of this file name (letter case aside) is never written as a sheet.
constexpr std::string_view kFirstSheetName = "FIRST_SHEET.SCH";
constexpr std::string_view kLibraryExtension = "SCHLIB";

bool IsSchematicKind(const std::string& kind) {
  return EqualsIgnoringAsciiCase(kind, "Sch") || EqualsIgnoringAsciiCase(kind, "SchLib");
}

// The document's file name without its folder is "FIRST_SHEET.SCH".
bool IsFirstSheet(kivo::ISch_Document& document) {
  return EqualsIgnoringAsciiCase(platform::ExtractFileName(FromHost(document.GetDocumentFileName())),
                                 kFirstSheetName);
}

// The text after the last dot of the document's file name is "SCHLIB".
bool IsLibraryFile(kivo::ISch_Document& document) {
  const std::string name = FromHost(document.GetDocumentFileName());
  const std::size_t dot = name.rfind('.');
  // Only the last extension counts: MAIN.SCHLIB and A.B.SchLib match, and a name without a dot
  // never does.
  return dot != std::string::npos && EqualsIgnoringAsciiCase(std::string_view(name).substr(dot + 1), kLibraryExtension);
}

kivo::Ref<kivo::ISch_Document> DocumentOf(kivo::ObjectHandle handle) {
  return kivo::Query<kivo::ISch_Document>(ObjectFromHandle(handle));
}

}  // namespace

std::string CleanSheetName(const std::string& name) {
  std::string cleaned = name;
  // Characters are replaced in place, so the length is kept: Main-Board.v2 becomes Main_Board_v2.
  for (char& c : cleaned) {
    switch (c) {
      case '/':
      case '\\':
      case '.':
      case ',':
      case ':':
      case ';':
      case '+':
      case '-':
        c = '_';
        break;
      default:
        break;
    }
  }
  return cleaned;
}

void CollectDocuments(TSchWriterState& w, TDesignState& d) {
  // Without a project nothing is collected and no sheet is written.
  if (!d.Project) return;
  const int count = d.Project->GetDocumentCount();
  for (int i = 0; i < count; ++i) {
    kivo::Ref<kivo::IDocument> document = d.Project->GetDocument(i);
    if (!document) continue;
    const kivo::HostText path = document->GetFileName();
    if (!IsSchematicKind(FromHost(document->GetDocumentKind()))) continue;
    // A closed document is opened before the server is asked for it by its path.
    if (!document->GetIsOpen()) document->Open();
    kivo::Ref<kivo::ISch_Server> server = SchServer();
    kivo::Ref<kivo::ISch_Document> held = server ? server->GetSchDocument(path) : nullptr;
    if (!held) continue;
    d.SheetDocuments.push_back(held->GetHandle());
    // Each held document overwrites the default font, so the last one's setting stays.
    w.DefaultFontId = held->GetDocumentFontSetting();
    if (held->GetObjectKind() == kivo::eSheet) ++d.SheetCount;
  }

  // The first schematic library document is the source of the definitions.
  for (std::size_t i = 0; i < d.SheetDocuments.size(); ++i) {
    kivo::Ref<kivo::ISch_Document> document = DocumentOf(d.SheetDocuments[i]);
    if (document && IsLibraryFile(*document)) {
      d.LibraryIndex = static_cast<int>(i);
      w.Document = document;
      break;
    }
  }

  // Every other schematic document not named FIRST_SHEET.SCH is exported;
  // the library and the first sheets do not count in the sheet numbers.
  int skipped = 0;
  for (std::size_t i = 0; i < d.SheetDocuments.size(); ++i) {
    // Numbers follow positions in SheetDocuments less the documents skipped before them: with
    // library, A, FIRST_SHEET.SCH, B, A at position 1 with one skipped gets 1, and B at position 3
    // with two skipped gets 2.
    if (static_cast<int>(i) == d.LibraryIndex) {
      ++skipped;
      continue;
    }
    kivo::Ref<kivo::ISch_Document> sheet = DocumentOf(d.SheetDocuments[i]);
    // A handle that yields no schematic document is not counted as skipped, so the sheets after it
    // get a number one higher.
    if (!sheet) continue;
    if (IsFirstSheet(*sheet)) {
      ++skipped;
      continue;
    }
    d.ExportedSheets.push_back(sheet);
    d.ExportedSheetNumbers.push_back(static_cast<int>(i) - skipped + 1);
  }
}

void WriteDesign(TSchWriterState& w, TDesignState& d) {
  w.Out.PutLine("(schematicDesign " + Quoted(kDesignName, TQuoting::Verbatim));
  WriteDesignHeader(w, d);
  WriteSheets(w, d);
  WriteProgramState(w, d);
  w.Out.PutLine(")");
}

void WriteSheets(TSchWriterState& w, TDesignState& d) {
  for (std::size_t i = 0; i < d.ExportedSheets.size(); ++i)
    WriteSheet(w, d, *d.ExportedSheets[i], d.ExportedSheetNumbers[i]);
  WritePrintSettings(w, d);
}

void WriteSheet(TSchWriterState& w, TDesignState& d, kivo::ISch_Document& sheet, int sheetNumber) {
  // The record takes the file name without its folder; a name changed by CleanSheetName is logged
  // with both forms.
  const std::string name = ExtractFileNameFromPath(FromHost(sheet.GetDocumentFileName()));
  const std::string sheetName = CleanSheetName(name);
  if (sheetName != name) LogInformation("Sheet name [" + name + "] changed to [" + sheetName + "]");
  w.Out.PutLine("  (sheet " + Quoted(sheetName, TQuoting::Verbatim) + " (sheetNum " + FormatInt(sheetNumber) + ")");
  LogInformation("Start exporting the objects for sheet [" + name + "]");
  WriteTitleSheet(w, sheet);
  WriteSheetContent(w, d, sheet);
  LogInformation("End exporting the objects for sheet [" + name + "]");
  w.Out.PutLine("  )");
}

void WriteSheetContent(TSchWriterState& w, TDesignState& d, kivo::ISch_Document& sheet) {
  w.Out.PutLine("    (fieldSetRef " + Quoted("(Default)", TQuoting::Verbatim) + ")");
  kivo::Ref<kivo::IDocument> flattened = d.Project ? d.Project->GetFlattenedDocument() : nullptr;
  // Wires and ports are found through the nets of the flattened design;
  // without one there are none to write, while buses are the sheet's own.
  if (flattened) WriteWires(w, d, *flattened, sheet);
  WriteBuses(w, sheet);
  if (flattened) WritePorts(w, d, *flattened, sheet);

  // Pins are not written on their own; power objects need the sheet as well, and every other
  // graphic object is converted from its handle alone.
  ForEachObject(sheet, GraphicKinds(), [&](const kivo::Ref<kivo::ISch_BasicContainer>& item) {
    const kivo::Ref<kivo::ISch_GraphicalObject> object = Required<kivo::ISch_GraphicalObject>(item);
    switch (object->GetObjectKind()) {
      case kivo::ePin:
        break;
      case kivo::ePowerObject:
        ConvertPowerObject(w, object.get(), &sheet);
        break;
      default:
        ConvertObject(w, object->GetHandle());
        break;
    }
  });
}

TVELTAsciiSchProjectFile::TVELTAsciiSchProjectFile(const kivo::Ref<kivo::IProject>& project,
                                                   const std::string& targetFileName)
    : TVELTAsciiSchFile(targetFileName), TDesignState(project) {}

void TVELTAsciiSchProjectFile::WriteBody() {
  // This step comes first: the definition passes the frame runs next and the design section read
  // the documents, library index and sheet list it fills.
  CollectDocuments();
  TVELTAsciiSchFile::WriteBody();
  WriteNetlist(*this, *this);
  WriteDesign();
}

void TVELTAsciiSchProjectFile::WriteLibrarySymbolDefs() { morix::WriteLibrarySymbolDefs(*this, *this); }

void TVELTAsciiSchProjectFile::WriteLibraryCompDefs() { morix::WriteLibraryCompDefs(*this, *this); }

void TVELTAsciiSchProjectFile::WriteDesignSymbolDefs() {
  // In the design branch the frame's own library symbol pass runs first, then the sheet symbols,
  // then the power-port symbols that fill the registry WritePowerPortCompDefs reads in the
  // component pass.
  TVELTAsciiSchFile::WriteLibrarySymbolDefs();
  WriteSheetSymbolDefs(*this, *this);
  WritePowerPortSymbols(*this, *this);
}

void TVELTAsciiSchProjectFile::WriteDesignCompDefs() {
  TVELTAsciiSchFile::WriteLibraryCompDefs();
  WriteSheetCompDefs(*this, *this);
  WritePowerPortCompDefs(*this);
}

}  // namespace morix
