#include "cli/terminal_display.h"

#include "kivo/client.h"

namespace refhost {

namespace {
constexpr int kBarWidth = 30;

// Message texts carry CR LF between sentences; the terminal wants LF.
std::string ForTerminal(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}
}  // namespace

TerminalDisplay::TerminalDisplay(std::FILE* status, std::FILE* boxes, bool interactive)
    : status_(status), boxes_(boxes), interactive_(interactive) {}

TerminalDisplay::~TerminalDisplay() { EndLine(); }

void TerminalDisplay::EndLine() {
  if (lineOpen_) {
    std::fputc('\n', status_);
    std::fflush(status_);
    lineOpen_ = false;
  }
}

void TerminalDisplay::Redraw() {
  if (!interactive_) return;
  std::string line = "\r\033[K" + text_;
  if (percent_ >= 0) {
    int filled = percent_ * kBarWidth / 100;
    line += "  " + caption_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + std::to_string(percent_) + "%";
  }
  std::fputs(line.c_str(), status_);
  std::fflush(status_);
  lineOpen_ = true;
}

void TerminalDisplay::StatusState(int code, const std::string& text) {
  switch (code) {
    case kivo::kStatusText:
      text_ = text;
      if (!interactive_) std::fprintf(status_, "status: %s\n", text.c_str());
      break;
    case kivo::kProgressCaption:
      caption_ = text;
      percent_ = 0;
      if (!interactive_) std::fprintf(status_, "progress: %s\n", text.c_str());
      break;
    case kivo::kProgressStep:
      if (percent_ >= 0 && percent_ < 100) ++percent_;
      break;
    case kivo::kProgressEnd:
      if (!interactive_ && percent_ >= 0)
        std::fprintf(status_, "progress: %s done (%d%%)\n", caption_.c_str(), percent_);
      percent_ = -1;
      break;
    case kivo::kStatusEnd:
      text_.clear();
      percent_ = -1;
      break;
    default:
      break;
  }
  Redraw();
}

void TerminalDisplay::Cursor(const std::string&) {}

void TerminalDisplay::MessageBox(const std::string& kind, const std::string& caption, const std::string& text) {
  EndLine();
  (void)kind;
  std::fprintf(boxes_, "[%s] %s\n", caption.c_str(), ForTerminal(text).c_str());
  std::fflush(boxes_);
}

}  // namespace refhost
