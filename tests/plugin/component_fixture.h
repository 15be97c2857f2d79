// Components of a schematic library built from JSON for the component tests,
// a writer state over a string sink, and the log lines an operation wrote.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/records.h"
#include "format/sink.h"
#include "kivo/sch.h"
#include "log/export_log.h"
#include "plugin/plugin_fixture.h"
#include "writer/writer_state.h"

namespace morixtest {

// Each line followed by CR LF.
std::string CrLf(std::initializer_list<std::string_view> lines);

class ComponentTest : public PluginTest {
 protected:
  ComponentTest();
  ~ComponentTest() override;

  static constexpr const char* kLibraryPath = "C:\\Lib\\Test.SchLib";

  // A design whose one open schematic library at kLibraryPath holds the
  // given JSON component objects (a comma-separated list), plus an open sheet
  // "C:\\Lib\\Sheet.SchDoc" holding `sheetObjects`.  Extra top-level members
  // (e.g. "\"fonts\": [...]") may be given.
  void LoadLibrary(const std::string& components, const std::string& sheetObjects = "",
                   const std::string& libraryFields = "");
  // The library document.
  kivo::Ref<kivo::ISch_Lib> Library();
  // The n-th component of the library (0-based).
  kivo::Ref<kivo::ISch_Component> LibComponent(int index);
  // The n-th component of the sheet.
  kivo::Ref<kivo::ISch_Component> SheetComponent(int index);

  // The log lines so far, "W: text", "I: text", "E: text"; finishes the log.
  std::vector<std::string> LogLines();

  // The writer state over a string sink.
  morix::TStringSink sink_;
  morix::TRecordWriter out_{sink_};
  morix::TSchWriterState state_{out_};
  const std::string& Text() const { return sink_.Text(); }

 private:
  std::unique_ptr<morix::TExportLog> log_;
};

}  // namespace morixtest
