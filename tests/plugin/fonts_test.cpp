// The fonts of the project's sheets and the text style definitions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_loader.h"
#include "host/exporter_status.h"
#include "styles/velt_font.h"
#include "plugin/plugin_fixture.h"
#include "plugin/record_output.h"
#include "styles/text_styles.h"

namespace {

using morixtest::Lines;

using morix::TFontList;
using morix::THostFont;
using morix::TVELTFont;
using morixtest::PluginTest;

// Each row fills a host font, turns it into a TVELTFont and checks what is derived from it. The
// key is the point size, "p", the face upper-cased with its spaces dropped, and "BOLD" when bold:
// 8 pt "small caps" gives "8pSMALLCAPS". The style name equals the key up to 20 characters, so the
// 21-character key of the fourth row is cut to 18 characters and ends in "88". The heights follow
// points × 1000 / 72, rounded: 10 pt is 138.9, so 139, and 72 pt is exactly 1000.
TEST(VeltFontTest, StyleNamesHeightsAndWeights) {
  // One row per font: the host input (size, face, bold), then the expected key, style name and
  // FontHeight.
  const struct {
    int size;
    const wchar_t* face;
    bool bold;
    const char* key;
    const char* name;
    double height;
  } cases[] = {
      {10, L"Arial", false, "10pARIAL", "10pARIAL", 139},
      {10, L"Times New Roman", true, "10pTIMESNEWROMANBOLD", "10pTIMESNEWROMANBOLD", 139},
      {12, L"Courier New", true, "12pCOURIERNEWBOLD", "12pCOURIERNEWBOLD", 167},
      {10, L"Microsoft Sans Serif", false, "10pMICROSOFTSANSSERIF", "10pMICROSOFTSANSSE88", 139},
      {8, L"small caps", false, "8pSMALLCAPS", "8pSMALLCAPS", 111},
      {72, L"Inch", false, "72pINCH", "72pINCH", 1000},
      // Only a-z are turned to upper case; the face is 8-bit text.
      {9, L"\u00c4ri\u00e9l \u20ac", false, "9p\xC4RI\xE9L\x80", "9p\xC4RI\xE9L\x80", 125},
  };
  for (const auto& c : cases) {
    THostFont hostFont;
    hostFont.Size = c.size;
    hostFont.FaceName = c.face;
    hostFont.Bold = c.bold;
    // Italic is switched on in every row, so the check below shows it is carried over whatever the
    // face or weight.
    hostFont.Italic = true;
    // The id 42 takes no part in any checked value; only the host font decides the key, the name
    // and the metrics.
    const TVELTFont font(42, hostFont);
    EXPECT_EQ(font.StyleKey, c.key);
    EXPECT_EQ(font.StyleName, c.name);
    // The key goes into the failure message to tell the rows apart.
    EXPECT_EQ(font.FontHeight, c.height) << c.key;
    // Bold gives weight 700 and anything else 400, the only two weights the rows expect.
    EXPECT_EQ(font.FontWeight, c.bold ? 700 : 400) << c.key;
    EXPECT_TRUE(font.Italic);
    // FaceName keeps the wide face exactly as given, with its spaces, lower case and non-ASCII
    // letters, while the key and the name are changed.
    EXPECT_EQ(font.FaceName, c.face);
  }
}

// Fonts 1 and 2 differ only in underline and rotation; 9 only in the letter
// case of its face.  The library's font 7 and font 8 of a sheet outside the
// project are never met.
constexpr char kFontDesign[] = R"json({
  "fonts": [
    {"id": 1, "size": 10, "face": "Arial"},
    {"id": 2, "size": 10, "face": "Arial", "underline": true, "rotation": 90},
    {"id": 3, "size": 10, "face": "Arial", "bold": true},
    {"id": 4, "size": 10, "face": "Arial", "italic": true},
    {"id": 5, "size": 10, "face": "Times New Roman", "bold": true},
    {"id": 6, "size": 10, "face": "Microsoft Sans Serif"},
    {"id": 7, "size": 12, "face": "Courier New", "bold": true},
    {"id": 8, "size": 8, "face": "Courier New"},
    {"id": 9, "size": 10, "face": "arial"}
  ],
  "documents": [
    {"path": "C:\\D\\Lib.SchLib", "kind": "SCHLIB", "open": true,
     "objects": [{"type": "component", "libraryName": "R", "designator": {"text": "R?", "fontId": 7}}]},
    {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "label", "text": "a", "fontId": 1},
      {"type": "netLabel", "text": "N", "fontId": 2},
      {"type": "line", "location": [0, 0], "corner": [10, 0]},
      {"type": "textFrame", "text": "t", "fontId": 3},
      {"type": "other", "kind": 21},
      {"type": "parameter", "name": "P", "text": "p", "fontId": 4},
      {"type": "label", "text": "b", "fontId": 1}
    ]},
    {"path": "C:\\D\\Notes.txt", "kind": "TEXT"},
    {"path": "C:\\D\\B.SchDoc", "kind": "Sch", "open": false, "objects": [
      {"type": "powerObject", "text": "VCC", "fontId": 5},
      {"type": "sheetSymbol", "sheetName": {"text": "S", "fontId": 6}, "fileName": {"text": "f", "fontId": 9}},
      {"type": "label", "text": "c", "fontId": 4}
    ]},
    {"path": "C:\\D\\Other.SchDoc", "kind": "SCH", "open": true,
     "objects": [{"type": "label", "text": "o", "fontId": 8}]}
  ],
  "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents":
    ["C:\\D\\Lib.SchLib", "C:\\D\\A.SchDoc", null, "C:\\D\\Notes.txt", "C:\\D\\B.SchDoc"]}]}
})json";

