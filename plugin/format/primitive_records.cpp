// The drawing primitives of the Velt ASCII format: points, arcs, lines,
// texts, fields, polygons, attributes and attached symbols.
//
// Quoting.  Texts and values are escaped (EscapeQuoted).  Names the format
// takes verbatim (field names, style names) go through QuoteSafe, which
// leaves every ordinary name as it is and escapes only one that would
// otherwise end its quotes early.
#include "kivo/sch.h"
#include "writer/ascii_file.h"
#include "format/numbers.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/keywords.h"

namespace morix {

namespace {

constexpr std::size_t kMaxAttrName = 20;

void AppendRotation(std::string& out, double rotation) {
  if (rotation == 0) return;
  out += "(rotation ";
  out += FormatFixed1(rotation);
  out += ") ";
}

void AppendJustify(std::string& out, int justify) {
  if (NormalizeJustify(justify) == kLowerLeft) return;
  out += "(justify ";
  out += JustifyKeyword(justify);
  out += ") ";
}

// An attribute name: escaped, then cut to the format's limit; the cut turns
// every backslash, the escaping ones included, into '_'.  A double quote in
// the name would then stand bare and end the name early, so the cut name is
// escaped once more: "a\"b" reads back as a_"b, the '_' standing where the
// escape was, as it does for a backslash ("a\b" gives a__b).  A name without
// a double quote comes out of the cut with neither quote nor backslash, and
// this second escape leaves it as it is.
std::string AttrName(const std::string& name) { return EscapeQuoted(ShortenName(EscapeQuoted(name), kMaxAttrName)); }

}  // namespace

std::string TVELTAsciiFile::PointText(kivo::Coord x, kivo::Coord y) const {
  std::string out = "(pt ";
  out += FormatCoord(x, FileUnits());
  out += ' ';
  out += FormatCoord(y, FileUnits());
  out += ')';
  return out;
}

void TVELTAsciiFile::WritePoint(kivo::Coord x, kivo::Coord y) {
  Write(" ");
  Write(PointText(x, y));
}

void TVELTAsciiFile::WriteArc(kivo::Coord x, kivo::Coord y, kivo::Coord radius, kivo::Coord width, double startAngle,
                              double endAngle, std::string_view prefix) {
  const double start = NormalizeAngle(startAngle);
  const double end = NormalizeAngle(endAngle);
  const double sweep = NormalizeAngle(end - start);
  std::string out(prefix);
  out += "    (arc ";
  out += PointText(x, y);
  out += " (radius ";
  out += FormatCoord(radius, FileUnits());
  out += ") (startAngle ";
  out += FormatGeneral(start);
  out += ") (sweepAngle ";
  out += FormatGeneral(sweep);
  out += ") (width ";
  out += FormatCoord(width, FileUnits());
  out += "))\r\n";
  Write(out);
}

void TVELTAsciiFile::WriteLine(kivo::Coord x1, kivo::Coord y1, kivo::Coord x2, kivo::Coord y2, kivo::Coord width,
                               int style, std::string_view prefix) {
  if (x1 == x2 && y1 == y2) return;
  std::string out(prefix);
  out += "    (line ";
  out += PointText(x1, y1);
  out += ' ';
  out += PointText(x2, y2);
  out += " (width ";
  out += FormatCoord(width, FileUnits());
  out += ") ";
  const std::string_view keyword = LineStyleKeyword(style);
  if (!keyword.empty()) {
    out += "(style ";
    out += keyword;
    out += ") ";
  }
  out += ")\r\n";
  Write(out);
}

void TVELTAsciiFile::WritePolyline(kivo::ISch_Polygon& polygon, kivo::Coord width, int style, std::string_view prefix) {
  const int count = polygon.GetVertexCount();
  if (count < 2) return;
  kivo::TLocation from = polygon.GetVertex(1);
  for (int i = 2; i <= count; ++i) {
    const kivo::TLocation to = polygon.GetVertex(i);
    WriteLine(from.X, from.Y, to.X, to.Y, width, style, prefix);
    from = to;
  }
}

void TVELTAsciiFile::WriteText(kivo::Coord x, kivo::Coord y, const std::string& text, double rotation, int justify,
                               const std::string& styleName, std::string_view prefix) {
  std::string out(prefix);
  out += "    (text  ";
  out += PointText(x, y);
  out += " \"";
  out += EscapeQuoted(text);
  out += "\" (textStyleRef \"";
  out += styleName.empty() ? std::string(kPinStyle) : QuoteSafe(styleName);
  out += "\") ";
  AppendRotation(out, rotation);
  AppendJustify(out, justify);
  out += "(extent 0.0 0.0) )\r\n";
  Write(out);
}

void TVELTAsciiFile::WriteField(kivo::Coord x, kivo::Coord y, const std::string& fieldName, double rotation,
                                int justify, const std::string& styleName, std::string_view prefix) {
  std::string out(prefix);
  out += "    (field \"";
  out += QuoteSafe(fieldName);
  out += "\" ";
  out += PointText(x, y);
  out += ' ';
  AppendRotation(out, rotation);
  AppendJustify(out, justify);
  // The default style's clause stands without the spaces of a named one.
  if (styleName.empty()) {
    out += "(textStyleRef \"";
    out += kPinStyle;
    out += "\")";
  } else {
    out += " (textStyleRef \"";
    out += QuoteSafe(styleName);
    out += "\") ";
  }
  out += ")\r\n";
  Write(out);
}

void TVELTAsciiFile::WritePoly(kivo::ISch_Polygon& polygon, std::string_view prefix) {
  std::string out(prefix);
  out += "    (poly \r\n";
  const int count = polygon.GetVertexCount();
  for (int i = 1; i <= count; ++i) {
    const kivo::TLocation vertex = polygon.GetVertex(i);
    out += "      ";
    out += PointText(vertex.X, vertex.Y);
    out += "\r\n";
  }
  out += "    )\r\n";
  Write(out);
}

void TVELTAsciiFile::WriteAttr(const std::string& name, const std::string& value, const std::string& styleName,
                               kivo::Coord x, kivo::Coord y, int justify, bool isVisible) {
  std::string out = "    (attr \"";
  out += AttrName(name);
  out += "\" \"";
  out += EscapeQuoted(value);
  out += "\"  ";
  out += PointText(x, y);
  out += " (isVisible ";
  out += BoolText(isVisible);
  out += ") (justify ";
  out += JustifyKeyword(justify);
  out += ") (textStyleRef \"";
  out += EscapeQuoted(styleName);
  out += "\") )\r\n";
  Write(out);
}

void TVELTAsciiFile::WriteHiddenAttr(const std::string& name, const std::string& value) {
  std::string out = "    (attr \"";
  out += AttrName(name);
  out += "\" \"";
  out += EscapeQuoted(value);
  out += "\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"";
  out += kDefaultStyle;
  out += "\") )\r\n";
  Write(out);
}

void TVELTAsciiFile::WriteAttachedSymbol(int partNum, int altType, const std::string& symbolName) {
  std::string out = "    (attachedSymbol (partNum ";
  out += FormatInt(partNum);
  out += ") (altType ";
  out += AltTypeKeyword(altType);
  out += ") (symbolName \"";
  out += EscapeQuoted(symbolName);
  out += "\") )\r\n";
  Write(out);
}

}  // namespace morix
