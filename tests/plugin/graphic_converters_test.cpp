// Drawing objects as records, the dispatch by kind, and the warnings of every
// approximation, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format/names.h"
#include "plugin/writer_fixture.h"
#include "sheet/graphic_converters.h"
#include "sheet/object_dispatch.h"

namespace {

using morixtest::WriterTest;

// The path of the one sheet SheetDesign builds, used to find it in the host.
constexpr const wchar_t* kSheet = L"C:\\D\\A.SchDoc";

// A design with one open sheet holding `objects` (a JSON list body) and the
// sheet parameters `parameters`.
std::string SheetDesign(const std::string& objects) {
  // Two fonts, 1 at 10 pt and 2 at 12 pt, and one project holding the sheet, which is open.
  return R"({"fonts": [{"id": 1, "size": 10, "face": "Arial"}, {"id": 2, "size": 12, "face": "Courier New"}],
    "documents": [{"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         objects + R"(]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}})";
}

// Converts sheet objects one by one and reads back the records and log lines they produce.
class GraphicConvertersTest : public WriterTest {
 protected:
  // Loads a sheet with `objects`, converts each through the dispatch and
  // answers the records.
  std::string Convert(const std::string& objects) {
    Load(SheetDesign(objects));
    // Drops records left from loading or earlier cases, so only this conversion is returned.
    ClearText();
    // ~KindSet{0} selects every kind, so each child of the sheet goes through the dispatch in
    // sheet order.
    for (const auto& object : Children(*Document(kSheet), ~kivo::KindSet{0})) morix::ConvertObject(state_, object.get());
    return Text();
  }
};

// A label, the objects as a JSON list body, and the records expected byte for byte.
struct ConvertCase {
  const char* name;
  std::string objects;
  std::string records;
};

// lineWidth classes 0, 1, 2 and 3 become 5, 10, 15 and 30 mil, and an unknown class 30. A dashed
// or dotted style survives only at 10 mil; at 5 or 15 mil, and for an unknown style, the line is
// written solid. A line whose ends coincide writes nothing. The arc's sweep is taken modulo 360:
// from 350 to 10 it is 20.
TEST_F(GraphicConvertersTest, LinesTakeTheirWidthClassAndKeepAStyleOnlyAt10Mil) {
  const ConvertCase cases[] = {
      {"smallest, dashed: solid at 5 mil",
       R"({"type": "line", "corner": [100, 0], "lineWidth": 0, "lineStyle": "dashed"})",
       "    (line (pt 0 0) (pt 100 0) (width 5) )\r\n"},
      {"small, dashed", R"({"type": "line", "corner": [100, 0], "lineWidth": 1, "lineStyle": "dashed"})",
       "    (line (pt 0 0) (pt 100 0) (width 10) (style DashedLine) )\r\n"},
      {"small, dotted", R"({"type": "line", "corner": [100, 0], "lineWidth": 1, "lineStyle": "dotted"})",
       "    (line (pt 0 0) (pt 100 0) (width 10) (style DottedLine) )\r\n"},
      {"medium, dotted: solid at 15 mil",
       R"({"type": "line", "corner": [100, 0], "lineWidth": 2, "lineStyle": "dotted"})",
       "    (line (pt 0 0) (pt 100 0) (width 15) )\r\n"},
      {"large", R"({"type": "line", "location": [1, 2], "corner": [3, 4], "lineWidth": 3})",
       "    (line (pt 1 2) (pt 3 4) (width 30) )\r\n"},
      {"an unknown class and style", R"({"type": "line", "corner": [100, 0], "lineWidth": 7, "lineStyle": 9})",
       "    (line (pt 0 0) (pt 100 0) (width 30) )\r\n"},
      {"zero length", R"({"type": "line", "location": [5, 5], "corner": [5, 5], "lineWidth": 1})", ""},
      {"an arc is 10 mil wide whatever its own width",
       R"({"type": "arc", "location": [50, 0], "radius": 20, "startAngle": 350, "endAngle": 10})",
       "    (arc (pt 50 0) (radius 20) (startAngle 350) (sweepAngle 20) (width 10))\r\n"},
  };
  // No case here may log anything; only the approximating shapes below are reported.
  for (const ConvertCase& c : cases) {
    EXPECT_EQ(Convert(c.objects), c.records) << c.name;
    EXPECT_EQ(LogText(), "") << c.name;
  }
}

