/*
 * Turns host schematic drawing objects into records on the writer state's sink. Each converter
 * queries the object for its own interface and returns silently when it is absent. It then reads
 * geometry and style, maps them through the small helpers here, writes through w.Out, and logs one
 * warning for any lost shape. Texts take style names from w.Fonts, labels consult w.FieldNameMap,
 * and pins use and advance the shared w.PinNumber. Ellipses and elliptical arcs with unequal radii
 * become a 50-point polygon or a circular arc fitted through three points of the ellipse.
 */
#include "sheet/graphic_converters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/host_text.h"
#include "host/sch_server.h"

namespace morix {

namespace {

// Every circular arc, full-circle ellipse and fitted elliptical arc is written at this one width;
// the host's own line width is not read for them.
constexpr double kArcWidthMils = 10;
// Each diagonal of the no-ERC cross spans -3 to +3 mil on both axes around the location, filling a
// 6 by 6 mil square.
constexpr double kNoErcHalfMils = 3;
constexpr double kNoErcWidthMils = 5;
// Includes the closing point: indices 0 and 49 both fall at angle 0 (2π), leaving 49 distinct
// corners.
constexpr int kEllipsePoints = 50;

// A double held to the coordinate range, rounded to the nearest unit (halves
// to even): points computed from extreme values stay at the edge instead of
// wrapping to the far side.
kivo::Coord ToCoord(double value) {
  const double rounded = std::nearbyint(value);
  // A negated comparison, so NaN (which compares false) also lands on the minimum, as does
  // anything at or below it.
  if (!(rounded > static_cast<double>(std::numeric_limits<kivo::Coord>::min())))
    return std::numeric_limits<kivo::Coord>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<kivo::Coord>::max()))
    return std::numeric_limits<kivo::Coord>::max();
  return static_cast<kivo::Coord>(rounded);
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The direction of p seen from q, in degrees in [0, 360); straight above or
// below q is 90 or 270, and q itself 90.
double DirectionDegrees(double px, double py, double qx, double qy) {
  const double dx = px - qx;
  const double dy = py - qy;
  // Handled before atan2 so vertical directions come out as exactly 90 or 270, and a coincident
  // point gets 90 rather than the 0 that atan2(0, 0) returns.
  if (dx == 0) return dy < 0 ? 270.0 : 90.0;
  double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  // atan2 yields (-180, 180]; a direction of -90 becomes 270.
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

// The rectangle and the round rectangle: four solid lines, 10 mil wide, from
// the location and the opposite corner.
void WriteBox(TSchWriterState& w, kivo::TLocation l, kivo::TLocation c, const char* what) {
  // The box's own line width is not read; the edges go out as four separate records, and each box
  // logs one warning.
  const kivo::Coord width = MilToInternal(10);
  w.Out.WriteLine(l.X, l.Y, l.X, c.Y, width, 0);
  w.Out.WriteLine(l.X, l.Y, c.X, l.Y, width, 0);
  w.Out.WriteLine(l.X, c.Y, c.X, c.Y, width, 0);
  w.Out.WriteLine(c.X, c.Y, c.X, l.Y, width, 0);
  LogWarning(std::string(what) + " " + PositionText(l.X, l.Y) + "-" + PositionText(c.X, c.Y) + " exported as lines.");
}

// A text frame's text in the format's one-line form: line feeds and carriage
// returns as \n and \r, quotes and backslashes escaped, every other character
// in the 8-bit text of every host text.
std::string FrameText(const kivo::HostText& text) {
  std::string out;
  // Only a starting size: escaped characters take two bytes and the others are converted by
  // FromHost one at a time.
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'\n':
        out += "\\n";
        break;
      case L'\r':
        out += "\\r";
        break;
      case L'"':
        out += "\\\"";
        break;
      case L'\\':
        out += "\\\\";
        break;
      default:
        out += FromHost(kivo::HostText(1, c));
        break;
    }
  }
  return out;
}

// The label's text as the host gives it with references resolved: the
// schematic preference is switched on for the reading and set back to its
// saved value afterwards, also when the reading fails.
std::string ResolvedText(kivo::ISch_Label& label) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  kivo::Ref<kivo::ISch_Preferences> preferences = server ? server->GetPreferences() : nullptr;
  // Without a server or preferences object, the text is read unresolved and no preference is
  // touched.
  if (!preferences) return FromHost(label.GetText());
  const bool saved = preferences->GetResolveReferences();
  preferences->SetResolveReferences(true);
  std::string text;
  try {
    text = FromHost(label.GetText());
  } catch (...) {
    try {
      preferences->SetResolveReferences(saved);
    } catch (...) {
      // The reading's own failure is the one that leaves.
    }
    throw;
  }
  // Restored on the success path; if this restore throws, the text already read is not returned.
  preferences->SetResolveReferences(saved);
  return text;
}

}  // namespace