// Installs a design read from JSON text and collects the fonts of its current project's sheets.
class FontListTest : public PluginTest {
 protected:
  // The design is parsed under the name "fonts.json" and installed in the host before any font is
  // collected.
  void Load(std::string_view json) { Install(refhost::LoadDesignText(json, "fonts.json")); }
  // The fonts of the current project's sheets.
  static TFontList ProjectFonts() {
    // A fresh list per call, so nothing collected by an earlier call is carried into the next.
    TFontList fonts;
    fonts.CollectProjectFonts();
    return fonts;
  }
};

// Only the project's sheets are walked, in project order: the library (font 7), the text document,
// the null entry and the sheet outside the project (font 8) add nothing, while B.SchDoc counts
// although its kind is written "Sch". Fonts are listed in order of first meeting, so A gives 1, 3
// and 4 and B gives 5, 6 and 9; font 2 and the repeated uses of 1 and 4 add no entry. Font 9 stays
// apart from font 1 though both share a style name, and font 4 shares it too but differs in
// italic.
TEST_F(FontListTest, CollectsTheDistinctFontsOfTheProjectSheets) {
  Load(kFontDesign);
  {
    // The list lives only in this block, so the iterator and reference checks below run after it
    // has been destroyed.
    const TFontList fonts = ProjectFonts();
    const struct {
      int id;
      const char* styleName;
      bool italic;
    } expected[] = {
        {1, "10pARIAL", false},
        {3, "10pARIALBOLD", false},
        {4, "10pARIAL", true},
        {5, "10pTIMESNEWROMANBOLD", false},
        {6, "10pMICROSOFTSANSSE88", false},
        {9, "10pARIAL", false},
    };
    // ASSERT rather than EXPECT: the loop indexes expected with the list's own count and must not
    // run past it.
    ASSERT_EQ(fonts.Count(), std::size(expected));
    for (std::size_t i = 0; i < fonts.Count(); ++i) {
      EXPECT_EQ(fonts.Font(i).FontId, expected[i].id) << i;
      EXPECT_EQ(fonts.Font(i).StyleName, expected[i].styleName) << i;
      EXPECT_EQ(fonts.Font(i).Italic, expected[i].italic) << i;
    }

    // Font 2 equals listed font 1 but is not listed under its own id.
    EXPECT_TRUE(fonts.ContainsFont(2));
    // Font 7 appears only on the library sheet, which the walk passes over.
    EXPECT_FALSE(fonts.ContainsFont(7));
    EXPECT_EQ(fonts.StyleNameOf(1), "10pARIAL");
    EXPECT_EQ(fonts.StyleNameOf(3), "10pARIALBOLD");
    // ContainsFont and StyleNameOf differ: font 2 is contained, yet only listed ids have a name of
    // their own and every other id falls back to "(DefaultTTF)".
    EXPECT_EQ(fonts.StyleNameOf(2), "(DefaultTTF)");
    EXPECT_EQ(fonts.StyleNameOf(7), "(DefaultTTF)");
    // An id that no font has gets the same fallback rather than an error.
    EXPECT_EQ(fonts.StyleNameOf(12345), "(DefaultTTF)");
  }

  // The closed sheet was opened to be read.
  EXPECT_TRUE(refhost::Host::Get().FindDocument(L"C:\\D\\B.SchDoc")->open);
  // The walk leaves no schematic iterator open and no host reference held once the list is built.
  EXPECT_EQ(refhost::Host::Get().Design().schematic->LiveIterators(), 0);
  EXPECT_EQ(refhost::Runtime::Get().OutstandingRefs(), 0);

  // Five project positions: a total of 6, of which the two sheets step 1/6
  // (17 %) and 2/6 (33 %).
  const std::vector<int> codes = display_.Codes();
  // At least four codes are needed for the two opening and two closing codes checked below.
  ASSERT_GE(codes.size(), 4u);
  // The progress opens with -3 then -5, and the second status carries the caption.
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 2), (std::vector<int>{-3, -5}));
  EXPECT_EQ(display_.statuses[1].text, "Processing fonts");
  // The step code -7 is seen 33 times, as many as the percentage the second sheet reaches in the
  // comment above.
  EXPECT_EQ(display_.Count(-7), 33);
  // It closes with -6 then -4, after which the shared progress state is no longer active.
  EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{-6, -4}));
  EXPECT_FALSE(morix::Progress().active);
}

