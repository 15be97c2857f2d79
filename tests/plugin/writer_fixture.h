// A writer's state over a string sink, with an open export log, for the
// tests of the writers' subjects: load a small design, run a converter or a
// pass, and compare the records and the log lines byte for byte.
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

class WriterTest : public PluginTest {
 protected:
  WriterTest();
  ~WriterTest() override;

  // Installs the design of a JSON text (see docs/design-format.md).
  void Load(std::string_view json);

  // The schematic document the server holds under `path`.
  kivo::Ref<kivo::ISch_Document> Document(const wchar_t* path) const;
  // The children of `container` of the given kinds, in the host's order.
  static std::vector<kivo::Ref<kivo::ISch_BasicContainer>> Children(kivo::ISch_BasicContainer& container,
                                                                     kivo::KindSet kinds);
  // The first child of the document at `path` of `kind`.
  kivo::Ref<kivo::ISch_BasicContainer> First(const wchar_t* path, int kind) const;

  // The records written so far.
  const std::string& Text() const { return sink_.Text(); }
  void ClearText() { sink_.Clear(); }
  // The log lines written so far after the title, each with its CR LF.
  std::string LogText() const;

  morix::TStringSink sink_;
  morix::TRecordWriter out_{sink_};
  morix::TSchWriterState state_{out_};
  morix::TExportLog log_;
};

}  // namespace morixtest
