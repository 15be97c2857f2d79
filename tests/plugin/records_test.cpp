// The primitive records: texts, fields, arcs, lines, polygons, attributes
// and attached symbols, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "format/names.h"
#include "format/records.h"
#include "host/sch_server.h"
#include "model/sch_objects.h"
#include "plugin/plugin_fixture.h"
#include "plugin/record_output.h"

namespace {

using morix::TRecordWriter;
using morixtest::PluginTest;

// Host coordinates print at 10000 units per printed unit, rounded to three decimals with trailing
// zeros dropped: 100 * kMil prints 100, 12344 prints 1.234 and -10 prints -0.001.
constexpr kivo::Coord kMil = 10000;

// A name labels a failing case; nesting is the number of extra levels the writer runs under, each
// adding two spaces before the record's four.
struct RecordCase {
  const char* name;
  std::function<void(TRecordWriter&)> write;
  std::string expected;
  int nesting = 0;
};

class RecordsTest : public PluginTest {
 protected:
  // Each call builds its own sink, so cases share no state.
  static std::string Records(const std::function<void(TRecordWriter&)>& write, int nesting = 0) {
    return morixtest::RecordsOf(write, nesting);
  }
  static void ExpectRecords(const std::vector<RecordCase>& cases) {
    for (const RecordCase& c : cases) EXPECT_EQ(Records(c.write, c.nesting), c.expected) << c.name;
  }
};

TEST_F(RecordsTest, TextsAndFields) {
  // Rotation prints with one decimal (0.25 becomes 0.3) and an empty style becomes (PinStyle).
  // Text escapes its string but not backslashes in its style name; fields escape neither name nor
  // style, except quotes, as the last case shows. Field spacing differs from case to case, so each
  // string is compared whole.
  ExpectRecords({
      {"text: rotation, justification, style, escaped text",
       [](auto& f) { f.WriteText(100 * kMil, 200 * kMil, "A\"B", 90, 4, "(Default)"); },
       "    (text  (pt 100 200) \"A\\\"B\" (textStyleRef \"(Default)\") (rotation 90.0) (justify Center) "
       "(extent 0.0 0.0) )\r\n"},
      {"text: no rotation, default justification, no style",
       [](auto& f) { f.WriteText(100 * kMil, 200 * kMil, "1", 0, 6, ""); },
       "    (text  (pt 100 200) \"1\" (textStyleRef \"(PinStyle)\") (extent 0.0 0.0) )\r\n"},
      {"text: nested, fractional and negative coordinates, backslash escaped, style name not escaped",
       [](auto& f) { f.WriteText(-12344, 25000, "C:\\x", 0.25, 0, "My\\Style"); },
       "      (text  (pt -1.234 2.5) \"C:\\\\x\" (textStyleRef \"My\\Style\") (rotation 0.3) (justify UpperLeft) "
       "(extent 0.0 0.0) )\r\n",
       1},
      {"field: named style", [](auto& f) { f.WriteField(10 * kMil, 20 * kMil, "Value", 0, 6, "(Default)"); },
       "    (field \"Value\" (pt 10 20)  (textStyleRef \"(Default)\") )\r\n"},
      {"field: rotation, no style", [](auto& f) { f.WriteField(10 * kMil, 20 * kMil, "RefDes", 90, 6, ""); },
       "    (field \"RefDes\" (pt 10 20) (rotation 90.0) (textStyleRef \"(PinStyle)\"))\r\n"},
      {"field: name and style not escaped, justification, two levels deep",
       [](auto& f) { f.WriteField(0, 0, "A\\B", 0, 8, "S\\1"); },
       "        (field \"A\\B\" (pt 0 0) (justify LowerRight)  (textStyleRef \"S\\1\") )\r\n", 2},
      // A name the format takes verbatim still stays one quoted value.
      {"field: a quote in the name stays inside it", [](auto& f) { f.WriteField(0, 0, "say \"hi\"", 0, 6, "a\"b"); },
       "    (field \"say \\\"hi\\\"\" (pt 0 0)  (textStyleRef \"a\\\"b\") )\r\n"},
  });
}

TEST_F(RecordsTest, JustificationKeywords) {
  const char* const keywords[] = {"UpperLeft", "UpperCenter", "UpperRight",  "Left",      "Center",
                                  "Right",     "LowerLeft",   "LowerCenter", "LowerRight"};
  // Indexes 0 to 8 map to the keywords in row order, upper row first; index 6 is LowerLeft.
  for (int index = 0; index < 9; ++index) {
    const std::string text = Records([&](auto& f) { f.WriteText(0, 0, "t", 0, index, ""); });
    const std::string attr = Records([&](auto& f) { f.WriteAttr("N", "V", "S", 0, 0, index, true); });
    const std::string clause = std::string("(justify ") + keywords[index] + ")";
    // Text records leave the default (LowerLeft) out; attributes always say it.
    EXPECT_EQ(text.find(clause) != std::string::npos, index != 6) << index;
    EXPECT_NE(attr.find(clause), std::string::npos) << index;
  }
  // An index outside the table is the default.
  EXPECT_EQ(Records([](auto& f) { f.WriteText(0, 0, "t", 0, 9, ""); }).find("justify"), std::string::npos);
  EXPECT_NE(Records([](auto& f) { f.WriteAttr("N", "V", "S", 0, 0, -1, true); }).find("(justify LowerLeft)"),
            std::string::npos);
}

// Worked cases: 350 to 10 sweeps 20 across zero; start -90 becomes 270 with sweep 180; 0 to 360
// stays a full circle, while 45 to 45 sweeps 0.
TEST_F(RecordsTest, ArcsNormaliseTheirAngles) {
  const struct {
    double start, end;
    const char* angles;
  } cases[] = {
      {350, 10, "(startAngle 350) (sweepAngle 20)"},     {-90, 90, "(startAngle 270) (sweepAngle 180)"},
      {0, 360, "(startAngle 0) (sweepAngle 360)"},       {45, 45, "(startAngle 45) (sweepAngle 0)"},
      {22.5, 90, "(startAngle 22.5) (sweepAngle 67.5)"}, {720, 0, "(startAngle 360) (sweepAngle 0)"},
  };
  for (const auto& c : cases) {
    // The fourth argument is the width; 10 * kMil prints 10.
    EXPECT_EQ(Records([&](auto& f) { f.WriteArc(50 * kMil, -10, 20 * kMil, 10 * kMil, c.start, c.end); }),
              std::string("    (arc (pt 50 -0.001) (radius 20) ") + c.angles + " (width 10))\r\n")
        << c.start << " " << c.end;
  }
  // A width of 1 host unit rounds to 0 when printed.
  EXPECT_EQ(Records([](auto& f) { f.WriteArc(0, 0, 12344, 1, 0, 90); }, 1),
            "      (arc (pt 0 0) (radius 1.234) (startAngle 0) (sweepAngle 90) (width 0))\r\n");
}

TEST_F(RecordsTest, LinesAndTheirStyles) {
  // Style 0 is solid, 1 dotted and 2 dashed; 3 falls back to solid with no style clause. The
  // dotted line runs 1 host unit, prints as two equal points, yet is still written.
  ExpectRecords({
      {"solid", [](auto& f) { f.WriteLine(0, 0, 100 * kMil, 50 * kMil, 10 * kMil, 0); },
       "    (line (pt 0 0) (pt 100 50) (width 10) )\r\n"},
      {"dotted, nested", [](auto& f) { f.WriteLine(0, 0, 1, 0, 0, 1); },
       "      (line (pt 0 0) (pt 0 0) (width 0) (style DottedLine) )\r\n", 1},
      {"dashed", [](auto& f) { f.WriteLine(0, 0, 0, 10 * kMil, 15 * kMil, 2); },
       "    (line (pt 0 0) (pt 0 10) (width 15) (style DashedLine) )\r\n"},
      {"unknown style is solid", [](auto& f) { f.WriteLine(0, 0, 0, 10 * kMil, 0, 3); },
       "    (line (pt 0 0) (pt 0 10) (width 0) )\r\n"},
      // Zero length is judged on the host values, not the printed text.
      {"zero length", [](auto& f) { f.WriteLine(7, 8, 7, 8, 10, 0); }, "", 1},
  });
}

TEST_F(RecordsTest, PolylinesAndPolygons) {
  refhost::Arena arena;  // the model keeps vertex lists in an arena
  refhost::SchPolylineObject polyline(kivo::ePolyline);
  // The repeated first vertex makes a zero-length segment, which WritePolyline leaves out.
  polyline.vertices.Assign(arena, {{0, 0}, {0, 0}, {100 * kMil, 0}, {100 * kMil, 50 * kMil}});
  refhost::SchPolygonObject polygon;
  polygon.vertices.Assign(arena, {{0, 0}, {100 * kMil, 0}, {100 * kMil, 50 * kMil}});
  refhost::SchPolygonObject empty;
  refhost::SchPolylineObject single(kivo::ePolyline);
  single.vertices.Assign(arena, {{1, 1}});

  // The polyline's third argument is the line style, here 2 for dashed, and a single vertex gives
  // no segment at all.
  ExpectRecords({
      {"polyline drops its zero-length segment", [&](auto& f) { f.WritePolyline(polyline, 10 * kMil, 2); },
       "      (line (pt 0 0) (pt 100 0) (width 10) (style DashedLine) )\r\n"
       "      (line (pt 100 0) (pt 100 50) (width 10) (style DashedLine) )\r\n",
       1},
      {"polyline of one vertex", [&](auto& f) { f.WritePolyline(single, 10, 0); }, ""},
      {"polygon", [&](auto& f) { f.WritePoly(polygon); },
       "    (poly \r\n      (pt 0 0)\r\n      (pt 100 0)\r\n      (pt 100 50)\r\n    )\r\n"},
      // Only a record's first line is nested; its inner lines keep their own.
      {"polygon, nested", [&](auto& f) { f.WritePoly(polygon); },
       "      (poly \r\n      (pt 0 0)\r\n      (pt 100 0)\r\n      (pt 100 50)\r\n    )\r\n", 1},
      {"polygon without vertices", [&](auto& f) { f.WritePoly(empty); }, "    (poly \r\n    )\r\n"},
  });
}

TEST_F(RecordsTest, Attributes) {
  // Attribute names are altered rather than escaped: a backslash becomes two underscores, and a
  // long name is cut to its first 18 characters plus two check characters. Values and style names
  // are escaped instead.
  ExpectRecords({
      {"visible", [](auto& f) { f.WriteAttr("Value", "10k", "(PartStyle)", 10 * kMil, -20 * kMil, 6, true); },
       "    (attr \"Value\" \"10k\"  (pt 10 -20) (isVisible True) (justify LowerLeft) "
       "(textStyleRef \"(PartStyle)\") )\r\n"},
      {"value and style escaped, invisible", [](auto& f) { f.WriteAttr("N", "a\"b\\c", "S\\\"", 0, 0, 4, false); },
       "    (attr \"N\" \"a\\\"b\\\\c\"  (pt 0 0) (isVisible False) (justify Center) "
       "(textStyleRef \"S\\\\\\\"\") )\r\n"},
      {"long name cut to 18 characters and a check value",
       [](auto& f) { f.WriteAttr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "S", 0, 0, 6, true); },
       "    (attr \"ABCDEFGHIJKLMNOPQR67\" \"\"  (pt 0 0) (isVisible True) (justify LowerLeft) "
       "(textStyleRef \"S\") )\r\n"},
      {"backslash in the name: two underscores", [](auto& f) { f.WriteHiddenAttr("A\\B", "x"); },
       "    (attr \"A__B\" \"x\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )\r\n"},
      // The escaping backslash became '_'; the quote itself stays escaped so
      // the name reads back as one quoted value, a_"b.
      {"double quote in the name", [](auto& f) { f.WriteHiddenAttr("a\"b", "\"v\""); },
       "    (attr \"a_\\\"b\" \"\\\"v\\\"\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )\r\n"},
      {"hidden", [](auto& f) { f.WriteHiddenAttr("Type", ""); },
       "    (attr \"Type\" \"\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )\r\n"},
  });
}