// Each edge goes out as its own 10 mil line, left, bottom, top, then right, as traced for (0,
// 0)-(100, 50). The warning gives the corners in mil and keeps the fraction of 2.5.
TEST_F(GraphicConvertersTest, RectanglesBecomeFourLinesAndAWarning) {
  EXPECT_EQ(Convert(R"({"type": "rectangle", "location": [0, 0], "corner": [100, 50]},
                       {"type": "roundRectangle", "location": [2.5, 100], "corner": [2.5, 100]})"),
            "    (line (pt 0 0) (pt 0 50) (width 10) )\r\n"
            "    (line (pt 0 0) (pt 100 0) (width 10) )\r\n"
            "    (line (pt 0 50) (pt 100 50) (width 10) )\r\n"
            "    (line (pt 100 50) (pt 100 0) (width 10) )\r\n");
  // The degenerate round rectangle writes no line but is still reported.
  EXPECT_EQ(LogText(),
            "      Warning :     Rectangle [0mil : 0mil]-[100mil : 50mil] exported as lines.\r\n"
            "      Warning :     Round rectangle [2.5mil : 100mil]-[2.5mil : 100mil] exported as lines.\r\n");
}

// An unfilled polygon gets one line per edge, closed back to the first vertex, while a filled one
// is a single poly record of its vertices with no repeated point. A polyline stays open and a
// Bezier is drawn as its control polygon; fewer than two vertices write nothing. Widths follow the
// classes of plain lines: 1 is 10 mil, 2 is 15.
TEST_F(GraphicConvertersTest, PolygonsPolylinesAndBeziers) {
  const ConvertCase cases[] = {
      {"unfilled triangle: three lines, the last one closing",
       R"({"type": "polygon", "vertices": [[0, 0], [100, 0], [100, 50]], "lineWidth": 1})",
       "    (line (pt 0 0) (pt 100 0) (width 10) )\r\n"
       "    (line (pt 100 0) (pt 100 50) (width 10) )\r\n"
       "    (line (pt 100 50) (pt 0 0) (width 10) )\r\n"},
      {"filled triangle", R"({"type": "polygon", "vertices": [[0, 0], [100, 0], [100, 50]], "solid": true})",
       "    (poly \r\n      (pt 0 0)\r\n      (pt 100 0)\r\n      (pt 100 50)\r\n    )\r\n"},
      {"an unfilled polygon without vertices", R"({"type": "polygon"})", ""},
      {"a polyline of one vertex", R"({"type": "polyline", "vertices": [[1, 1]], "lineWidth": 1})", ""},
      {"a dotted polyline, no closing line",
       R"({"type": "polyline", "vertices": [[0, 0], [10, 0], [10, 10]], "lineWidth": 1, "lineStyle": "dotted"})",
       "    (line (pt 0 0) (pt 10 0) (width 10) (style DottedLine) )\r\n"
       "    (line (pt 10 0) (pt 10 10) (width 10) (style DottedLine) )\r\n"},
      {"a Bezier: straight segments between its control points",
       R"({"type": "bezier", "vertices": [[0, 0], [10, 20], [30, 20], [40, 0]], "lineWidth": 2})",
       "    (line (pt 0 0) (pt 10 20) (width 15) )\r\n"
       "    (line (pt 10 20) (pt 30 20) (width 15) )\r\n"
       "    (line (pt 30 20) (pt 40 0) (width 15) )\r\n"},
  };
  for (const ConvertCase& c : cases) {
    EXPECT_EQ(Convert(c.objects), c.records) << c.name;
    EXPECT_EQ(LogText(), "") << c.name;
  }
}

