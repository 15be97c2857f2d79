// The built-in symbol definitions of the host's power-object styles.
#include <gtest/gtest.h>

#include <string>


#include "plugin/record_output.h"
#include "writer/ascii_file.h"

namespace {




// Each test runs WritePowerSymbolDef on a fresh string sink at nesting level zero and compares the
// whole text byte for byte.
class PowerSymbolsTest : public ::testing::Test {
 protected:
  // Returns the records written by one call for the given style and symbol name.
  std::string Symbol(int style, const std::string& name) {
    return morixtest::RecordsOf([&](morix::TRecordWriter& f) { f.WritePowerSymbolDef(style, name); });
  }
};

// The tail of every drawn symbol: three hidden empty attributes (Type, RefDes, Value), then the
// symbolDef's closing parenthesis.
const char kHiddenAttrs[] =
    "    (attr \"Type\" \"\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )\r\n"
    "    (attr \"RefDes\" \"\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )\r\n"
    "    (attr \"Value\" \"\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )\r\n"
    "  )\r\n";

TEST_F(PowerSymbolsTest, TheCircleSymbolExample) {
  // Style 0 draws a full circle of radius 20 centred on the pin end at (50 0); the pin is 50 long,
  // rotated 180 degrees and named PWR, with its designator at (25 0).
  EXPECT_EQ(Symbol(0, "N"),
            "  (symbolDef \"N\"\r\n"
            "    (originalName \"N\")\r\n"
            "    (pin (pinNum 1)  (pt 50 0) (rotation 180.0) (isFlipped False) (pinLength 50)\r\n"
            "      (pinDisplay (dispPinDes False) (dispPinName False) )\r\n"
            "      (pinDes    (text  (pt 25 0) \"1\" (textStyleRef \"(PinStyle)\") (rotation 180.0) "
            "(justify UpperCenter) (extent 0.0 0.0) )\r\n"
            "      )\r\n"
            "      (pinName    (text  (pt 50 0) \"PWR\" (textStyleRef \"(PinStyle)\") (rotation 180.0) "
            "(justify Right) (extent 0.0 0.0) )\r\n"
            "      )\r\n"
            "    )\r\n"
            "    (arc (pt 50 0) (radius 20) (startAngle 0) (sweepAngle 360) (width 10))\r\n" +
                std::string(kHiddenAttrs));
}

// Style by style, checks where the pin starts, its length, where the designator 1 sits, the pin
// name and the lines drawn; the rest of the text matches the circle example.
TEST_F(PowerSymbolsTest, EveryStyleHasItsPinAndDrawing) {
  const struct {
    int style;
    const char* pinAt;
    const char* length;
    const char* designatorAt;  // half the length to the left
    const char* pinName;
    const char* graphics;
  } cases[] = {
      {1, "(pt 50 0)", "50", "(pt 25 0)", "PWR",
       "    (line (pt 50 30) (pt 50 -30) (width 10) )\r\n"
       "    (line (pt 50 30) (pt 100 0) (width 10) )\r\n"
       "    (line (pt 50 -30) (pt 100 0) (width 10) )\r\n"},
      {2, "(pt 100 0)", "100", "(pt 50 0)", "PWR", "    (line (pt 100 -100) (pt 100 100) (width 15) )\r\n"},
      {3, "(pt 50 0)", "50", "(pt 25 0)", "PWR", "    (line (pt 30 50) (pt 70 -50) (width 20) )\r\n"},
      {4, "(pt 100 0)", "100", "(pt 50 0)", "GND",
       "    (line (pt 110 100) (pt 110 -100) (width 15) )\r\n"
       "    (line (pt 140 70) (pt 140 -70) (width 15) )\r\n"
       "    (line (pt 170 40) (pt 170 -40) (width 15) )\r\n"
       "    (line (pt 200 10) (pt 200 -10) (width 15) )\r\n"},
      {5, "(pt 100 0)", "100", "(pt 50 0)", "GND",
       "    (line (pt 110 100) (pt 110 -100) (width 15) )\r\n"
       "    (line (pt 110 100) (pt 200 0) (width 15) )\r\n"
       "    (line (pt 110 -100) (pt 200 0) (width 15) )\r\n"},
      {6, "(pt 100 0)", "100", "(pt 50 0)", "GND",
       "    (line (pt 110 100) (pt 110 -100) (width 15) )\r\n"
       "    (line (pt 110 100) (pt 200 50) (width 15) )\r\n"
       "    (line (pt 110 0) (pt 200 -50) (width 15) )\r\n"
       "    (line (pt 110 -100) (pt 200 -150) (width 15) )\r\n"},
  };
  // Styles 1 and 3 keep the circle's 50-long PWR pin; style 2 uses a 100-long PWR pin; styles 4 to
  // 6 use a 100-long pin named GND with lines between x 110 and 200.
  for (const auto& c : cases) {
    // The earth symbol writes its head on one line.
    const std::string head = c.style == 6 ? "  (symbolDef \"+5V\"    (originalName \"+5V\")\r\n"
                                          : "  (symbolDef \"+5V\"\r\n    (originalName \"+5V\")\r\n";
    // The expected text repeats the pin block of the circle example, so a change to the pin layout
    // has to be made in both places.
    const std::string expected =
        head + "    (pin (pinNum 1)  " + c.pinAt + " (rotation 180.0) (isFlipped False) (pinLength " + c.length +
        ")\r\n" + "      (pinDisplay (dispPinDes False) (dispPinName False) )\r\n" + "      (pinDes    (text  " +
        c.designatorAt +
        " \"1\" (textStyleRef \"(PinStyle)\") (rotation 180.0) (justify UpperCenter) (extent 0.0 0.0) )\r\n" +
        "      )\r\n" + "      (pinName    (text  " + c.pinAt + " \"" + c.pinName +
        "\" (textStyleRef \"(PinStyle)\") (rotation 180.0) (justify Right) (extent 0.0 0.0) )\r\n" + "      )\r\n" +
        "    )\r\n" + c.graphics + kHiddenAttrs;
    // Streaming the style number labels which case failed.
    EXPECT_EQ(Symbol(c.style, "+5V"), expected) << c.style;
  }
}

// Style -1 and style 7, just outside 0 to 6, write no record at all, not even an empty symbolDef.
TEST_F(PowerSymbolsTest, OtherStylesWriteNothing) {
  EXPECT_EQ(Symbol(-1, "X"), "");
  EXPECT_EQ(Symbol(7, "X"), "");
}

TEST_F(PowerSymbolsTest, TheNameStaysOneQuotedValue) {
  // A name holding a backslash and quotes gets each backslash doubled and each quote escaped, in
  // both the symbolDef and the originalName.
  const std::string written = Symbol(2, "A\\B \"C\"");
  // Only the head is compared: the text before the pin record.
  EXPECT_EQ(written.substr(0, written.find("    (pin")),
            "  (symbolDef \"A\\\\B \\\"C\\\"\"\r\n    (originalName \"A\\\\B \\\"C\\\"\")\r\n");
  // A name that reads back as itself is written as it is.
  EXPECT_EQ(Symbol(0, "A\\B").substr(0, 18), "  (symbolDef \"A\\B\"");
}

}  // namespace
