// The text style definitions of a file: the six fixed styles every file
// carries, then one style per font of the design.  The fixed styles but
// "(Default)" carry the TrueType font `defaultFontId` besides their stroke font.
#pragma once

#include <string>

#include "format/records.h"
#include "styles/velt_font.h"

namespace morix {

void WriteTextStyles(TRecordWriter& out, const TFontList& fonts, int defaultFontId);

// One fixed style: a stroke font of the given height and width (mils) and,
// when allowTType, the TrueType font `defaultFontId`.
void WriteTextStyleDef(TRecordWriter& out, const std::string& name, bool allowTType, double height, double width,
                       bool displayTType, int defaultFontId);
void WriteStrokeFont(TRecordWriter& out, double height, double width);
// The host font `fontId` as a TrueType font; nothing without a schematic
// server.
void WriteTrueTypeFont(TRecordWriter& out, int fontId);
// The style of one font of the design.
void WriteFontStyleDef(TRecordWriter& out, const TVELTFont& font);

}  // namespace morix
