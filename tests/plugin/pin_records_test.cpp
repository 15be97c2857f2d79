// Pin records and the pin decoration keywords.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>


#include "plugin/record_output.h"
#include "writer/ascii_file.h"
#include "format/keywords.h"

namespace {




// Host units per mil. The records print coordinates in mils, so 300 * kMil appears as 300 and 10 *
// kMil as 10.
constexpr kivo::Coord kMil = 10000;

// A pin with everything but the varying parts fixed.
struct PinArgs {
  kivo::Coord x = 0, y = 0;
  int pinNum = 1;
  kivo::Coord length = 300 * kMil;
  double rotation = 0;
  bool flipped = false, showName = true, showDes = true;
  // Style keywords are passed as text. "None" is what the style-name functions return for a code
  // without a keyword, and the expected records show no style line for it.
  std::string inside = "None", outside = "None", insideEdge = "None", outsideEdge = "None";
  std::string name = "CLK", des = "1";
};

class PinRecordsTest : public ::testing::Test {
 protected:
  // Records the output of one WritePin call, so the returned text holds exactly that pin's record.
  std::string Pin(const PinArgs& a) {
    return morixtest::RecordsOf([&](morix::TRecordWriter& f) {
      f.WritePin(a.x, a.y, a.pinNum, a.length, a.rotation, a.flipped, a.showName, a.showDes, a.inside, a.outside,
                 a.insideEdge, a.outsideEdge, a.name, a.des);
    });
  }
  // The line that holds the designator text.
  static std::string DesignatorLine(const std::string& pin) {
    // The designator line starts with six spaces and "(pinDes"; the slice stops before its "\r\n".
    const std::size_t at = pin.find("      (pinDes");
    return pin.substr(at, pin.find("\r\n", at) - at);
  }
};

TEST_F(PinRecordsTest, TheClockPinExample) {
  PinArgs a;
  // Code 3 is the Clock inside-edge keyword and code 0 has no keyword in any position, so only the
  // insideEdgeStyle line is written. The designator sits at half the 300 mil length, (pt 150 0).
  a.insideEdge = morix::InsideEdgeStyleName(3);
  a.inside = morix::InsideStyleName(0);
  a.outside = morix::OutsideStyleName(0);
  a.outsideEdge = morix::OutsideEdgeStyleName(0);
  EXPECT_EQ(Pin(a),
            "    (pin (pinNum 1)  (pt 0 0) (rotation 0.0) (isFlipped False) (pinLength 300)\r\n"
            "      (insideEdgeStyle Clock)\r\n"
            "      (pinDisplay (dispPinDes True) (dispPinName True) )\r\n"
            "      (pinDes    (text  (pt 150 0) \"1\" (textStyleRef \"(PinStyle)\") (justify LowerCenter) "
            "(extent 0.0 0.0) )\r\n"
            "      )\r\n"
            "      (pinName    (text  (pt 0 0) \"CLK\" (textStyleRef \"(PinStyle)\") (justify Right) "
            "(extent 0.0 0.0) )\r\n"
            "      )\r\n"
            "    )\r\n");
}

// Style lines come out in the order outside, outside edge, inside edge, inside, whatever the
// argument order. In the pin name, spaces and quotes become '_', while the designator keeps its
// quote, escaped with a backslash. The designator lies half of 100 mil to the right of x = 10, at
// 60.
TEST_F(PinRecordsTest, AllStylesInTheirOrderAndTheFlags) {
  PinArgs a;
  a.x = 10 * kMil;
  a.y = -20 * kMil;
  a.pinNum = 12;
  a.length = 100 * kMil;
  a.flipped = true;
  a.showName = false;
  a.showDes = false;
  a.inside = "Postponed";
  a.outside = "FlowIn";
  a.insideEdge = "Clock";
  a.outsideEdge = "Dot";
  a.name = "A B\"~C~";
  a.des = "1\"";
  EXPECT_EQ(Pin(a),
            "    (pin (pinNum 12)  (pt 10 -20) (rotation 0.0) (isFlipped True) (pinLength 100)\r\n"
            "      (outsideStyle FlowIn)\r\n"
            "      (outsideEdgeStyle Dot)\r\n"
            "      (insideEdgeStyle Clock)\r\n"
            "      (insideStyle Postponed)\r\n"
            "      (pinDisplay (dispPinDes False) (dispPinName False) )\r\n"
            "      (pinDes    (text  (pt 60 -20) \"1\\\"\" (textStyleRef \"(PinStyle)\") (justify LowerCenter) "
            "(extent 0.0 0.0) )\r\n"
            "      )\r\n"
            "      (pinName    (text  (pt 10 -20) \"A_B_~C~\" (textStyleRef \"(PinStyle)\") (justify Right) "
            "(extent 0.0 0.0) )\r\n"
            "      )\r\n"
            "    )\r\n");
}

// Half the length goes along the pin's direction: 90 puts the designator at +y, 180 at -x with
// UpperCenter justification, and 270 at -y. A length of 301 mil is 3010000 units, halved to
// 1505000 and printed as 150.5. A nonzero rotation also adds a rotation clause to the text.
TEST_F(PinRecordsTest, TheDesignatorFollowsTheRotation) {
  const struct {
    double rotation;
    kivo::Coord length;
    const char* line;
  } cases[] = {
      {90, 301 * kMil,
       "      (pinDes    (text  (pt 0 150.5) \"1\" (textStyleRef \"(PinStyle)\") (rotation 90.0) "
       "(justify LowerCenter) (extent 0.0 0.0) )"},
      {180, 100 * kMil,
       "      (pinDes    (text  (pt -50 0) \"1\" (textStyleRef \"(PinStyle)\") (rotation 180.0) "
       "(justify UpperCenter) (extent 0.0 0.0) )"},
      {270, 100 * kMil,
       "      (pinDes    (text  (pt 0 -50) \"1\" (textStyleRef \"(PinStyle)\") (rotation 270.0) "
       "(justify LowerCenter) (extent 0.0 0.0) )"},
      // Any other rotation places it as 0 does.
      {45, 100 * kMil,
       "      (pinDes    (text  (pt 50 0) \"1\" (textStyleRef \"(PinStyle)\") (rotation 45.0) "
       "(justify LowerCenter) (extent 0.0 0.0) )"},
      // Half the length is truncated toward zero in host units: -29 gives
      // -14 (-0.0014 mil), not -15 (-0.0015 mil, printed -0.002).
      {0, -29,
       "      (pinDes    (text  (pt -0.001 0) \"1\" (textStyleRef \"(PinStyle)\") (justify LowerCenter) "
       "(extent 0.0 0.0) )"},
  };
  for (const auto& c : cases) {
    PinArgs a;
    a.rotation = c.rotation;
    a.length = c.length;
    EXPECT_EQ(DesignatorLine(Pin(a)), c.line) << c.rotation;
  }
}

// A length of 0 or 4 units prints as 0 mil at three decimals, so it is written as 1 instead; 5000
// units prints as 0.5 and is kept.
TEST_F(PinRecordsTest, ALengthThatPrintsAsZeroIsOne) {
  const struct {
    kivo::Coord length;
    const char* text;
  } cases[] = {{0, "(pinLength 1)"}, {4, "(pinLength 1)"}, {5000, "(pinLength 0.5)"}, {10000, "(pinLength 1)"}};
  for (const auto& c : cases) {
    PinArgs a;
    a.length = c.length;
    EXPECT_NE(Pin(a).find(std::string(c.text) + "\r\n"), std::string::npos) << c.length;
  }
}

// Lists every code that has a keyword, per position; every other code from -1 to 40 must give
// "None".
TEST(PinStyleNamesTest, EachPositionHasItsOwnKeywords) {
  const std::map<int, std::string> inside = {{8, "Postponed"},  {9, "OpenLow"},    {10, "ThreeState"},
                                             {11, "Amplifier"}, {12, "Generator"}, {13, "Hysteresis"},
                                             {22, "PassiveUp"}, {23, "OpenHigh"},  {24, "PassiveDown"},
                                             {30, "Shift"},     {32, "Open"}};
  const std::map<int, std::string> outside = {{2, "FlowIn"},   {5, "Analog"},   {6, "NonLogic"},
                                              {25, "Digital"}, {33, "FlowOut"}, {34, "FlowBi"}};
  const std::map<int, std::string> insideEdge = {{3, "Clock"}};
  const std::map<int, std::string> outsideEdge = {{1, "Dot"}, {4, "PolarityIn"}, {17, "PolarityOut"}};
  const struct {
    const char* position;
    // std::function lets the four free functions share one loop.
    std::function<std::string(int)> name;
    const std::map<int, std::string>& keywords;
  } positions[] = {
      {"inside", morix::InsideStyleName, inside},
      {"outside", morix::OutsideStyleName, outside},
      {"inside edge", morix::InsideEdgeStyleName, insideEdge},
      {"outside edge", morix::OutsideEdgeStyleName, outsideEdge},
  };
  // One code space: a code of one position is "None" in the others.
  for (const auto& p : positions) {
    // The range runs below 0 and past the highest listed code, 34, so misses on both sides are
    // checked.
    for (int code = -1; code <= 40; ++code) {
      const auto found = p.keywords.find(code);
      EXPECT_EQ(p.name(code), found == p.keywords.end() ? "None" : found->second) << p.position << " " << code;
    }
  }
}

}  // namespace
