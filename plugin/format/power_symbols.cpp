// The built-in symbols of the host's power objects.  The host draws power
// ports and grounds from seven fixed styles; the format needs a symbol
// definition for each, so the drawings are fixed here, in mils.
#include <iterator>
#include <span>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/records.h"

namespace morix {

namespace {

struct TSegment {
  double x1, y1, x2, y2;
};

// Line segments of the drawings, in mils.
constexpr TSegment kArrow[] = {{50, 30, 50, -30}, {50, 30, 100, 0}, {50, -30, 100, 0}};
constexpr TSegment kBar[] = {{100, -100, 100, 100}};
constexpr TSegment kWave[] = {{30, 50, 70, -50}};
constexpr TSegment kPowerGround[] = {
    {110, 100, 110, -100}, {140, 70, 140, -70}, {170, 40, 170, -40}, {200, 10, 200, -10}};
constexpr TSegment kSignalGround[] = {{110, 100, 110, -100}, {110, 100, 200, 0}, {110, -100, 200, 0}};
constexpr TSegment kEarth[] = {{110, 100, 110, -100}, {110, 100, 200, 50}, {110, 0, 200, -50}, {110, -100, 200, -150}};

struct TPowerDrawing {
  const char* pinName;
  double pinX;  // the pin lies at (pinX, 0) and points left
  double pinLength;
  double width;
  bool circle;  // a full circle of radius 20 centred on the pin position
  std::span<const TSegment> segments;
};

// By host power-object style.
constexpr TPowerDrawing kDrawings[] = {
    {"PWR", 50, 50, 10, true, {}},                // 0 circle
    {"PWR", 50, 50, 10, false, kArrow},           // 1 arrow
    {"PWR", 100, 100, 15, false, kBar},           // 2 bar
    {"PWR", 50, 50, 20, false, kWave},            // 3 wave
    {"GND", 100, 100, 15, false, kPowerGround},   // 4 power ground
    {"GND", 100, 100, 15, false, kSignalGround},  // 5 signal ground
    {"GND", 100, 100, 15, false, kEarth},         // 6 earth
};

constexpr double kCircleRadius = 20;
constexpr int kEarthStyle = 6;

}  // namespace

void TRecordWriter::WritePowerSymbolDef(int style, const std::string& symbolName) {
  if (style < 0 || style >= static_cast<int>(std::size(kDrawings))) return;
  const TPowerDrawing& drawing = kDrawings[style];
  const std::string name = Quoted(symbolName, TQuoting::Verbatim);

  // The earth symbol's head is one line, the others' two.
  std::string head = Indentation() + "  (symbolDef " + name;
  if (style != kEarthStyle) head += "\r\n";
  head += "    (originalName " + name + ")\r\n";
  sink_.Put(head);

  const std::string none = kNoPinStyle;
  WritePin(MilToInternal(drawing.pinX), 0, 1, MilToInternal(drawing.pinLength), 180, false, false, false, none, none,
           none, none, drawing.pinName, "1");

  const kivo::Coord width = MilToInternal(drawing.width);
  if (drawing.circle) WriteArc(MilToInternal(drawing.pinX), 0, MilToInternal(kCircleRadius), width, 0, 360);
  for (const TSegment& s : drawing.segments) {
    WriteLine(MilToInternal(s.x1), MilToInternal(s.y1), MilToInternal(s.x2), MilToInternal(s.y2), width, 0);
  }

  WriteHiddenAttr("Type", "");
  WriteHiddenAttr("RefDes", "");
  WriteHiddenAttr("Value", "");
  sink_.Put("  )\r\n");
}

}  // namespace morix
