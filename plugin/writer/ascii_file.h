// The Velt ASCII output file: written into a temporary file, started with the
// format's first line and header, and moved onto the target when the export
// is complete.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "kivo/core.h"

namespace kivo {
class ISch_Polygon;
}

namespace morix {

class TVELTAsciiFile {
 public:
  explicit TVELTAsciiFile(const std::string& targetFileName);
  TVELTAsciiFile(const TVELTAsciiFile&) = delete;
  TVELTAsciiFile& operator=(const TVELTAsciiFile&) = delete;
  // Never raises: an output that was not finished with Close is discarded.
  virtual ~TVELTAsciiFile();

  // Creates the output and writes the first line, an empty line and the
  // header.  False, with nothing written, when the output cannot be created.
  bool OpenOutput();

  // The export wrote everything it meant to: Close may move the output onto
  // the target.
  void MarkComplete() { complete_ = true; }

  // Closes the output.  A complete output whose every write succeeded
  // replaces the target; otherwise the target stays as it was and the
  // temporary file is removed.  Failures are logged.
  void Close();

  // The one sink of the writer's text.  Lines end in CR LF.
  void Write(std::string_view text);
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }

  // ---- Records of the format ----------------------------------------------
  //
  // Each call writes its whole record.  Coordinates, lengths and widths are
  // host units, written in the file's units; angles and rotations are
  // degrees; `prefix` goes before the record's first line.  Texts and names
  // are 8-bit.  Justifications, line styles and alternate types are the
  // indexes of record_tables.h.

  // " (pt X Y)", continuing the caller's line.
  void WritePoint(kivo::Coord x, kivo::Coord y);
  // Angles are normalised; the sweep runs counter-clockwise from start to end.
  void WriteArc(kivo::Coord x, kivo::Coord y, kivo::Coord radius, kivo::Coord width, double startAngle, double endAngle,
                std::string_view prefix = {});
  // A line of zero length is left out.
  void WriteLine(kivo::Coord x1, kivo::Coord y1, kivo::Coord x2, kivo::Coord y2, kivo::Coord width, int style,
                 std::string_view prefix = {});
  // One line per pair of consecutive vertices.
  void WritePolyline(kivo::ISch_Polygon& polygon, kivo::Coord width, int style, std::string_view prefix = {});
  // An empty style name stands for "(PinStyle)".
  void WriteText(kivo::Coord x, kivo::Coord y, const std::string& text, double rotation, int justify,
                 const std::string& styleName, std::string_view prefix = {});
  void WriteField(kivo::Coord x, kivo::Coord y, const std::string& fieldName, double rotation, int justify,
                  const std::string& styleName, std::string_view prefix = {});
  void WritePoly(kivo::ISch_Polygon& polygon, std::string_view prefix = {});
  // The name is cut to the format's 20 characters.
  void WriteAttr(const std::string& name, const std::string& value, const std::string& styleName, kivo::Coord x,
                 kivo::Coord y, int justify, bool isVisible);
  void WriteHiddenAttr(const std::string& name, const std::string& value);
  void WriteAttachedSymbol(int partNum, int altType, const std::string& symbolName);

  // A pin of a symbol definition with its designator and name texts.  The
  // styles are keywords of the *StyleName mappings ("None": no decoration);
  // the name is already in the format's overbar notation.
  void WritePin(kivo::Coord x, kivo::Coord y, int pinNum, kivo::Coord pinLength, double rotation, bool isFlipped,
                bool dispPinName, bool dispPinDes, const std::string& insideStyle, const std::string& outsideStyle,
                const std::string& insideEdgeStyle, const std::string& outsideEdgeStyle, const std::string& pinName,
                const std::string& pinDes);

  // The built-in symbol of a power object of host style 0..6 under
  // symbolName; other styles write nothing.
  void WritePowerSymbolDef(int style, const std::string& symbolName);

  // ---------------------------------------------------------------------------

  const std::string& TargetFileName() const { return targetFileName_; }
  const std::string& TempFileName() const { return tempFileName_; }
  int FileUnits() const { return fileUnits_; }

 protected:
  void WriteHeader();
  // "(pt X Y)" in the file's units.
  std::string PointText(kivo::Coord x, kivo::Coord y) const;

 private:
  void Discard();

  std::string targetFileName_;
  std::string tempFileName_;
  std::FILE* outFile_ = nullptr;
  int fileUnits_ = 0;
  bool complete_ = false;
  bool writeFailed_ = false;
  int writeError_ = 0;  // errno of the first failed write
};

}  // namespace morix