// With no current project (-1) the walk never starts: the list is empty and not a single status is
// shown.
TEST_F(FontListTest, NoProjectOrNoSheetsGiveAnEmptyList) {
  auto design = BasicDesign();
  design->currentProject = -1;
  Install(std::move(design));
  EXPECT_EQ(ProjectFonts().Count(), 0u);
  EXPECT_TRUE(display_.statuses.empty());

  // A project without sheets still opens and closes the progress, but no -7 step comes between.
  Install(BasicDesign());
  EXPECT_EQ(ProjectFonts().Count(), 0u);
  EXPECT_EQ(display_.Codes(), (std::vector<int>{-3, -5, -6, -4}));
}

// The failure must unwind cleanly: the exception leaves CollectProjectFonts, yet the progress is
// closed with its final -4 and every iterator and host reference is released.
TEST_F(FontListTest, AFailingHostCallEndsTheProgressAndTheWalk) {
  // Font 99 is unknown to the font manager.
  Load(R"json({
    "fonts": [{"id": 1, "size": 10, "face": "Arial"}],
    "documents": [{"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "label", "text": "a", "fontId": 1}, {"type": "label", "text": "b", "fontId": 99}]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}
  })json");
  // Label "a" is read first, so the throw comes from font 99 in the middle of the sheet's walk.
  EXPECT_THROW(ProjectFonts(), kivo::EHostError);
  EXPECT_FALSE(morix::Progress().active);
  EXPECT_EQ(display_.Codes().back(), -4);
  EXPECT_EQ(refhost::Host::Get().Design().schematic->LiveIterators(), 0);
  EXPECT_EQ(refhost::Runtime::Get().OutstandingRefs(), 0);
}

// The stroke font of a fixed style and, for all but "(Default)", the
// TrueType font of the default font 1 (Arial 10 pt).
std::string FixedStyle(std::string_view name, std::string_view height, std::string_view width, bool trueType) {
  // The stroke part is the same for every fixed style apart from name, height and stroke width,
  // which are passed as ready-formatted text such as "100.0".
  std::string text = Lines({
      "  (textStyleDef \"" + std::string(name) + "\"",
      "    (font",
      "      (fontType Stroke)",
      "      (fontFamily SanSerif)",
      "      (fontFace \"QUALITY\")",
      "      (fontHeight " + std::string(height) + ")",
      "      (strokeWidth " + std::string(width) + ")",
      "    )",
  });
  // The TrueType part never changes: the face of font 1 at 139.0, the height the first test
  // derives for 10 pt.
  if (trueType) {
    text += Lines({
        "    (font",
        "      (fontType TrueType)",
        "      (fontFamily Modern)",
        "      (fontFace \"Arial\")",
        "      (fontHeight 139.0)",
        "      (strokeWidth 0.19843 mm)",
        "      (fontWeight 400)",
        "      (fontCharSet 0)",
        "      (fontOutPrecision 7)",
        "      (fontClipPrecision 32)",
        "      (fontQuality 1)",
        "      (fontPitchAndFamily 6)",
        "    )",
    });
  }
  // One flag feeds both AllowTType and DisplayTType, so a style without a TrueType font declares
  // both False.
  const char* flag = trueType ? "True" : "False";
  text += Lines({
      std::string("    (textStyleAllowTType ") + flag + ")",
      std::string("    (textStyleDisplayTType ") + flag + ")",
      "  )",
  });
  return text;
}

// Writes the project's fonts as text-style records and returns the records as one string.
class TextStylesTest : public FontListTest {
 protected:
  std::string Styles() {
    const TFontList fonts = ProjectFonts();
    // The lambda holds the list by reference; it runs only inside RecordsOf, while the list is
    // alive.
    return morixtest::RecordsOf([&](morix::TRecordWriter& out) { morix::WriteTextStyles(out, fonts, 1); });
  }
};

// Six fixed styles always lead, in one order, "(Default)" being the only one without a TrueType
// font; then one style follows per listed font, in list order. Font 1 is on no sheet, so only
// fonts 2 and 3 follow, and each carries fontItalic, which the fixed TrueType parts leave out.
TEST_F(TextStylesTest, SixFixedStylesThenOnePerFont) {
  Load(R"json({
    "fonts": [{"id": 1, "size": 10, "face": "Arial"}, {"id": 2, "size": 12, "face": "Times New Roman", "bold": true},
              {"id": 3, "size": 10, "face": "Arial", "italic": true}],
    "documents": [{"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "label", "text": "a", "fontId": 2}, {"type": "label", "text": "b", "fontId": 3}]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}
  })json");
  const std::string fixed =
      FixedStyle("(Default)", "100.0", "10.0", false) + FixedStyle("(PinStyle)", "91.0", "9.0", true) +
      FixedStyle("(PartStyle)", "100.0", "10.0", true) + FixedStyle("(WireStyle)", "60.0", "9.0", true) +
      FixedStyle("(PortStyle)", "60.0", "9.0", true) + FixedStyle("(DefaultTTF)", "100.0", "10.0", true);
  // The style name loses the face's spaces; fontFace keeps them.
  const std::string perFont = Lines({
      "  (textStyleDef \"12pTIMESNEWROMANBOLD\"",
      "    (font",
      "      (fontType TrueType)",
      "      (fontFamily Modern)",
      "      (fontFace \"Times New Roman\")",
      "      (fontHeight 167.0)",
      "      (strokeWidth 0.19843 mm)",
      "      (fontWeight 700)",
      "      (fontItalic False)",
      "      (fontCharSet 0)",
      "      (fontOutPrecision 7)",
      "      (fontClipPrecision 32)",
      "      (fontQuality 1)",
      "      (fontPitchAndFamily 6)",
      "    )",
      "    (textStyleAllowTType True)",
      "    (textStyleDisplayTType True)",
      "  )",
      "  (textStyleDef \"10pARIAL\"",
      "    (font",
      "      (fontType TrueType)",
      "      (fontFamily Modern)",
      "      (fontFace \"Arial\")",
      "      (fontHeight 139.0)",
      "      (strokeWidth 0.19843 mm)",
      "      (fontWeight 400)",
      "      (fontItalic True)",
      "      (fontCharSet 0)",
      "      (fontOutPrecision 7)",
      "      (fontClipPrecision 32)",
      "      (fontQuality 1)",
      "      (fontPitchAndFamily 6)",
      "    )",
      "    (textStyleAllowTType True)",
      "    (textStyleDisplayTType True)",
      "  )",
  });
  // Compared as a whole, so any change of order, spacing or line ends fails.
  EXPECT_EQ(Styles(), fixed + perFont);
}

// No design is loaded here, and with the schematic module removed none of the fixed styles gets a
// TrueType font, while the allow and display flags of "(PinStyle)" still read True.
TEST_F(TextStylesTest, WithoutASchematicServerTheFixedStylesHaveNoTrueTypeFont) {
  refhost::Host::Get().client.schematicModule = nullptr;
  const std::string styles = Styles();
  EXPECT_EQ(styles.find("TrueType"), std::string::npos);
  // Only the text before "(PartStyle)" is compared: "(Default)" as usual and "(PinStyle)" with its
  // stroke part alone.
  EXPECT_EQ(styles.substr(0, styles.find("  (textStyleDef \"(PartStyle)\"")),
            FixedStyle("(Default)", "100.0", "10.0", false) +
                Lines({"  (textStyleDef \"(PinStyle)\"", "    (font", "      (fontType Stroke)",
                       "      (fontFamily SanSerif)", "      (fontFace \"QUALITY\")", "      (fontHeight 91.0)",
                       "      (strokeWidth 9.0)", "    )", "    (textStyleAllowTType True)",
                       "    (textStyleDisplayTType True)", "  )"}));
}

// Style and face names are written as they are unless they would end their
// quotes early.
TEST_F(TextStylesTest, NamesStayOneQuotedValue) {
  Load(R"json({
    "fonts": [{"id": 1, "size": 10, "face": "Arial"}, {"id": 2, "size": 10, "face": "My \"Face\" \\"}],
    "documents": [{"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "label", "text": "a", "fontId": 2}]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}
  })json");
  const std::string styles = Styles();
  EXPECT_NE(styles.find("  (textStyleDef \"10pMY\\\"FACE\\\"_\"\r\n"), std::string::npos);
  EXPECT_NE(styles.find("      (fontFace \"My \\\"Face\\\" \\\\\")\r\n"), std::string::npos);
}

}  // namespace
