// A design loaded from JSON, the design writer's two states over a string
// sink, and the information and warning lines of an export log.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_loader.h"
#include "design/design_state.h"
#include "format/records.h"
#include "format/sink.h"
#include "host/host_binding.h"
#include "log/export_log.h"
#include "plugin/plugin_fixture.h"
#include "plugin/record_output.h"
#include "support/scratch.h"
#include "writer/writer_state.h"

namespace morixtest {

class DesignTest : public PluginTest {
 protected:
  ~DesignTest() override {
    d_.reset();
    morix::ExportLog = nullptr;
  }

  // Installs the design and starts a fresh state on its current project.
  void Load(std::string_view json) {
    d_.reset();
    sink_.Clear();
    w_ = std::make_unique<morix::TSchWriterState>(out_);
    Install(refhost::LoadDesignText(json, "design.json"));
    d_ = std::make_unique<morix::TDesignState>(morix::Workspace()->CurrentProject());
    log_ = std::make_unique<morix::TExportLog>();
    log_->SetLogFileName(Output("design.sch"));
    log_->OpenLog();
    morix::ExportLog = log_.get();
  }

  // The log's lines below its title, without the closing line.
  std::vector<std::string> LogLines() {
    morix::ExportLog = nullptr;
    log_->FinishLog();
    std::istringstream text(testsupport::ReadFile(log_->FileName()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    if (!lines.empty()) lines.erase(lines.begin());
    if (!lines.empty()) lines.pop_back();
    return lines;
  }

  std::string Text() const { return sink_.Text(); }
  morix::TSchWriterState& W() { return *w_; }
  morix::TDesignState& D() { return *d_; }

  morix::TStringSink sink_;
  morix::TRecordWriter out_{sink_};
  std::unique_ptr<morix::TSchWriterState> w_ = std::make_unique<morix::TSchWriterState>(out_);
  std::unique_ptr<morix::TDesignState> d_;
  std::unique_ptr<morix::TExportLog> log_;
};

// The lines of `text` (split at CR LF) that start with one of the prefixes.
inline std::vector<std::string> LinesStartingWith(const std::string& text,
                                                  std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    for (std::string_view prefix : prefixes)
      if (line.substr(0, prefix.size()) == prefix) {
        found.emplace_back(line);
        break;
      }
    start = end + 2;
  }
  return found;
}

}  // namespace morixtest
