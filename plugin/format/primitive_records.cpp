// The drawing primitives: points, arcs, lines, texts, fields, polygons,
// attributes and attached symbols.
//
// Quoting.  Texts and values are escaped; names the format takes verbatim
// (field names, style names) are quoted verbatim (see TQuoting).
#include <algorithm>
#include <cstdint>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/records.h"

namespace morix {

namespace {

// A rotation of exactly 0 writes no clause; any other value prints with one decimal, e.g. 90 ->
// "(rotation 90.0) ", with the trailing space separating it from the next clause.
void AppendRotation(std::string& out, double rotation) {
  if (rotation == 0) return;
  out += "(rotation ";
  out += FormatFixed1(rotation);
  out += ") ";
}

// Lower-left is the default justification, so it is left out; the test goes through
// NormalizeJustify, while the keyword is looked up from the index as given.
void AppendJustify(std::string& out, int justify) {
  if (NormalizeJustify(justify) == kLowerLeft) return;
  out += "(justify ";
  out += JustifyKeyword(justify);
  out += ") ";
}

}  // namespace

void TRecordWriter::PutLine(std::string_view text) {
  sink_.Put(text);
  sink_.Put("\r\n");
}

// Two spaces per nesting level: nesting 2 gives four spaces.
std::string TRecordWriter::Indentation() const {
  return std::string(static_cast<std::size_t>(2 * sink_.Nesting()), ' ');
}

// Puts the same spaces as Indentation without building a string, in slices of the constant
// kSpaces; a nesting deeper than one slice covers takes several Puts.
void TRecordWriter::PutIndentation() {
  static constexpr std::string_view kSpaces = "                                ";
  for (std::size_t left = static_cast<std::size_t>(2 * sink_.Nesting()); left > 0;) {
    const std::size_t n = std::min(left, kSpaces.size());
    sink_.Put(kSpaces.substr(0, n));
    left -= n;
  }
}

std::string TRecordWriter::Point(kivo::Coord x, kivo::Coord y) const {
  std::string out;
  // Reserved up front so that short coordinate texts fit without the string growing.
  out.reserve(32);
  out += "(pt ";
  AppendCoord(out, x, fileUnits_);
  out += ' ';
  AppendCoord(out, y, fileUnits_);
  out += ')';
  return out;
}

// Host vertex indexes run from 1 to count; the 64-bit counter keeps i <= count from overflowing
// when count is the largest int, and a count of zero or less gives an empty vector.
std::vector<kivo::TLocation> VerticesOf(kivo::ISch_Polygon& polygon) {
  const int count = polygon.GetVertexCount();
  std::vector<kivo::TLocation> vertices;
  if (count > 0) vertices.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 1; i <= count; ++i) vertices.push_back(polygon.GetVertex(static_cast<int>(i)));
  return vertices;
}

void TRecordWriter::WritePoint(kivo::Coord x, kivo::Coord y) {
  std::string out = " ";
  out += Point(x, y);
  sink_.Put(out);
}

// Both ends are normalised first, and the sweep is the normalised difference end - start; the
// angles print through FormatGeneral, so 90 is written "90", not "90.0".
void TRecordWriter::WriteArc(kivo::Coord x, kivo::Coord y, kivo::Coord radius, kivo::Coord width, double startAngle,
                             double endAngle) {
  const double start = NormalizeAngle(startAngle);
  const double end = NormalizeAngle(endAngle);
  const double sweep = NormalizeAngle(end - start);
  std::string out = Indentation();
  out += "    (arc ";
  out += Point(x, y);
  out += " (radius ";
  out += Coord(radius);
  out += ") (startAngle ";
  out += FormatGeneral(start);
  out += ") (sweepAngle ";
  out += FormatGeneral(sweep);
  out += ") (width ";
  out += Coord(width);
  out += "))\r\n";
  sink_.Put(out);
}

void TRecordWriter::WriteLine(kivo::Coord x1, kivo::Coord y1, kivo::Coord x2, kivo::Coord y2, kivo::Coord width,
                              int style) {
  // The test is on host units, so two distinct points whose texts print alike still make a line.
  if (x1 == x2 && y1 == y2) return;
  std::string out = Indentation();
  out += "    (line ";
  out += Point(x1, y1);
  out += ' ';
  out += Point(x2, y2);
  out += " (width ";
  out += Coord(width);
  out += ") ";
  // A style whose keyword is empty gets no style clause.
  const std::string_view keyword = LineStyleKeyword(style);
  if (!keyword.empty()) {
    out += "(style ";
    out += keyword;
    out += ") ";
  }
  out += ")\r\n";
  sink_.Put(out);
}

// n vertices make n - 1 lines, and the last vertex is not joined back to the first; fewer than two
// vertices write nothing, and WriteLine drops zero-length segments.
void TRecordWriter::WritePolyline(kivo::ISch_Polygon& polygon, kivo::Coord width, int style) {
  const std::vector<kivo::TLocation> vertices = VerticesOf(polygon);
  for (std::size_t i = 1; i < vertices.size(); ++i)
    WriteLine(vertices[i - 1].X, vertices[i - 1].Y, vertices[i].X, vertices[i].Y, width, style);
}