// Any class outside 0..2, negative ones included, gets 30 mil; e.g. 3 and -1 both give
// MilToInternal(30).
kivo::Coord LineWidthOf(int widthClass) {
  switch (widthClass) {
    case 0:
      return MilToInternal(5);
    case 1:
      return MilToInternal(10);
    case 2:
      return MilToInternal(15);
    default:
      return MilToInternal(30);
  }
}

int LineStyleOf(int hostStyle, kivo::Coord width) {
  // A dashed host line of class 0 (5 mil) therefore comes out solid, as 0.
  if (width != MilToInternal(10)) return 0;
  // The numbering is swapped in the records: host 1 (dashed) writes 2, host 2 (dotted) writes 1.
  switch (hostStyle) {
    case 1:
      return 2;  // dashed
    case 2:
      return 1;  // dotted
    default:
      return 0;
  }
}

std::string PositionText(kivo::Coord x, kivo::Coord y) {
  std::string text = "[";
  text += FormatCoordUnit(x, kMil);
  text += " : ";
  text += FormatCoordUnit(y, kMil);
  text += ']';
  return text;
}

int HostJustifyToIndex(int hostJustify) {
  static constexpr std::array<int, 9> kIndex = {kLowerLeft, kLowerCenter, kLowerRight,  kLeft,      kCenter,
                                                kRight,     kUpperLeft,   kUpperCenter, kUpperRight};
  // Out-of-range values such as -1 or 9 fall back to kLowerLeft; 4 gives kCenter.
  return hostJustify >= 0 && hostJustify < 9 ? kIndex[static_cast<std::size_t>(hostJustify)] : kLowerLeft;
}

void ConvertLine(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Line> line = kivo::Query<kivo::ISch_Line>(object);
  if (!line) return;
  const kivo::TLocation l = line->GetLocation();
  const kivo::TLocation c = line->GetCorner();
  const kivo::Coord width = LineWidthOf(line->GetLineWidth());
  const int style = LineStyleOf(line->GetLineStyle(), width);
  w.Out.WriteLine(l.X, l.Y, c.X, c.Y, width, style);
}

void ConvertArc(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Arc> arc = kivo::Query<kivo::ISch_Arc>(object);
  if (!arc) return;
  const kivo::TLocation l = arc->GetLocation();
  const kivo::Coord radius = arc->GetRadius();
  const double start = arc->GetStartAngle();
  const double end = arc->GetEndAngle();
  w.Out.WriteArc(l.X, l.Y, radius, MilToInternal(kArcWidthMils), start, end);
}

void ConvertRectangle(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Rectangle> rectangle = kivo::Query<kivo::ISch_Rectangle>(object);
  if (!rectangle) return;
  const kivo::TLocation l = rectangle->GetLocation();
  WriteBox(w, l, rectangle->GetCorner(), "Rectangle");
}

void ConvertRoundRectangle(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_RoundRectangle> rectangle = kivo::Query<kivo::ISch_RoundRectangle>(object);
  if (!rectangle) return;
  const kivo::TLocation l = rectangle->GetLocation();
  // The corner radii are not read, so the rounding is lost; the box warning names the object.
  WriteBox(w, l, rectangle->GetCorner(), "Round rectangle");
}

void ConvertPolygon(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Polygon> polygon = kivo::Query<kivo::ISch_Polygon>(object);
  if (!polygon) return;
  // A solid polygon goes out whole as one filled record; only an outline is split into lines.
  if (polygon->GetIsSolid()) {
    w.Out.WritePoly(*polygon);
    return;
  }
  const kivo::Coord width = LineWidthOf(polygon->GetLineWidth());
  const std::vector<kivo::TLocation> vertices = VerticesOf(*polygon);
  // An outline without vertices has nothing to close.
  if (vertices.empty()) return;
  // Three vertices write the edges 0-1 and 1-2, then the closing edge 2-0. A single vertex writes
  // one zero-length line. The host line style is not read.
  for (std::size_t i = 1; i < vertices.size(); ++i)
    w.Out.WriteLine(vertices[i - 1].X, vertices[i - 1].Y, vertices[i].X, vertices[i].Y, width, 0);
  w.Out.WriteLine(vertices.back().X, vertices.back().Y, vertices.front().X, vertices.front().Y, width, 0);
}

void ConvertPolyline(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Polyline> polyline = kivo::Query<kivo::ISch_Polyline>(object);
  if (!polyline) return;
  const kivo::Coord width = LineWidthOf(polyline->GetLineWidth());
  const int style = LineStyleOf(polyline->GetLineStyle(), width);
  w.Out.WritePolyline(*polyline, width, style);
}

