// The command-line host's display: plain lines for a log or a pipe, and a
// live line that never outgrows the terminal.
#include "cli/terminal_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kivo/client.h"

namespace {

// Everything written to a temporary file.
std::string Contents(std::FILE* file) {
  // The flush pushes buffered writes into the file, and the rewind reads it from its first byte;
  // then it reads one byte at a time up to EOF.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// In plain mode each event becomes at most one line in the status file; the four status calls give
// three lines here. The message box goes to the other file as "[title] text", with its CR LF
// turned into LF. The display lives in its own block, so it is destroyed before the files are
// read.
TEST(TerminalDisplayTest, PlainLinesShowStatusProgressCursorAndBoxes) {
  std::FILE* status = std::tmpfile();
  std::FILE* boxes = std::tmpfile();
  {
    refhost::TerminalDisplay display(status, boxes, false);
    display.Cursor("wait");
    display.StatusState(kivo::kStatusText, "Exporting");
    display.StatusState(kivo::kProgressCaption, "Fonts");
    display.StatusState(kivo::kProgressStep, "");
    display.StatusState(kivo::kProgressEnd, "");
    display.MessageBox("warning", "Warning", "There were Warnings.\r\nCheck log x.log for details!");
    display.Cursor("arrow");
  }
  EXPECT_EQ(Contents(status),
            "cursor: wait\nstatus: Exporting\nprogress: Fonts\nprogress: Fonts done (1%)\ncursor: arrow\n");
  EXPECT_EQ(Contents(boxes), "[Warning] There were Warnings.\nCheck log x.log for details!\n");
  std::fclose(status);
  std::fclose(boxes);
}

TEST(TerminalDisplayTest, TheLiveLineFitsTheTerminalAndKeepsItsBar) {
  std::FILE* status = std::tmpfile();
  for (int columns : {20, 50, 80, 200}) {
    SCOPED_TRACE(columns);
    refhost::TerminalDisplay display(status, status, true, columns);
    display.Cursor("wait");
    display.StatusState(kivo::kStatusText, "Exporting as Velt V16 ASCII design \xC3\xA4\xC3\xA4");
    display.StatusState(kivo::kProgressCaption, "Creating component definitions for power ports");
    for (int i = 0; i < 40; ++i) display.StatusState(kivo::kProgressStep, "");
    const std::string line = display.LiveLine();
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so each two-byte ä counts as one
    // character.
    for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
    EXPECT_LT(characters, static_cast<std::size_t>(columns));
    if (columns >= 50) {
      // Forty steps show as 40%. The bar is only checked from 50 columns up.
      EXPECT_NE(line.find("] 40%"), std::string::npos) << line;
    }
    if (columns == 200) {
      // At 200 columns, the live line starts with "(busy) " (from the wait cursor), then the whole
      // status text, two spaces, and the caption.
      EXPECT_EQ(line.rfind("(busy) Exporting as Velt V16 ASCII design \xC3\xA4\xC3\xA4  Creating", 0), 0u);
    }
  }
  std::fclose(status);
}

}  // namespace