// Without a secondary radius the ellipse is a circle and becomes one full 360-degree arc.
TEST_F(GraphicConvertersTest, EllipsesBecomeACircleOrAFiftyPointPolygon) {
  EXPECT_EQ(Convert(R"({"type": "ellipse", "location": [10, 20], "radius": 30})"),
            "    (arc (pt 10 20) (radius 30) (startAngle 0) (sweepAngle 360) (width 10))\r\n");
  EXPECT_EQ(LogText(), "      Warning :     Ellipse at position [10mil : 20mil] approximated with a circular arc\r\n");

  // Radii 100 and 50 mil are 1,000,000 and 500,000 host units, 10,000 to the mil, as the expected
  // point computed below shows.
  const std::string poly = Convert(R"({"type": "ellipse", "location": [0, 0], "radius": 100, "secondaryRadius": 50})");
  std::vector<std::string> lines;
  // Splits the output on CRLF, with which every record line ends.
  for (std::size_t at = 0, end; (end = poly.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(poly.substr(at, end - at));
  // 52 lines: the opening "(poly ", 50 points and the closing ")".
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines.front(), "    (poly ");
  EXPECT_EQ(lines[1], "      (pt 100 0)");
  // Points are taken at t = k · 2π / 49 for k from 0 to 49, so the fiftieth, at 2π, repeats the
  // first at (100, 0).
  EXPECT_EQ(lines[50], "      (pt 100 0)");  // the last point is the first
  EXPECT_EQ(lines.back(), "    )");
  // Point 1 at t = 2 pi / 49, rounded to whole host units.
  const double t = 2 * 3.14159265358979323846 / 49;
  // FormatCoord turns the rounded host units into the text written for a point.
  const std::string x = morix::FormatCoord(static_cast<kivo::Coord>(std::nearbyint(1000000 * std::cos(t))), 0);
  const std::string y = morix::FormatCoord(static_cast<kivo::Coord>(std::nearbyint(500000 * std::sin(t))), 0);
  EXPECT_EQ(lines[2], "      (pt " + x + " " + y + ")");
  EXPECT_NE(LogText().find("      Warning :     Ellipse at position [0mil : 0mil] approximated with a polygon\r\n"),
            std::string::npos);
}

// With equal radii an elliptical arc stays a circular arc with its own angles, 30 to 200 sweeping
// 170, and is still reported.
TEST_F(GraphicConvertersTest, EllipticalArcsKeepOrFitTheirAngles) {
  EXPECT_EQ(Convert(R"({"type": "ellipticalArc", "location": [10, 10], "radius": 40, "startAngle": 30,
                       "endAngle": 200})"),
            "    (arc (pt 10 10) (radius 40) (startAngle 30) (sweepAngle 170) (width 10))\r\n");
  EXPECT_EQ(LogText(), "      Warning :     Elliptical arc at position [10mil : 10mil] converted to circular arc\r\n");

  // Unequal radii with equal start and end angles leave no arc to fit: nothing is written and an
  // error warning is logged instead.
  EXPECT_EQ(Convert(R"({"type": "ellipticalArc", "location": [10, 10], "radius": 40, "secondaryRadius": 20,
                       "startAngle": 90, "endAngle": 90})"),
            "");
  EXPECT_NE(LogText().find("      Warning :     Error exporting elliptical arc at position [10mil : 10mil]\r\n"),
            std::string::npos);
}

// The fitted circle passes through both end points of the elliptical arc
// (within a host unit of rounding) and its arc runs from the first to the
// second counter-clockwise.
TEST(FitArcTest, TheFittedArcPassesThroughBothEndPoints) {
  const struct {
    double start, end;
  } cases[] = {{0, 90}, {30, 200}, {300, 60}, {90, 270}, {10, 350}, {-45, 45}};
  for (const auto& c : cases) {
    // An off-centre ellipse of 800,000 by 300,000 host units, tried with arcs that cross 0
    // degrees, run past 180 or start at a negative angle.
    const kivo::TLocation centre{1000000, -500000};
    const double r1 = 800000, r2 = 300000;
    const morix::TFittedArc fit = morix::FitArcToEllipticalArc(centre, 800000, 300000, c.start, c.end);
    ASSERT_GT(fit.Radius, 0) << c.start;
    for (double angle : {c.start, c.end}) {
      const double px = centre.X + r1 * std::cos(angle * M_PI / 180);
      const double py = centre.Y + r2 * std::sin(angle * M_PI / 180);
      // A tolerance of 2 units covers the rounding at both ends.
      EXPECT_NEAR(std::hypot(px - fit.X, py - fit.Y), fit.Radius, 2.0) << c.start << " " << c.end;
    }
    // Only x is checked: the fitted start angle must land on the x of the ellipse point at
    // c.start, so the arc begins at the first angle, not the second.
    const double fittedStart = fit.X + fit.Radius * std::cos(fit.StartAngle * M_PI / 180);
    EXPECT_NEAR(fittedStart, centre.X + r1 * std::cos(c.start * M_PI / 180), 2.0) << c.start;
  }
}

