// A reference host for the plug-in's tests: a design built in code, the
// plug-in bound to it, a recording display, and private folders for the
// temporary files and the outputs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/host.h"
#include "runtime/runtime.h"
#include "support/scratch.h"

namespace morixtest {

struct RecordingDisplay : refhost::Display {
  struct Status {
    int code;
    std::string text;
  };
  std::vector<Status> statuses;
  std::vector<std::string> cursors;
  std::vector<std::string> boxes;  // "kind|caption|text"
  void StatusState(int code, const std::string& text) override { statuses.push_back({code, text}); }
  void Cursor(const std::string& shape) override { cursors.push_back(shape); }
  void MessageBox(const std::string& kind, const std::string& caption, const std::string& text) override {
    boxes.push_back(kind + "|" + caption + "|" + text);
  }
  // The status codes only, in order.
  std::vector<int> Codes() const;
  int Count(int code) const;
};

class PluginTest : public ::testing::Test {
 protected:
  // Temporary files go to another file system than the outputs where the
  // machine has one, so replacing a target copies across file systems.
  PluginTest();
  ~PluginTest() override;

  // A workspace with one current project "C:\Designs\Demo\Demo.PrjPcb" and no
  // documents; tests add what they need before Install().
  std::unique_ptr<refhost::DesignState> BasicDesign();
  void Install(std::unique_ptr<refhost::DesignState> design);

  std::string Output(const std::string& name) const { return outputs_.File(name); }
  std::vector<std::string> TempEntries() const { return temp_.Entries(); }
  const testsupport::ScratchDir& Outputs() const { return outputs_; }

  RecordingDisplay display_;

 private:
  testsupport::ScratchDir temp_;
  testsupport::ScratchDir outputs_;
  std::unique_ptr<testsupport::ScopedEnv> tmpdir_;
  std::unique_ptr<testsupport::ScopedEnv> epoch_;
};

}  // namespace morixtest
