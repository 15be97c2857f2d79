// How the command-line host shows the status bar, the cursor and message
// boxes: a live status line with a progress bar when standard error is a
// terminal, plain lines otherwise.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/runtime.h"

namespace refhost {

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(std::FILE* status, std::FILE* boxes, bool interactive);
  ~TerminalDisplay() override;

  void StatusState(int code, const std::string& text) override;
  void Cursor(const std::string& shape) override;
  void MessageBox(const std::string& kind, const std::string& caption, const std::string& text) override;

 private:
  void Redraw();
  void EndLine();

  std::FILE* status_;
  std::FILE* boxes_;
  bool interactive_;
  bool lineOpen_ = false;
  std::string text_;
  std::string caption_;
  int percent_ = -1;  // -1: no progress shown
};

}  // namespace refhost
