#include "sheet/sch_file.h"

#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/sch_server.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/keywords.h"

namespace morix {

namespace {

// The document the schematic server holds under `path`, or none.
kivo::Ref<kivo::ISch_Document> HeldDocument(const std::string& path) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  return server ? server->GetSchDocument(ToHost(path)) : nullptr;
}

// The text styles every file defines.  Stroke heights and widths are in
// mils; every style but "(Default)" also carries the default TrueType font
// and asks for it to be used and shown.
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

}  // namespace

TVELTAsciiSchFile::TVELTAsciiSchFile(const std::string& targetFileName)
    : TVELTAsciiFile(targetFileName), Document(HeldDocument(targetFileName)) {}

bool TVELTAsciiSchFile::Export() {
  if (!OpenOutput()) return false;
  WriteBody();
  MarkComplete();
  return true;
}

void TVELTAsciiSchFile::WriteBody() {}

void TVELTAsciiSchFile::WriteTextStyles() {
  for (const TFixedStyle& style : kFixedStyles)
    WriteTextStyleDef(style.name, style.trueType, style.strokeHeight, style.strokeWidth, style.trueType);
  Fonts.WriteStyles(*this);
}

void TVELTAsciiSchFile::WriteTextStyleDef(const std::string& name, bool allowTType, double height, double width,
                                          bool displayTType) {
  Write("  (textStyleDef \"" + QuoteSafe(name) + "\"\r\n");
  WriteStrokeFont(height, width);
  if (allowTType) WriteTrueTypeFont(DefaultFontId);
  std::string tail = "    (textStyleAllowTType ";
  tail += BoolText(allowTType);
  tail += ")\r\n    (textStyleDisplayTType ";
  tail += BoolText(displayTType);
  tail += ")\r\n  )\r\n";
  Write(tail);
}

void TVELTAsciiSchFile::WriteStrokeFont(double height, double width) {
  std::string out = "    (font\r\n";
  out += "      (fontType Stroke)\r\n";
  out += "      (fontFamily SanSerif)\r\n";
  out += "      (fontFace \"QUALITY\")\r\n";
  out += "      (fontHeight " + FormatFixed1(height) + ")\r\n";
  out += "      (strokeWidth " + FormatFixed1(width) + ")\r\n";
  out += "    )\r\n";
  Write(out);
}

void TVELTAsciiSchFile::WriteTrueTypeFont(int fontId) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  if (!server) return;
  kivo::Ref<kivo::ISch_FontManager> fontManager = server->GetFontManager();
  if (!fontManager) return;
  const THostFont hostFont = ReadHostFont(*fontManager, fontId);
  std::string out = "    (font\r\n";
  out += "      (fontType TrueType)\r\n";
  out += "      (fontFamily Modern)\r\n";
  out += "      (fontFace \"" + QuoteSafe(FromHost(hostFont.FaceName)) + "\")\r\n";
  out += "      (fontHeight " + FormatFixed1(FontHeightInMils(hostFont.Size)) + ")\r\n";
  out += "      (strokeWidth 0.19843 mm)\r\n";
  out += "      (fontWeight " + FormatInt(hostFont.Bold ? 700 : 400) + ")\r\n";
  out += "      (fontCharSet 0)\r\n";
  out += "      (fontOutPrecision 7)\r\n";
  out += "      (fontClipPrecision 32)\r\n";
  out += "      (fontQuality 1)\r\n";
  out += "      (fontPitchAndFamily 6)\r\n";
  out += "    )\r\n";
  Write(out);
}

}  // namespace morix