void ConvertNoErc(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_NoERC> marker = kivo::Query<kivo::ISch_NoERC>(object);
  if (!marker) return;
  const kivo::TLocation l = marker->GetLocation();
  const kivo::Coord d = MilToInternal(kNoErcHalfMils);
  const kivo::Coord width = MilToInternal(kNoErcWidthMils);
  // At the origin, one diagonal runs from (-d, d) to (d, -d) and the other from (-d, -d) to (d,
  // d); CoordSum does the offsets.
  w.Out.WriteLine(CoordSum(l.X, -d), CoordSum(l.Y, d), CoordSum(l.X, d), CoordSum(l.Y, -d), width, 0);
  w.Out.WriteLine(CoordSum(l.X, -d), CoordSum(l.Y, -d), CoordSum(l.X, d), CoordSum(l.Y, d), width, 0);
}

void ConvertTextFrame(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_TextFrame> frame = kivo::Query<kivo::ISch_TextFrame>(object);
  if (!frame) return;
  // Only the frame's location is written; its corner, and so its box, is not read.
  const std::string text = FrameText(frame->GetText());
  const kivo::TLocation l = frame->GetLocation();
  const std::string style = w.Fonts.StyleNameOf(frame->GetFontId());
  w.Out.WriteFrameText(l.X, l.Y, text, style);
}

void ConvertLabel(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Label> label = kivo::Query<kivo::ISch_Label>(object);
  if (!label) return;
  const std::string text = FromHost(label->GetText());
  // With an empty field map, "=Title" is written as plain text. A lone "=" with a non-empty map
  // still counts as a reference, with an empty name.
  const bool fieldReference = !w.FieldNameMap.Empty() && !text.empty() && text.front() == '=';
  if (!fieldReference && text.empty()) return;

  const kivo::TLocation l = label->GetLocation();
  // Quarter turns times 90, with no range check on the orientation.
  const double rotation = label->GetOrientation() * 90.0;
  const int justify = HostJustifyToIndex(label->GetJustification());
  const std::string style = w.Fonts.StyleNameOf(label->GetFontId());
  if (!fieldReference) {
    w.Out.WriteText(l.X, l.Y, text, rotation, justify, style);
    return;
  }

  std::string name = text.substr(1);
  if (name == "DocumentFullPathAndName") name = "DocumentName";
  if (const TFieldDef* field = w.FieldNameMap.Find(name)) {
    w.Out.WriteField(l.X, l.Y, field->FieldName, rotation, justify, style);
    return;
  }
  // A reference to a parameter that no field stands for: the text the host
  // shows with references resolved.
  w.Out.WriteText(l.X, l.Y, ResolvedText(*label), rotation, justify, style);
}

void ConvertEllipse(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Ellipse> ellipse = kivo::Query<kivo::ISch_Ellipse>(object);
  if (!ellipse) return;
  const kivo::TLocation l = ellipse->GetLocation();
  const kivo::Coord r1 = ellipse->GetRadius();
  const kivo::Coord r2 = ellipse->GetSecondaryRadius();
  if (r1 == r2) {
    w.Out.WriteArc(l.X, l.Y, r1, MilToInternal(kArcWidthMils), 0.0, 360.0);
    LogWarning("Ellipse at position " + PositionText(l.X, l.Y) + " approximated with a circular arc");
    return;
  }
  // 50 points, the last one on the first, as a filled polygon.
  std::vector<kivo::TLocation> points;
  points.reserve(kEllipsePoints);
  for (int i = 0; i < kEllipsePoints; ++i) {
    // t takes 49 equal steps from 0 to 2π. With r1 = 100 and r2 = 50 at the origin, i = 0 and i =
    // 49 both round to (100, 0).
    const double t = 2.0 * std::numbers::pi * i / (kEllipsePoints - 1);
    points.push_back({ToCoord(r1 * std::cos(t) + l.X), ToCoord(r2 * std::sin(t) + l.Y)});
  }
  w.Out.WritePoly(points);
  LogWarning("Ellipse at position " + PositionText(l.X, l.Y) + " approximated with a polygon");
}