TEST_F(RecordsTest, AttachedSymbols) {
  // The second argument picks the alternate type: 0 Normal, 1 IEEE, 2 DeMorgan; the symbol name is
  // escaped.
  ExpectRecords({
      {"normal", [](auto& f) { f.WriteAttachedSymbol(1, 0, "SYM"); },
       "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"SYM\") )\r\n"},
      {"IEEE, escaped name", [](auto& f) { f.WriteAttachedSymbol(12, 1, "A\"B\\"); },
       "    (attachedSymbol (partNum 12) (altType IEEE) (symbolName \"A\\\"B\\\\\") )\r\n"},
      {"DeMorgan", [](auto& f) { f.WriteAttachedSymbol(2, 2, "S_D"); },
       "    (attachedSymbol (partNum 2) (altType DeMorgan) (symbolName \"S_D\") )\r\n"},
  });
}

TEST_F(RecordsTest, PointsContinueTheLine) {
  // WritePoint puts a space before each point and ends no line, so points continue what Put
  // started until PutLine closes it; 123456789 prints as 12345.679.
  EXPECT_EQ(Records([](auto& f) {
              f.Put("(x");
              f.WritePoint(1 * kMil, -2 * kMil);
              f.WritePoint(123456789, 0);
              f.PutLine(")");
            }),
            "(x (pt 1 -2) (pt 12345.679 0))\r\n");
}

// The overbar notation follows the schematic server's preference.
TEST_F(RecordsTest, ConvertOverbarReadsTheHostPreference) {
  // The basic design has no schematic server, so a leading backslash is just removed and no tilde
  // is added.
  EXPECT_EQ(morix::ConvertOverbar("\\RESET"), "RESET");
  auto design = BasicDesign();
  design->schematic = std::make_unique<refhost::SchematicServer>();
  design->schematic->preferences.singleBackslashOverbar = true;
  Install(std::move(design));
  EXPECT_EQ(morix::ConvertOverbar("\\RESET"), "~RESET");
  // With the single-backslash preference, a backslash anywhere marks the whole name as overbarred:
  // every backslash is removed and one tilde leads the result.
  EXPECT_EQ(morix::ConvertOverbar("R\\S\\T\\"), "~RST");
  // An empty name returns at once without querying the host, so the runtime's call count stays
  // unchanged.
  const std::int64_t calls = refhost::Runtime::Get().CallCount();
  EXPECT_EQ(morix::ConvertOverbar(""), "");
  EXPECT_EQ(refhost::Runtime::Get().CallCount(), calls);
}

}  // namespace