// The text is escaped to stay one quoted value: newline as \n, CR as \r, quote as \" and backslash
// as \\. No font is in the state's list here, so font 1 and the unknown font 7 both take
// "(DefaultTTF)", and a missing location is (0, 0). A No-ERC marker is a cross of two 5 mil lines
// reaching 3 mil each way from its location.
TEST_F(GraphicConvertersTest, TextFramesAndNoErcMarkers) {
  EXPECT_EQ(Convert(R"({"type": "textFrame", "location": [10, 20], "text": "A\nB", "fontId": 1},
                       {"type": "textFrame", "text": "say \"hi\"\r\nC:\\x", "fontId": 7},
                       {"type": "noErc", "location": [100, 100]})"),
            "    (text  (pt 10 20) \"A\\nB\" (textStyleRef \"(DefaultTTF)\") (rotation 0.0) (justify LowerLeft) "
            "(extent 0.0 0.0) )\r\n"
            "    (text  (pt 0 0) \"say \\\"hi\\\"\\r\\nC:\\\\x\" (textStyleRef \"(DefaultTTF)\") (rotation 0.0) "
            "(justify LowerLeft) (extent 0.0 0.0) )\r\n"
            "    (line (pt 97 103) (pt 103 97) (width 5) )\r\n"
            "    (line (pt 97 97) (pt 103 103) (width 5) )\r\n");
  EXPECT_EQ(LogText(), "");
}

TEST_F(GraphicConvertersTest, TextFramesTakeTheStyleOfTheirFontAndEightBitText) {
  Load(SheetDesign(R"({"type": "textFrame", "location": [10, 20], "text": "\u00c4\u20ac\u4e2d", "fontId": 1})"));
  // Listing font 1 in the state's font list is what gives the frame its own style instead of the
  // default.
  state_.Fonts.Add(morix::TVELTFont(1, {10, 0, false, false, false, false, L"Arial"}));
  morix::ConvertObject(state_, First(kSheet, kivo::eTextFrame).get());
  // Windows-1252 for what it holds, '?' for what it cannot.
  EXPECT_EQ(Text(),
            "    (text  (pt 10 20) \"\xC4\x80?\" (textStyleRef \"10pARIAL\") (rotation 0.0) (justify LowerLeft) "
            "(extent 0.0 0.0) )\r\n");
}

// Converts labels on a sheet whose parameters Title and Author hold "Demo" and "Ann".
class LabelsTest : public GraphicConvertersTest {
 protected:
  // Labels of the sheet with the field map of the design header.
  std::string Labels(const std::string& objects, bool withFields) {
    Load(SheetDesign(R"({"type": "parameter", "name": "Title", "text": "Demo"},
                        {"type": "parameter", "name": "Author", "text": "Ann"},)" +
                     objects));
    // Emptied on each call so one call's fields do not reach the next.
    state_.FieldNameMap.Clear();
    if (withFields) {
      // Map key "Author" names the field "Author"; key "DocumentName" names the field "Filename".
      state_.FieldNameMap.Add("Author", std::make_unique<morix::TFieldDef>("Author", "Ann", false));
      state_.FieldNameMap.Add("DocumentName", std::make_unique<morix::TFieldDef>("Filename", "", true));
    }
    ClearText();
    // Only labels are converted; the parameters are not.
    for (const auto& label : Children(*Document(kSheet), kivo::KindBit(kivo::eLabel)))
      morix::ConvertObject(state_, label.get());
    return Text();
  }
};

// A label starting with "=" becomes a field when the map names it, matched without regard to case,
// so "=author" finds "Author", and "=DocumentFullPathAndName" is written as field "Filename". The
// empty label writes nothing. Label records write rotation and justify only when set, unlike text
// frames, and orientation 1 is 90 degrees.
TEST_F(LabelsTest, FieldReferencesPlainTextsAndEmptyLabels) {
  const std::string labels = R"(
      {"type": "label", "location": [1, 2], "text": "=author", "orientation": 1, "justification": "center"},
      {"type": "label", "location": [3, 4], "text": "=DocumentFullPathAndName", "fontId": 2},
      {"type": "label", "location": [5, 6], "text": "=Title"},
      {"type": "label", "location": [7, 8], "text": "=Unknown"},
      {"type": "label", "location": [9, 9], "text": ""},
      {"type": "label", "location": [0, 0], "text": "plain", "justification": "topRight"})";
  EXPECT_EQ(Labels(labels, true),
            "    (field \"Author\" (pt 1 2) (rotation 90.0) (justify Center)  (textStyleRef \"(DefaultTTF)\") )\r\n"
            "    (field \"Filename\" (pt 3 4)  (textStyleRef \"(DefaultTTF)\") )\r\n"
            // Not in the map: the text the host shows with references resolved.
            "    (text  (pt 5 6) \"Demo\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )\r\n"
            "    (text  (pt 7 8) \"=Unknown\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )\r\n"
            "    (text  (pt 0 0) \"plain\" (textStyleRef \"(DefaultTTF)\") (justify UpperRight) (extent 0.0 0.0) )\r\n");
  // The preference is back to what it was.
  EXPECT_FALSE(refhost::Host::Get().Design().schematic->preferences.resolveReferences);

  // Without a field map every label is a plain text, "=" or not.
  EXPECT_EQ(Labels(labels, false),
            "    (text  (pt 1 2) \"=author\" (textStyleRef \"(DefaultTTF)\") (rotation 90.0) (justify Center) "
            "(extent 0.0 0.0) )\r\n"
            "    (text  (pt 3 4) \"=DocumentFullPathAndName\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )\r\n"
            "    (text  (pt 5 6) \"=Title\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )\r\n"
            "    (text  (pt 7 8) \"=Unknown\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )\r\n"
            "    (text  (pt 0 0) \"plain\" (textStyleRef \"(DefaultTTF)\") (justify UpperRight) (extent 0.0 0.0) )\r\n");
}

