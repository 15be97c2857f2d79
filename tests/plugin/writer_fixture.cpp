/*
 * Sets up the fixture shared by the writer tests. The constructor names and opens an export log in
 * the test output and points the global morix::ExportLog at it; the destructor sets that pointer
 * back to null, so the global does not outlive the fixture's log. Load parses a JSON design and
 * installs it. Document, Children and First find a sheet and its objects through the schematic
 * server, and LogText reads the log back from its file.
 */
#include "plugin/writer_fixture.h"

#include "design/design_loader.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "support/scratch.h"

namespace morixtest {

WriterTest::WriterTest() {
  log_.SetLogFileName(Output("writer.sch"));
  log_.OpenLog();
  morix::ExportLog = &log_;
}

WriterTest::~WriterTest() { morix::ExportLog = nullptr; }

void WriterTest::Load(std::string_view json) { Install(refhost::LoadDesignText(json, "writer.json")); }

kivo::Ref<kivo::ISch_Document> WriterTest::Document(const wchar_t* path) const {
  return morix::SchServer()->GetSchDocument(path);
}

std::vector<kivo::Ref<kivo::ISch_BasicContainer>> WriterTest::Children(kivo::ISch_BasicContainer& container,
                                                                        kivo::KindSet kinds) {
  std::vector<kivo::Ref<kivo::ISch_BasicContainer>> children;
  morix::ForEachObject(container, kinds,
                       [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) { children.push_back(object); });
  return children;
}

kivo::Ref<kivo::ISch_BasicContainer> WriterTest::First(const wchar_t* path, int kind) const {
  kivo::Ref<kivo::ISch_Document> document = Document(path);
  if (!document) return {};
  const auto children = Children(*document, kivo::KindBit(kind));
  return children.empty() ? nullptr : children.front();
}

std::string WriterTest::LogText() const {
  const std::string text = testsupport::ReadFile(log_.FileName());
  const std::string title = "Velt Schematic ASCII File Export Log :\r\n";
  // rfind at position 0 tests for the title as a prefix; a log without the title comes back whole.
  return text.rfind(title, 0) == 0 ? text.substr(title.size()) : text;
}

}  // namespace morixtest
