/*
 * Draws the host's status on a terminal. When interactive, StatusState and Cursor update the text,
 * caption, percent and busy fields, and Redraw rewrites one live line in place with a carriage
 * return and an erase-line sequence. When not interactive, each event is printed as a line of its
 * own. LiveLine builds the live line from those shared fields and fits it into the width chosen at
 * construction. MessageBox calls EndLine first so that a message never shares the row of the live
 * line, and the destructor also calls EndLine.
 */
#include "cli/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "kivo/client.h"

namespace refhost {

namespace {
// Cells in the progress bar: at 45%, 45 * 30 / 100 = 13 cells are filled and 17 are left as dots.
constexpr int kBarWidth = 30;

// Message texts carry CR LF between sentences; the terminal wants LF.
std::string ForTerminal(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only when an LF follows it, so a lone CR is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

int TerminalColumns(std::FILE* file) {
  winsize size{};
  // Asks the descriptor behind the stream for its window size. A failed call, or a reported width
  // of 0, falls back to 80 columns.
  if (::ioctl(::fileno(file), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The characters of a UTF-8 text (bytes that do not continue one).
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size(); ++i) {
    // Stops at the lead byte of character number `count`, so the cut never splits a multi-byte
    // sequence: "héllo" cut to 2 stops at byte 3 and gives "hé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == count) break;
  }
  return text.substr(0, i);
}
}  // namespace

// A width given by the caller wins; otherwise only an interactive display asks the terminal, and
// plain output assumes 80.
TerminalDisplay::TerminalDisplay(std::FILE* status, std::FILE* boxes, bool interactive, int columns)
    : status_(status),
      boxes_(boxes),
      interactive_(interactive),
      columns_(columns > 0   ? columns
               : interactive ? TerminalColumns(status)
                             : 80) {}

// Clears a live line that is still open, so that whatever is written after the display ends starts
// on an empty row.
TerminalDisplay::~TerminalDisplay() { EndLine(); }

void TerminalDisplay::EndLine() {
  if (lineOpen_) {
    std::fputs("\r\033[K", status_);
    std::fflush(status_);
    lineOpen_ = false;
  }
}

std::string TerminalDisplay::LiveLine() const {
  std::string label = text_;
  std::string bar;
  if (percent_ >= 0) {
    const int filled = percent_ * kBarWidth / 100;
    if (!caption_.empty()) label += (label.empty() ? "" : "  ") + caption_;
    bar = " [" + std::string(static_cast<std::size_t>(filled), '#') +
          std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + std::to_string(percent_) + "%";
  }
  if (busy_) label = "(busy) " + label;
  // The bar stays whole; the texts give way, and the line ends short of the
  // last column so that it never wraps.
  const std::size_t room = static_cast<std::size_t>(columns_ > 1 ? columns_ - 1 : 1);
  if (Characters(label) + bar.size() > room) {
    // With 80 columns, room is 79. At 45% the bar is 37 bytes, so the label keeps 79 - 37 - 3 = 39
    // characters and then "...".
    const std::size_t keep = room > bar.size() + 3 ? room - bar.size() - 3 : 0;
    label = FirstCharacters(label, keep) + "...";
  }
  // A last cut for widths too narrow to hold even the whole bar.
  return FirstCharacters(label + bar, room);
}

void TerminalDisplay::Redraw() {
  if (!interactive_) return;
  const std::string line = "\r\033[K" + LiveLine();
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
      // A step adds one percent. It stops at 100 and does nothing when no caption has started a
      // progress (-1).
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
  // Every code, known or not, leads to a redraw; Redraw returns at once in plain mode.
  Redraw();
}

void TerminalDisplay::Cursor(const std::string& shape) {
  busy_ = shape == "wait";
  if (interactive_)
    Redraw();
  else
    std::fprintf(status_, "cursor: %s\n", shape.c_str());
}

void TerminalDisplay::MessageBox(const std::string& kind, const std::string& caption, const std::string& text) {
  EndLine();
  (void)kind;
  std::fprintf(boxes_, "[%s] %s\n", caption.c_str(), ForTerminal(text).c_str());
  std::fflush(boxes_);
}

}  // namespace refhost