// Whichever host call of the conversion fails, the preference is back to
// what it was.
TEST_F(LabelsTest, ThePreferenceComesBackWhateverCallFails) {
  // Counts how many host calls one conversion makes, then fails each of them in turn, from the
  // first to the last.
  Load(SheetDesign(R"({"type": "label", "text": "=Unknown"})"));
  state_.FieldNameMap.Add("Author", std::make_unique<morix::TFieldDef>("Author", "", false));
  const auto label = First(kSheet, kivo::eLabel);
  refhost::Runtime& runtime = refhost::Runtime::Get();
  const std::int64_t before = runtime.CallCount();
  morix::ConvertObject(state_, label.get());
  const std::int64_t calls = runtime.CallCount() - before;
  // Makes sure the count came from a conversion that really makes several host calls.
  ASSERT_GT(calls, 5);
  for (std::int64_t k = 1; k <= calls; ++k) {
    refhost::FaultPlan plan;
    plan.atCall = k;
    runtime.SetFaultPlan(plan);
    std::string failed;
    try {
      morix::ConvertObject(state_, label.get());
    } catch (const kivo::EHostError& e) {
      failed = e.what();
    }
    // The fault plan is cleared before the checks, so reading the preference does not fail as
    // well.
    runtime.SetFaultPlan({});
    // Every injected fault surfaces from ConvertObject as an EHostError.
    EXPECT_FALSE(failed.empty()) << k;
    // Only a failing restore itself can leave the preference switched on.
    if (failed.find(" ISch_Preferences.SetResolveReferences ") != std::string::npos) {
      // Reset by hand so the next round starts with the preference off.
      refhost::Host::Get().Design().schematic->preferences.resolveReferences = false;
      continue;
    }
    EXPECT_FALSE(refhost::Host::Get().Design().schematic->preferences.resolveReferences) << failed;
  }
}

TEST_F(GraphicConvertersTest, PinsAreNumberedOnePerCall) {
  Load(SheetDesign(R"(
      {"type": "component", "libraryName": "U", "objects": [
        {"type": "pin", "location": [0, 0], "length": 300, "designator": "1", "name": "C\\L\\K\\",
         "symbolInnerEdge": 3},
        {"type": "pin", "location": [0, 100], "orientation": 1, "length": 0, "designator": "2", "name": "A B",
         "showName": false},
        {"type": "pin", "location": [0, 200], "orientation": 2, "length": 100, "designator": "3"}]})"));
  const auto component = First(kSheet, kivo::eComponent);
  const auto pins = Children(*component, kivo::KindBit(kivo::ePin));
  for (const auto& pin : pins) morix::ConvertObject(state_, pin.get());
  // The counter numbers the pins 1, 2 and 3 in call order and stands at 4 after the third.
  EXPECT_EQ(state_.PinNumber, 4);
  const std::string text = Text();
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "    (pin (pinNum 1)  (pt 0 0) (rotation 0.0) (isFlipped False) (pinLength 300)");
  EXPECT_NE(text.find("      (insideEdgeStyle Clock)\r\n"), std::string::npos);
  // A name of letters each followed by a backslash, "C\L\K\", is written "~CLK"; inner-edge symbol
  // 3 gives the Clock inside-edge style.
  EXPECT_NE(text.find("\"~CLK\""), std::string::npos);
  // A zero pin length is written as 1, orientation 1 as 90 degrees, and showName false as
  // dispPinName False.
  EXPECT_NE(text.find("    (pin (pinNum 2)  (pt 0 100) (rotation 90.0) (isFlipped False) (pinLength 1)\r\n"
                      "      (pinDisplay (dispPinDes True) (dispPinName False) )\r\n"),
            std::string::npos);
  // The space in "A B" becomes "_".
  EXPECT_NE(text.find("\"A_B\""), std::string::npos);
  EXPECT_NE(text.find("    (pin (pinNum 3)  (pt 0 200) (rotation 180.0)"), std::string::npos);
}

