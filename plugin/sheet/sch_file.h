// The schematic writer: the common frame of the library and design writers.
#pragma once

#include <string>

#include "styles/velt_font.h"
#include "kivo/sch.h"
#include "writer/ascii_file.h"

namespace morix {

class TVELTAsciiSchFile : public TVELTAsciiFile {
 public:
  // Finds the document the schematic server holds under the output path,
  // then collects the fonts of the current project's sheets.
  explicit TVELTAsciiSchFile(const std::string& targetFileName);

  // Opens the output and writes the body; false when the output could not be
  // created.
  bool Export();

  // The frame's operations, in the order of their slots.
  virtual void WriteBody();
  // The fixed text styles, then one style per font of the design.
  virtual void WriteTextStyles();

 protected:
  // A text style with a stroke font of the given height and width (mils)
  // and, when allowTType, the TrueType font DefaultFontId.
  void WriteTextStyleDef(const std::string& name, bool allowTType, double height, double width, bool displayTType);
  void WriteStrokeFont(double height, double width);
  // Nothing without a schematic server.
  void WriteTrueTypeFont(int fontId);

  // The document being exported: the one the schematic server holds under the
  // output path, if any.
  kivo::Ref<kivo::ISch_Document> Document;
  // Built after Document is found, so the host sees the document lookup
  // first.
  TFontList Fonts;
  int DefaultFontId = 0;
};

}  // namespace morix