// Finds the circumcentre: equal squared distances from q to p1 and p2, and to p1 and p3, give two
// linear equations, solved by Cramer's rule with g as twice their determinant.
TFittedArc FitArcToEllipticalArc(kivo::TLocation centre, kivo::Coord radiusX, kivo::Coord radiusY, double startAngle,
                                 double endAngle) {
  const double lx = centre.X;
  const double ly = centre.Y;
  const double r1 = radiusX;
  const double r2 = radiusY;
  const double p1x = lx + r1 * std::cos(Radians(startAngle));
  const double p1y = ly + r2 * std::sin(Radians(startAngle));
  const double p3x = lx + r1 * std::cos(Radians(endAngle));
  const double p3y = ly + r2 * std::sin(Radians(endAngle));
  // The third point lies halfway along the arc's counter-clockwise sweep, so
  // it is always on the arc between the end points.
  double sweep = std::fmod(endAngle - startAngle, 360.0);
  if (sweep < 0) sweep += 360.0;
  const double theta = startAngle + sweep / 2.0;
  const double p2x = lx + r1 * std::cos(Radians(theta));
  const double p2y = ly + r2 * std::sin(Radians(theta));

  const double d21x = p2x - p1x;
  const double d21y = p2y - p1y;
  const double d31x = p3x - p1x;
  const double d31y = p3y - p1y;
  // a is |p2|² - |p1|² and b is |p3|² - |p1|², the right-hand sides of the two bisector equations.
  const double a = (p1x + p2x) * d21x + (p1y + p2y) * d21y;
  const double b = (p1x + p3x) * d31x + (p1y + p3y) * d31y;
  const double g = 2.0 * ((p3y - p2y) * d21x - (p3x - p2x) * d21y);
  TFittedArc fit;
  // Zero when the points are collinear or coincide; the default fit, with Radius 0, is what the
  // caller treats as failure.
  if (g == 0) return fit;
  const double qx = (d31y * a - d21y * b) / g;
  const double qy = (d21x * b - d31x * a) / g;
  const double radius = std::nearbyint(std::hypot(p1x - qx, p1y - qy));
  // A radius the coordinates cannot hold is no fit either.
  if (!(radius < static_cast<double>(std::numeric_limits<kivo::Coord>::max()))) return fit;
  fit.X = ToCoord(qx);
  fit.Y = ToCoord(qy);
  fit.Radius = static_cast<kivo::Coord>(radius);
  // Measured from the fitted centre, so they generally differ from the host's angles.
  fit.StartAngle = DirectionDegrees(p1x, p1y, qx, qy);
  fit.EndAngle = DirectionDegrees(p3x, p3y, qx, qy);
  return fit;
}

void ConvertEllipticalArc(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_EllipticalArc> arc = kivo::Query<kivo::ISch_EllipticalArc>(object);
  if (!arc) return;
  const kivo::TLocation l = arc->GetLocation();
  const kivo::Coord r1 = arc->GetRadius();
  const kivo::Coord r2 = arc->GetSecondaryRadius();
  const double start = arc->GetStartAngle();
  const double end = arc->GetEndAngle();
  const kivo::Coord width = MilToInternal(kArcWidthMils);
  if (r1 == r2) {
    w.Out.WriteArc(l.X, l.Y, r1, width, start, end);
    LogWarning("Elliptical arc at position " + PositionText(l.X, l.Y) + " converted to circular arc");
    return;
  }
  const TFittedArc fit = FitArcToEllipticalArc(l, r1, r2, start, end);
  // A radius that rounded to 0 also fails; then only the error warning is written.
  if (fit.Radius > 0) {
    w.Out.WriteArc(fit.X, fit.Y, fit.Radius, width, fit.StartAngle, fit.EndAngle);
    LogWarning("Elliptical arc at position " + PositionText(l.X, l.Y) + " approximated with circular arc");
  } else {
    LogWarning("Error exporting elliptical arc at position " + PositionText(l.X, l.Y));
  }
}

void ConvertPin(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(object);
  if (!pin) return;
  const kivo::TLocation l = pin->GetLocation();
  const kivo::Coord length = pin->GetPinLength();
  const double rotation = pin->GetOrientation() * 90.0;
  const bool showName = pin->GetShowName();
  const bool showDesignator = pin->GetShowDesignator();
  const std::string inside = InsideStyleName(pin->GetSymbolInside());
  const std::string outside = OutsideStyleName(pin->GetSymbolOutside());
  const std::string insideEdge = InsideEdgeStyleName(pin->GetSymbolInnerEdge());
  const std::string outsideEdge = OutsideEdgeStyleName(pin->GetSymbolOuterEdge());
  const std::string name = ConvertOverbar(FromHost(pin->GetName()));
  const std::string designator = FromHost(pin->GetDesignator());
  // The pin number written is the state's counter, not the host designator, which goes as its own
  // text; the counter advances only after the record.
  w.Out.WritePin(l.X, l.Y, w.PinNumber, length, rotation, false, showName, showDesignator, inside, outside, insideEdge,
                 outsideEdge, name, designator);
  ++w.PinNumber;
}

}  // namespace morix
