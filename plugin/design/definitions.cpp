/*
 * Drives the library-wide and sheet-wide passes that write symbol definitions and component
 * definitions, each framed by log lines and a progress bar. The library passes visit the writer
 * document's components only when it is a schematic library, then add the power port records. The
 * sheet passes visit the placed components of the exported sheets. ProcessedNames, shared in the
 * writer state, keeps each library name to one definition: the library passes clear it first, the
 * sheet passes do not, so names recorded earlier are skipped there. IsInLibrary decides which
 * placed components get a component definition.
 */
#include "design/definitions.h"

#include "components/comp_defs.h"
#include "design/power_ports.h"
#include "host/exporter_status.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "platform/ascii.h"
#include "platform/platform.h"
#include "sheet/symbol_defs.h"

namespace morix {

namespace {

// Visits the library components of the document, if it is a library.
template <class Visit>
void ForEachLibraryComponent(kivo::ISch_Document& document, Visit&& visit) {
  kivo::Ref<kivo::ISch_Lib> library = kivo::Query<kivo::ISch_Lib>(&document);
  // A document that is no library visits nothing.
  if (!library) return;
  ForEachLibraryObject(*library, kivo::KindBit(kivo::eComponent), [&](const kivo::Ref<kivo::ISch_BasicContainer>& o) {
    visit(*Required<kivo::ISch_Component>(o));
  });
}

// Visits the placed components of every exported sheet with its sheet; one
// progress step per collected document, exported or not.
template <class Visit>
void ForEachPlacedComponent(TDesignState& d, Visit&& visit) {
  for (const kivo::Ref<kivo::ISch_Document>& sheet : d.ExportedSheets) {
    // One step per exported sheet, taken before its components are visited.
    StepProgress();
    ForEachObject(*sheet, kivo::KindBit(kivo::eComponent), [&](const kivo::Ref<kivo::ISch_BasicContainer>& o) {
      visit(*Required<kivo::ISch_Component>(o), *sheet);
    });
  }
  // The remaining steps keep the step count at the number of collected documents, e.g. 5 documents
  // with 3 exported give 3 + 2 steps.
  for (std::size_t i = d.ExportedSheets.size(); i < d.SheetDocuments.size(); ++i) StepProgress();
}

bool IsLibraryDocument(const kivo::Ref<kivo::ISch_Document>& document) {
  return document && document->GetObjectKind() == kivo::eSchLib;
}

}  // namespace

void WriteLibrarySymbolDefs(TSchWriterState& w, TDesignState& d) {
  // Starts with no names recorded; this loop itself writes every library component, also ones
  // whose name repeats.
  w.ProcessedNames.Clear();
  LogInformation("");
  LogInformation("  Start exporting symbols");
  // The bar's total is the writer's component count, with one step per library component.
  BeginProgress("Exporting symbols", w.ComponentCount);
  if (IsLibraryDocument(w.Document)) {
    ForEachLibraryComponent(*w.Document, [&](kivo::ISch_Component& component) {
      StepProgress();
      const std::string name = FromHost(component.GetLibraryName());
      LogInformation("   Exporting symbol definition(s) for component [" + name + "]");
      WriteComponentSymbols(w, name, component);
    });
    // Power port symbols follow the components and are written only for a library document.
    WritePowerPortSymbols(w, d);
  }
  EndProgress();
  LogInformation("  End exporting symbols");
  LogInformation("");
}

void WriteLibraryCompDefs(TSchWriterState& w, TDesignState&) {
  w.ProcessedNames.Clear();
  LogInformation("");
  LogInformation("  Start exporting components");
  BeginProgress("Exporting components", w.ComponentCount);
  if (IsLibraryDocument(w.Document)) {
    ForEachLibraryComponent(*w.Document, [&](kivo::ISch_Component& component) {
      StepProgress();
      const std::string name = FromHost(component.GetLibraryName());
      // A repeated library name is skipped after the first component that has it.
      if (w.ProcessedNames.Contains(name)) return;
      w.ProcessedNames.Add(name);
      LogInformation("   Exporting component [" + name + "]");
      WriteCompDef(w, name, component);
    });
    WritePowerPortCompDefs(w);
  }
  EndProgress();
  LogInformation("  End exporting components");
  LogInformation("");
}

void WriteSheetSymbolDefs(TSchWriterState& w, TDesignState& d) {
  LogInformation("Start export of symbol definitions for parts");
  BeginProgress("Creating symbol definitions for parts", static_cast<int>(d.SheetDocuments.size()) + 1);
  ForEachPlacedComponent(d, [&](kivo::ISch_Component& component, kivo::ISch_Document&) {
    const std::string name = FromHost(component.GetLibraryName());
    // No clearing before this pass: names already recorded, by an earlier pass or an earlier
    // sheet, are not written again.
    if (w.ProcessedNames.Contains(name)) return;
    w.ProcessedNames.Add(name);
    WriteComponentSymbols(w, name, component);
  });
  EndProgress();
  LogInformation("End export of symbol definitions for part");
}

void WriteSheetCompDefs(TSchWriterState& w, TDesignState& d) {
  LogInformation("Start exporting component definitions");
  BeginProgress("Creating component definitions", static_cast<int>(d.SheetDocuments.size()) + 1);
  ForEachPlacedComponent(d, [&](kivo::ISch_Component& component, kivo::ISch_Document& sheet) {
    // The warning repeats for every placed component while there is no library document.
    if (!w.Document) LogWarning("No schematic library found in current project");
    const bool found = IsInLibrary(w.Document.get(), component);
    // A component whose name the library lacks is reported with its designator text and its
    // sheet's file name, and gets no definition; the text is empty without a designator object.
    if (!found) {
      kivo::Ref<kivo::ISch_Parameter> designator = component.GetDesignatorObject();
      const std::string designatorText = designator ? FromHost(designator->GetText()) : std::string();
      LogWarning("Component [" + designatorText + "] in sheet [" +
                 platform::ExtractFileName(FromHost(sheet.GetDocumentFileName())) +
                 "] doesn't have a library reference");
    }
    const std::string name = FromHost(component.GetLibraryName());
    if (!found || w.ProcessedNames.Contains(name)) return;
    w.ProcessedNames.Add(name);
    // Both progress lines go to the log as warnings.
    LogWarning("   Exporting component (" + name + ").");
    WriteCompDef(w, name, component);
    LogWarning("   Finish exporting component.");
  });
  EndProgress();
  LogInformation("End exporting component definitions");
}

bool IsInLibrary(kivo::ISch_Document* library, kivo::ISch_Component& component) {
  kivo::Ref<kivo::ISch_Lib> lib = kivo::Query<kivo::ISch_Lib>(library);
  // False when the document is no library or its library flag is set.
  if (!lib || lib->GetLibraryFlag()) return false;
  const std::string name = FromHost(component.GetLibraryName());
  bool found = false;
  ForEachLibraryObject(*lib, kivo::KindBit(kivo::eComponent), [&](const kivo::Ref<kivo::ISch_BasicContainer>& o) {
    found = EqualsIgnoringAsciiCase(
        FromHost(Required<kivo::ISch_Component>(o)->GetLibraryName()), name);
    // Returning false on the first match asks the walk to stop, so a later mismatch cannot set
    // `found` back to false; the names compare ignoring ASCII case.
    return !found;
  });
  return found;
}

}  // namespace morix
