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
  // `columns`: the terminal's width, which the live line never reaches (a
  // line that wrapped could not be redrawn in place); 0 asks the terminal.
  TerminalDisplay(std::FILE* status, std::FILE* boxes, bool interactive, int columns = 0);
  ~TerminalDisplay() override;

  void StatusState(int code, const std::string& text) override;
  void Cursor(const std::string& shape) override;
  void MessageBox(const std::string& kind, const std::string& caption, const std::string& text) override;

  // The live line as it is drawn now, without its control sequences.
  std::string LiveLine() const;
  // Clears the live line, so that a message can take its place.
  void EndLine();

 private:
  void Redraw();

  std::FILE* status_;
  std::FILE* boxes_;
  bool interactive_;
  int columns_;
  bool lineOpen_ = false;
  bool busy_ = false;  // the wait cursor is shown
  std::string text_;
  std::string caption_;
  int percent_ = -1;  // -1: no progress shown
};

}  // namespace refhost