// Starts at the record's fixed indentation without the nesting indentation, so WriteText prepends
// it and WritePin embeds the body after its own "(pinDes" text. The text is escaped and the style
// name taken verbatim.
void TRecordWriter::AppendText(std::string& out, kivo::Coord x, kivo::Coord y, const std::string& text, double rotation,
                               int justify, const std::string& styleName) const {
  out += "    (text  ";
  out += Point(x, y);
  out += ' ';
  out += Quoted(text, TQuoting::Escaped);
  out += " (textStyleRef ";
  out += Quoted(styleName.empty() ? std::string(kPinStyle) : styleName, TQuoting::Verbatim);
  out += ") ";
  AppendRotation(out, rotation);
  AppendJustify(out, justify);
  out += "(extent 0.0 0.0) )\r\n";
}

void TRecordWriter::WriteText(kivo::Coord x, kivo::Coord y, const std::string& text, double rotation, int justify,
                              const std::string& styleName) {
  std::string out = Indentation();
  AppendText(out, x, y, text, rotation, justify, styleName);
  sink_.Put(out);
}

void TRecordWriter::WriteField(kivo::Coord x, kivo::Coord y, const std::string& fieldName, double rotation, int justify,
                               const std::string& styleName) {
  std::string out = Indentation();
  out += "    (field ";
  out += Quoted(fieldName, TQuoting::Verbatim);
  out += ' ';
  out += Point(x, y);
  out += ' ';
  AppendRotation(out, rotation);
  AppendJustify(out, justify);
  // The default style's clause stands without the spaces of a named one.
  if (styleName.empty()) {
    out += "(textStyleRef \"";
    out += kPinStyle;
    out += "\")";
  } else {
    out += " (textStyleRef ";
    out += Quoted(styleName, TQuoting::Verbatim);
    out += ") ";
  }
  out += ")\r\n";
  sink_.Put(out);
}

// Copies the host vertices into a vector and writes them through the span overload.
void TRecordWriter::WritePoly(kivo::ISch_Polygon& polygon) { WritePoly(VerticesOf(polygon)); }

// One vertex per line; an empty span still writes the opening and closing lines.
void TRecordWriter::WritePoly(std::span<const kivo::TLocation> vertices) {
  std::string out = Indentation();
  out += "    (poly \r\n";
  for (const kivo::TLocation& vertex : vertices) {
    out += "      ";
    out += Point(vertex.X, vertex.Y);
    out += "\r\n";
  }
  out += "    )\r\n";
  sink_.Put(out);
}

// Unlike WriteText, rotation and justification are always spelled out, and the text is quoted as
// already escaped, so its \r and \n sequences are not escaped a second time.
void TRecordWriter::WriteFrameText(kivo::Coord x, kivo::Coord y, const std::string& text,
                                   const std::string& styleName) {
  std::string out = Indentation();
  out += "    (text  ";
  out += Point(x, y);
  out += ' ';
  out += Quoted(text, TQuoting::PreEscaped);
  out += " (textStyleRef ";
  out += Quoted(styleName, TQuoting::Verbatim);
  out += ") (rotation 0.0) (justify LowerLeft) (extent 0.0 0.0) )\r\n";
  sink_.Put(out);
}

// The name passes through AttributeName before quoting; the justification clause is always
// written, even for lower-left, and the style name is escaped rather than taken verbatim.
void TRecordWriter::WriteAttr(const std::string& name, const std::string& value, const std::string& styleName,
                              kivo::Coord x, kivo::Coord y, int justify, bool isVisible) {
  std::string out = Indentation();
  out += "    (attr ";
  out += Quoted(AttributeName(name), TQuoting::PreEscaped);
  out += ' ';
  out += Quoted(value, TQuoting::Escaped);
  out += "  ";
  out += Point(x, y);
  out += " (isVisible ";
  out += BoolText(isVisible);
  out += ") (justify ";
  out += JustifyKeyword(justify);
  out += ") (textStyleRef ";
  out += Quoted(styleName, TQuoting::Escaped);
  out += ") )\r\n";
  sink_.Put(out);
}

// Anchored at the origin, hidden, in the default style and with no justification clause.
void TRecordWriter::WriteHiddenAttr(const std::string& name, const std::string& value) {
  std::string out = Indentation();
  out += "    (attr ";
  out += Quoted(AttributeName(name), TQuoting::PreEscaped);
  out += ' ';
  out += Quoted(value, TQuoting::Escaped);
  out += "  (pt 0.0 0.0) (isVisible False) (textStyleRef \"";
  out += kDefaultStyle;
  out += "\") )\r\n";
  sink_.Put(out);
}

void TRecordWriter::WriteAttachedSymbol(int partNum, int altType, const std::string& symbolName) {
  std::string out = Indentation();
  out += "    (attachedSymbol (partNum ";
  out += FormatInt(partNum);
  out += ") (altType ";
  out += AltTypeKeyword(altType);
  out += ") (symbolName ";
  out += Quoted(symbolName, TQuoting::Escaped);
  out += ") )\r\n";
  sink_.Put(out);
}

}  // namespace morix
