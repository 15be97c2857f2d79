// The records of the Velt ASCII format that more than one writer draws with:
// points, arcs, lines, texts, fields, polygons, attributes, attached symbols,
// pins and the built-in power-object symbols.
//
// Each call writes its whole record to the sink.  Coordinates, lengths and
// widths are host units, written in the file's units; angles and rotations are
// degrees; texts and names are 8-bit.  A record's first line starts with the
// sink's nesting indentation.  Justifications, line styles and alternate types
// are the indexes of keywords.h.  Nothing here asks the host except for the
// vertices of a polygon it is given.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/numbers.h"
#include "format/sink.h"
#include "kivo/sch.h"

namespace morix {

class TRecordWriter {
 public:
  explicit TRecordWriter(TSink& sink, int fileUnits = kMil) : sink_(sink), fileUnits_(fileUnits) {}
  TRecordWriter(const TRecordWriter&) = delete;
  TRecordWriter& operator=(const TRecordWriter&) = delete;

  TSink& Sink() const { return sink_; }
  int FileUnits() const { return fileUnits_; }

  // ---- Raw text --------------------------------------------------------------
  // As it stands; PutLine adds CR LF.  Records of a single writer are built
  // from these with the number and quoting helpers below.
  void Put(std::string_view text) { sink_.Put(text); }
  void PutLine(std::string_view text);
  // The sink's nesting indentation, for a record a writer spells out itself.
  std::string Indentation() const;
  // The same put straight into the sink.
  void PutIndentation();

  // ---- Number texts in the file's units --------------------------------------
  std::string Coord(kivo::Coord value) const { return FormatCoord(value, fileUnits_); }
  // "(pt X Y)".
  std::string Point(kivo::Coord x, kivo::Coord y) const;

  // ---- Graphic primitives ----------------------------------------------------
  // " (pt X Y)", continuing the caller's line.
  void WritePoint(kivo::Coord x, kivo::Coord y);
  // Angles are normalised; the sweep runs counter-clockwise from start to end.
  void WriteArc(kivo::Coord x, kivo::Coord y, kivo::Coord radius, kivo::Coord width, double startAngle,
                double endAngle);
  // A line of zero length is left out.
  void WriteLine(kivo::Coord x1, kivo::Coord y1, kivo::Coord x2, kivo::Coord y2, kivo::Coord width, int style);
  // One line per pair of consecutive vertices (1-based on the host object).
  void WritePolyline(kivo::ISch_Polygon& polygon, kivo::Coord width, int style);
  // An empty style name stands for "(PinStyle)".
  void WriteText(kivo::Coord x, kivo::Coord y, const std::string& text, double rotation, int justify,
                 const std::string& styleName);
  void WriteField(kivo::Coord x, kivo::Coord y, const std::string& fieldName, double rotation, int justify,
                  const std::string& styleName);
  // A filled polygon through the vertices.
  void WritePoly(kivo::ISch_Polygon& polygon);
  void WritePoly(std::span<const kivo::TLocation> vertices);
  // The one-line text of a text frame: `text` is already in the format's
  // escaped form (line ends as \r and \n), anchored at (x, y), unrotated.
  void WriteFrameText(kivo::Coord x, kivo::Coord y, const std::string& text, const std::string& styleName);
  // The name is cut to the format's 20 characters.
  void WriteAttr(const std::string& name, const std::string& value, const std::string& styleName, kivo::Coord x,
                 kivo::Coord y, int justify, bool isVisible);
  void WriteHiddenAttr(const std::string& name, const std::string& value);
  void WriteAttachedSymbol(int partNum, int altType, const std::string& symbolName);

  // ---- Pins ------------------------------------------------------------------
  // A pin of a symbol definition with its designator and name texts.  The
  // styles are keywords of the *StyleName mappings ("None": no decoration);
  // the name is already in the format's overbar notation.
  void WritePin(kivo::Coord x, kivo::Coord y, int pinNum, kivo::Coord pinLength, double rotation, bool isFlipped,
                bool dispPinName, bool dispPinDes, const std::string& insideStyle, const std::string& outsideStyle,
                const std::string& insideEdgeStyle, const std::string& outsideEdgeStyle, const std::string& pinName,
                const std::string& pinDes);

  // ---- Built-in power-object symbols -------------------------------------------
  // The symbol of a power object of host style 0..6 under symbolName; other
  // styles write nothing.
  void WritePowerSymbolDef(int style, const std::string& symbolName);

 private:
  // The text record's body, without indentation: pins embed it in a line.
  void AppendText(std::string& out, kivo::Coord x, kivo::Coord y, const std::string& text, double rotation,
                  int justify, const std::string& styleName) const;

  TSink& sink_;
  int fileUnits_;
};

// The vertices of a host polygon or polyline, 1 .. count.
std::vector<kivo::TLocation> VerticesOf(kivo::ISch_Polygon& polygon);

}  // namespace morix
