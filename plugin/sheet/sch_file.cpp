/*
 * Writes the `library` section of a schematic output file for the frame class and its two writers.
 * The constructor binds the writer state to the file's records, looks up the document the
 * schematic server holds under the target path and collects the project's fonts. Export opens the
 * output, runs the body and marks the file complete only when the body did not abandon it. When
 * the held document is a schematic library, the section is written inside a library walk and an
 * export-log document section, both closed whatever happens; otherwise the two design definition
 * operations that the writers supply fill it.
 */
#include "sheet/sch_file.h"

#include "format/names.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "log/export_log.h"
#include "platform/clean_up.h"
#include "styles/text_styles.h"

namespace morix {

namespace {

// The document the schematic server holds under `path`, or none.
kivo::Ref<kivo::ISch_Document> HeldDocument(const std::string& path) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  return server ? server->GetSchDocument(ToHost(path)) : nullptr;
}

constexpr const char* kLibraryName = "Library_1";

}  // namespace

TVELTAsciiSchFile::TVELTAsciiSchFile(const std::string& targetFileName)
    : TVELTAsciiFile(targetFileName), TSchWriterState(Records()) {
  Document = HeldDocument(targetFileName);
  Fonts.CollectProjectFonts();
}

bool TVELTAsciiSchFile::Export() {
  if (!OpenOutput()) return false;
  WriteBody();
  // An abandoned body skips MarkComplete, so the output is never marked complete and the target is
  // not replaced.
  if (abandoned_) return false;
  MarkComplete();
  return true;
}

void TVELTAsciiSchFile::WriteBody() { WriteLibrarySection(); }

void TVELTAsciiSchFile::WriteLibrarySection() {
  const std::string opening = "(library " + Quoted(kLibraryName, TQuoting::Verbatim);
  if (Document && Document->GetObjectKind() == kivo::eSchLib) {
    // Counted before the walk is prepared; CountLibComponents gives 0 when the document has no
    // library interface.
    ComponentCount = CountLibComponents(Document.get());
    Document->PrepareLibraryWalk();
    if (ExportLog) ExportLog->BeginDocument(TargetFileName());
    // The walk and the log section are closed whatever happened, also when
    // closing the walk fails; the first failure is the one that leaves.
    CleanUp steps;
    steps.Step([&] {
      Out.PutLine(opening);
      WriteTextStyles();
      WriteLibrarySymbolDefs();
      WriteLibraryCompDefs();
      WriteLibraryCompAliases();
      Out.PutLine(")");
      Out.PutLine("");
    });
    steps.Step([&] { Document->EndLibraryWalk(); });
    steps.Step([&] {
      if (ExportLog) ExportLog->EndDocument();
    });
    steps.Finish();
    return;
  }
  Out.PutLine(opening);
  WriteTextStyles();
  WriteDesignSymbolDefs();
  WriteDesignCompDefs();
  Out.PutLine(")");
  Out.PutLine("");
}

void TVELTAsciiSchFile::WriteTextStyles() { morix::WriteTextStyles(Out, Fonts, DefaultFontId); }

// Each definitions pass clears the processed names, so names recorded by an earlier pass are not
// carried into this one.
void TVELTAsciiSchFile::WriteLibrarySymbolDefs() { ProcessedNames.Clear(); }

void TVELTAsciiSchFile::WriteLibraryCompDefs() { ProcessedNames.Clear(); }

void TVELTAsciiSchFile::WriteLibraryCompAliases() {}

int CountLibComponents(kivo::ISch_Document* document) {
  if (!document || document->GetObjectKind() != kivo::eSchLib) return 0;
  kivo::Ref<kivo::ISch_Lib> library = kivo::Query<kivo::ISch_Lib>(document);
  if (!library) return 0;
  int count = 0;
  // Only component-kind objects are visited, and the visitor counts them without looking at them.
  ForEachLibraryObject(*library, kivo::KindBit(kivo::eComponent),
                       [&](const kivo::Ref<kivo::ISch_BasicContainer>&) { ++count; });
  return count;
}

}  // namespace morix
