/*
 * Writes one schematic library document out as a library file by overriding the frame's three
 * library steps: symbol definitions, component definitions and aliases. Each step first runs the
 * base class's version, then walks the library's components through ForEachComponent, which
 * advances the progress and status text for a component before handing it to the step's visitor.
 * The constructor binds Library only when a document exists, and each step tests it before use.
 * ProcessedNames is shared across the component-definition pass, so a name already written is
 * skipped there.
 */
#include "library/lib_file.h"

#include "components/comp_defs.h"
#include "format/names.h"
#include "host/exporter_status.h"
#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "log/export_log.h"
#include "platform/platform.h"
#include "sheet/symbol_defs.h"

namespace morix {

TVELTAsciiSchLibFile::TVELTAsciiSchLibFile(const std::string& targetFileName) : TVELTAsciiSchFile(targetFileName) {
  // Without a document both DefaultFontId and Library stay unset, and every library step then
  // returns early.
  if (Document) {
    DefaultFontId = Document->GetDocumentFontSetting();
    Library = kivo::Query<kivo::ISch_Lib>(Document);
  }
}

void TVELTAsciiSchLibFile::StartStatus(const std::string& caption) {
  BeginStatus(caption);
  // ComponentCount is the progress total; ForEachComponent steps it once per visited component and
  // ends it after the last one.
  BeginProgress(caption, ComponentCount);
}

std::string TVELTAsciiSchLibFile::LibraryFileName() {
  // Only the name part is kept, e.g. "/work/parts/a.lib" gives "a.lib".
  return platform::ExtractFileName(FromHost(Library->GetDocumentFileName()));
}

template <class Visit>
void TVELTAsciiSchLibFile::ForEachComponent(Visit&& visit) {
  ForEachLibraryObject(*Library, kivo::KindBit(kivo::eComponent),
                       [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
                         kivo::Ref<kivo::ISch_Component> component = Required<kivo::ISch_Component>(object);
                         // The step comes before the visitor, so the bar also moves for components
                         // whose visitor writes nothing, such as repeated names in
                         // WriteLibraryCompDefs.
                         StepProgress();
                         const std::string name = FromHost(component->GetLibraryName());
                         SetStatusText(" Component: " + name);
                         visit(name, *component);
                       });
  EndProgress();
}

void TVELTAsciiSchLibFile::WriteLibrarySymbolDefs() {
  // The base part is written before the Library check, so it appears even when the document is no
  // library.
  TVELTAsciiSchFile::WriteLibrarySymbolDefs();
  if (!Library) {
    LogError("Invalid schematic library");
    return;
  }
  StartStatus(" Exporting " + LibraryFileName());
  ForEachComponent([&](const std::string& name, kivo::ISch_Component& component) {
    WriteComponentSymbols(*this, name, component);
    LogInformation("Exporting symbol definition(s) for component [" + name + "]");
  });
}

void TVELTAsciiSchLibFile::WriteLibraryCompDefs() {
  TVELTAsciiSchFile::WriteLibraryCompDefs();
  if (!Library) return;
  StartStatus(" Exporting " + LibraryFileName());
  ForEachComponent([&](const std::string& name, kivo::ISch_Component& component) {
    // With two components named "R", only the first in library order gets a definition, while the
    // symbol pass writes the symbols of both.
    if (ProcessedNames.Contains(name)) return;
    ProcessedNames.Add(name);
    LogInformation("Exporting component definition for component [" + name + "]");
    WriteCompDef(*this, name, component);
  });
}

void TVELTAsciiSchLibFile::WriteLibraryCompAliases() {
  if (!Library) return;
  StartStatus(" Exporting aliases for : " + LibraryFileName());
  ForEachComponent([&](const std::string& name, kivo::ISch_Component& component) {
    // The heading line is logged only while a log exists and only for a component that has at
    // least one alias.
    if (ExportLog && component.GetAliasCount() > 0) LogInformation("Exporting aliases for component [" + name + "]");
    // One compAlias line per alias, each naming the same component.
    for (int k = 0; k < component.GetAliasCount(); ++k) WriteCompAlias(name, FromHost(component.GetAlias(k)));
  });
}

void TVELTAsciiSchLibFile::WriteCompAlias(const std::string& componentName, const std::string& alias) {
  // Blanks become '_' before escaping, and Quoted is told the text is already escaped so it is not
  // escaped twice, e.g. "RES 10K" is written as RES_10K.
  const std::string c = EscapeQuoted(BlanksToUnderscores(componentName));
  const std::string a = EscapeQuoted(BlanksToUnderscores(alias));
  LogInformation("Exporting alias [" + a + "] for component [" + c + "].");
  // The alias comes first and the component name second on the line.
  Out.PutLine("  (compAlias " + Quoted(a, TQuoting::PreEscaped) + " " + Quoted(c, TQuoting::PreEscaped) + ")");
}

void TVELTAsciiSchLibFile::WriteDesignSymbolDefs() {
  LogError("Invalid schematic library");
  AbandonOutput();
}

void TVELTAsciiSchLibFile::WriteDesignCompDefs() {}

}  // namespace morix
