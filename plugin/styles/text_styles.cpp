/*
 * Writes the file's text style definitions: six fixed styles from a table, then one per font
 * collected for the design. Each fixed style has a stroke font block and, when it allows TrueType,
 * a TrueType block read from the schematic server's font manager for the default font id. Each
 * per-font style has only a TrueType block built from the collected font's fields. Both TrueType
 * paths share AppendTrueTypeFont for the leading fields, then add their own character-set and
 * precision lines and the closing parenthesis. Lines end with CR LF.
 */
#include "styles/text_styles.h"

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/host_text.h"
#include "host/sch_server.h"

namespace morix {

namespace {

// The styles every file defines.  Stroke heights and widths are in mils;
// every style but "(Default)" also carries the default TrueType font and asks
// for it to be used and shown.
struct TFixedStyle {
  const char* name;
  double strokeHeight;
  double strokeWidth;
  bool trueType;
};

constexpr TFixedStyle kFixedStyles[] = {
    {kDefaultStyle, 100, 10, false}, {kPinStyle, 91, 9, true},  {kPartStyle, 100, 10, true},
    {kWireStyle, 60, 9, true},       {kPortStyle, 60, 9, true}, {kDefaultTTFStyle, 100, 10, true},
};

// The lines of a TrueType font block from "(fontWeight" on, up to the line
// before "(fontCharSet": the font's own fields.
struct TTrueTypeFields {
  std::string faceName;
  double height;
  std::string strokeWidth;  // with its unit
  int weight;
  const char* italic;  // nullptr: no fontItalic line
};

void AppendTrueTypeFont(std::string& out, const TTrueTypeFields& font) {
  out += "    (font\r\n";
  out += "      (fontType TrueType)\r\n";
  out += "      (fontFamily Modern)\r\n";
  out += "      (fontFace " + Quoted(font.faceName, TQuoting::Verbatim) + ")\r\n";
  out += "      (fontHeight " + FormatFixed1(font.height) + ")\r\n";
  out += "      (strokeWidth " + font.strokeWidth + ")\r\n";
  out += "      (fontWeight " + FormatInt(font.weight) + ")\r\n";
  // Null omits the line: the default-font path passes null, the per-font path passes the boolean
  // text.
  if (font.italic) out += std::string("      (fontItalic ") + font.italic + ")\r\n";
}

}  // namespace

void WriteTextStyles(TRecordWriter& out, const TFontList& fonts, int defaultFontId) {
  for (const TFixedStyle& style : kFixedStyles)
    WriteTextStyleDef(out, style.name, style.trueType, style.strokeHeight, style.strokeWidth, style.trueType,
                      defaultFontId);
  for (std::size_t i = 0; i < fonts.Count(); ++i) WriteFontStyleDef(out, fonts.Font(i));
}

void WriteTextStyleDef(TRecordWriter& out, const std::string& name, bool allowTType, double height, double width,
                       bool displayTType, int defaultFontId) {
  out.PutLine("  (textStyleDef " + Quoted(name, TQuoting::Verbatim));
  WriteStrokeFont(out, height, width);
  // The TrueType block sits between the stroke font and the two flags, and appears only for styles
  // that allow it.
  if (allowTType) WriteTrueTypeFont(out, defaultFontId);
  std::string tail = "    (textStyleAllowTType ";
  tail += BoolText(allowTType);
  tail += ")\r\n    (textStyleDisplayTType ";
  tail += BoolText(displayTType);
  tail += ")\r\n  )\r\n";
  out.Put(tail);
}

void WriteStrokeFont(TRecordWriter& out, double height, double width) {
  std::string text = "    (font\r\n";
  text += "      (fontType Stroke)\r\n";
  text += "      (fontFamily SanSerif)\r\n";
  text += "      (fontFace \"QUALITY\")\r\n";
  text += "      (fontHeight " + FormatFixed1(height) + ")\r\n";
  text += "      (strokeWidth " + FormatFixed1(width) + ")\r\n";
  text += "    )\r\n";
  out.Put(text);
}

void WriteTrueTypeFont(TRecordWriter& out, int fontId) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  // Without a server or font manager the block is left out, and the style still says it allows
  // TrueType.
  if (!server) return;
  kivo::Ref<kivo::ISch_FontManager> fontManager = server->GetFontManager();
  if (!fontManager) return;
  const THostFont hostFont = ReadHostFont(*fontManager, fontId);
  std::string text;
  AppendTrueTypeFont(text, {FromHost(hostFont.FaceName), FontHeightInMils(hostFont.Size), "0.19843 mm",
                            hostFont.Bold ? 700 : 400, nullptr});
  text += "      (fontCharSet 0)\r\n";
  text += "      (fontOutPrecision 7)\r\n";
  text += "      (fontClipPrecision 32)\r\n";
  text += "      (fontQuality 1)\r\n";
  text += "      (fontPitchAndFamily 6)\r\n";
  text += "    )\r\n";
  out.Put(text);
}

void WriteFontStyleDef(TRecordWriter& out, const TVELTFont& font) {
  std::string text = "  (textStyleDef " + Quoted(font.StyleName, TQuoting::Verbatim) + "\r\n";
  // Height is used as collected, and the stroke width is formatted in general notation with " mm"
  // appended.
  AppendTrueTypeFont(text, {FromHost(font.FaceName), font.FontHeight, FormatGeneral(font.StrokeWidth) + " mm",
                            font.FontWeight, BoolText(font.Italic)});
  text += "      (fontCharSet " + FormatInt(font.CharSet) + ")\r\n";
  text += "      (fontOutPrecision " + FormatInt(font.OutPrecision) + ")\r\n";
  text += "      (fontClipPrecision " + FormatInt(font.ClipPrecision) + ")\r\n";
  text += "      (fontQuality " + FormatInt(font.Quality) + ")\r\n";
  text += "      (fontPitchAndFamily " + FormatInt(font.PitchAndFamily) + ")\r\n";
  text += "    )\r\n";
  // Per-font styles always allow and show TrueType and carry no stroke font block.
  text += "    (textStyleAllowTType True)\r\n";
  text += "    (textStyleDisplayTType True)\r\n";
  text += "  )\r\n";
  out.Put(text);
}

}  // namespace morix
