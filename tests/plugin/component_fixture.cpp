/*
 * Builds a fixture that loads a JSON design with one schematic library and one sheet, fetches
 * their components, and captures the export log. The constructor opens a log file and makes it the
 * global morix::ExportLog, and the destructor clears that pointer. LogLines finishes the current
 * log and turns its Error, Warning and Information lines into short tagged strings. It then opens
 * a second log, so later operations still have somewhere to write. LoadLibrary must run before
 * Library, LibComponent or SheetComponent, because those look up documents on the schematic server
 * by the paths the JSON gives.
 */
#include "plugin/component_fixture.h"

#include <sstream>

#include "design/design_loader.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"

namespace morixtest {

// Every line gets CR LF appended, the last one included, so {"a","b"} gives "a\r\nb\r\n" and an
// empty list gives an empty string.
std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

ComponentTest::ComponentTest() {
  // log_ owns the log, and the global ExportLog only borrows its pointer; the destructor and
  // LogLines clear the global before the log is finished or replaced.
  log_ = std::make_unique<morix::TExportLog>();
  log_->SetLogFileName(Output("components.lia"));
  log_->OpenLog();
  morix::ExportLog = log_.get();
}

ComponentTest::~ComponentTest() { morix::ExportLog = nullptr; }

void ComponentTest::LoadLibrary(const std::string& components, const std::string& sheetObjects,
                                const std::string& libraryFields) {
  // Optional libraryFields go in as extra top-level members ahead of "documents", and the comma
  // after them is added here, so callers pass them without one.
  std::string json = "{";
  if (!libraryFields.empty()) json += libraryFields + ",";
  // Components go into the library at the same path as kLibraryPath, and sheet objects go into
  // Sheet.SchDoc; both are open and listed in one project. An empty list gives a document with no
  // objects.
  json += R"("documents": [
    {"path": "C:\\Lib\\Test.SchLib", "kind": "SCHLIB", "open": true, "objects": [)" +
          components + R"(]},
    {"path": "C:\\Lib\\Sheet.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
          sheetObjects + R"(]}],
  "workspace": {"projects": [{"path": "C:\\Lib\\Lib.PrjPcb",
                              "documents": ["C:\\Lib\\Sheet.SchDoc", "C:\\Lib\\Test.SchLib"]}]}})";
  Install(refhost::LoadDesignText(json, "components.json"));
}

kivo::Ref<kivo::ISch_Lib> ComponentTest::Library() {
  kivo::Ref<kivo::ISch_Server> server = morix::SchServer();
  return kivo::Query<kivo::ISch_Lib>(server->GetSchDocument(morix::ToHost(kLibraryPath)));
}

namespace {
// Walks only the component objects of the container and counts each one; the index-th one
// (0-based) is queried into the result. A negative or too-large index leaves the result empty, and
// the walk goes on to the end even after a match.
kivo::Ref<kivo::ISch_Component> NthComponent(kivo::ISch_BasicContainer& container, int index) {
  kivo::Ref<kivo::ISch_Component> found;
  int n = 0;
  morix::ForEachObject(container, kivo::KindBit(kivo::eComponent),
                       [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
                         if (n++ == index) found = kivo::Query<kivo::ISch_Component>(object);
                       });
  return found;
}
}  // namespace

kivo::Ref<kivo::ISch_Component> ComponentTest::LibComponent(int index) { return NthComponent(*Library(), index); }

kivo::Ref<kivo::ISch_Component> ComponentTest::SheetComponent(int index) {
  kivo::Ref<kivo::ISch_Server> server = morix::SchServer();
  return NthComponent(*server->GetSchDocument(morix::ToHost("C:\\Lib\\Sheet.SchDoc")), index);
}

std::vector<std::string> ComponentTest::LogLines() {
  // The global pointer is cleared first, so nothing writes into the log while it is finished and
  // read back.
  morix::ExportLog = nullptr;
  log_->FinishLog();
  std::istringstream in(testsupport::ReadFile(log_->FileName()));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The file's lines end in CR LF, and getline keeps the CR, so it is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    static const struct {
      const char* prefix;
      const char* tag;
    } kinds[] = {{"      Error :       ", "E: "},
                 {"      Warning :     ", "W: "},
                 {"      Information : ", "I: "}};
    // rfind at position 0 only matches the prefix at the start of the line. A matching line loses
    // its fixed-width prefix and gets the short tag, so "      Warning :     Pin [2]..." becomes
    // "W: Pin [2]...". Lines with any other start are dropped.
    for (const auto& k : kinds)
      if (line.rfind(k.prefix, 0) == 0) lines.push_back(k.tag + line.substr(std::string(k.prefix).size()));
  }
  // A fresh log for whatever the test does next.
  log_ = std::make_unique<morix::TExportLog>();
  // This file name differs from the constructor's, so the first log's file is left intact.
  log_->SetLogFileName(Output("components2.lia"));
  log_->OpenLog();
  morix::ExportLog = log_.get();
  return lines;
}

}  // namespace morixtest
