// Drawing objects of symbols and sheets as Velt ASCII records: lines, arcs,
// rectangles, polygons, polylines and Beziers, ellipses, elliptical arcs,
// texts, labels, no-ERC markers and pins.  The format has fewer primitives
// than the host; every conversion that loses shape is one warning in the log.
//
// Each converter writes nothing for an object that lacks its interface.  The
// records start at the sink's nesting level (a title sheet's template graphics
// are written one level deeper).
#pragma once

#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// Host line-width class (0 smallest .. 3) -> width in host units: 5, 10, 15
// or 30 mil.
kivo::Coord LineWidthOf(int widthClass);
// Host line style (0 solid, 1 dashed, 2 dotted) -> line style index; a style
// other than solid survives only at 10 mil.
int LineStyleOf(int hostStyle, kivo::Coord width);
// Host text justification (0 bottom left .. 8 top right) -> justification
// index of the records.
int HostJustifyToIndex(int hostJustify);
// "[x : y]" of a position in log messages ("[2.5mil : 100mil]").
std::string PositionText(kivo::Coord x, kivo::Coord y);

void ConvertLine(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertArc(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertEllipticalArc(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertRectangle(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertRoundRectangle(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertTextFrame(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertEllipse(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertPolygon(TSchWriterState& w, kivo::ISch_BasicContainer* object);
// Polylines and Beziers (through their control points).
void ConvertPolyline(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertLabel(TSchWriterState& w, kivo::ISch_BasicContainer* object);
void ConvertNoErc(TSchWriterState& w, kivo::ISch_BasicContainer* object);
// Writes the pin with the state's running PinNumber and counts it up.
void ConvertPin(TSchWriterState& w, kivo::ISch_BasicContainer* object);

// A circular arc through three points of an elliptical arc: its centre and
// radius (host units) and its start and end angles (degrees).  Radius 0 when
// the points lie on one line.
struct TFittedArc {
  kivo::Coord X = 0;
  kivo::Coord Y = 0;
  kivo::Coord Radius = 0;
  double StartAngle = 0;
  double EndAngle = 0;
};
TFittedArc FitArcToEllipticalArc(kivo::TLocation centre, kivo::Coord radiusX, kivo::Coord radiusY, double startAngle,
                                 double endAngle);

}  // namespace morix