// Every kind goes to its converter, is passed over without a word, or is
// reported by name.
TEST_F(GraphicConvertersTest, TheDispatchByKind) {
  const struct {
    const char* object;
    bool writes;
    const char* warning;  // nullptr: none
  } cases[] = {
      {R"({"type": "busEntry", "corner": [1, 1]})", false, nullptr},
      {R"({"type": "junction"})", false, nullptr},
      {R"({"type": "wire", "vertices": [[0, 0], [1, 0]]})", false, nullptr},
      {R"({"type": "bus", "vertices": [[0, 0], [1, 0]]})", false, nullptr},
      {R"({"type": "netLabel", "text": "N"})", false, nullptr},
      {R"({"type": "port", "name": "P"})", false, nullptr},
      {R"({"type": "image"})", false, "Image"},
      {R"({"type": "pie"})", false, "Pie"},
      {R"({"type": "parameter", "name": "X", "text": "1"})", false, "Parameter"},
      {R"({"type": "parameterSet"})", false, "ParameterSet"},
      {R"({"type": "symbol"})", false, "Symbol"},
      {R"({"type": "errorMarker"})", false, "ErrorMarker"},
      {R"({"type": "sheetEntry"})", false, "SheetEntry"},
      {R"({"type": "other", "kind": 23})", false, "Unknown"},
      {R"({"type": "other", "kind": 31})", false, "Unknown"},
      {R"({"type": "other", "kind": 3})", false, "Unknown"},
      // A named kind without its interface writes nothing and says nothing.
      {R"({"type": "other", "kind": 5})", false, nullptr},
      {R"({"type": "line", "corner": [1, 0]})", true, nullptr},
  };
  for (const auto& c : cases) {
    const std::string records = Convert(c.object);
    EXPECT_EQ(!records.empty(), c.writes) << c.object;
    // The expected log is the warning line with the kind's name, or nothing.
    const std::string expected =
        c.warning ? std::string("      Warning :     Velt doesn't support object type [") + c.warning + "]\r\n" : "";
    EXPECT_EQ(LogText(), expected) << c.object;
    log_.EndDocument();  // a clean section for the next case's log lines
    log_.SetLogFileName(Output("writer.sch"));
    log_.OpenLog();
  }
  // An object that is no graphical object at all: the sheet itself.
  ClearText();
  // A document passed where a drawing object is expected writes nothing.
  morix::ConvertObject(state_, Document(kSheet).get());
  EXPECT_EQ(Text(), "");
}

// Names come by kind number; numbers without a name, such as 3, 6, 27, 40 and -1, give "Unknown".
TEST(ObjectKindNameTest, NamesAndUnknownKinds) {
  const struct {
    int kind;
    const char* name;
  } cases[] = {{4, "Rectangle"},     {17, "PolyLine"}, {20, "Bezier"}, {26, "ParameterSet"}, {33, "NoERC"},
               {39, "SheetSymbol"},  {3, "Unknown"},   {6, "Unknown"}, {23, "Unknown"},      {27, "Unknown"},
               {31, "Unknown"},      {40, "Unknown"},  {-1, "Unknown"}};
  for (const auto& c : cases) EXPECT_EQ(morix::ObjectKindName(c.kind), c.name) << c.kind;
}

TEST(HostJustifyTest, HostToRecordIndexes) {
  // The host's nine justifications map with their rows of three reversed: 0-2 go to 6-8, 3-5 stay,
  // 6-8 go to 0-2.
  const int expected[] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
  for (int host = 0; host < 9; ++host) EXPECT_EQ(morix::HostJustifyToIndex(host), expected[host]) << host;
  // Out-of-range values, 9 or -1, give 6, the same as host value 0.
  EXPECT_EQ(morix::HostJustifyToIndex(9), 6);
  EXPECT_EQ(morix::HostJustifyToIndex(-1), 6);
}

}  // namespace
