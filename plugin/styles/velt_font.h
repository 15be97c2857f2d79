// The host fonts used by the texts of the current project's sheets, each of
// which becomes a text style of its own in the Velt ASCII file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kivo/sch.h"

namespace morix {

// A font as the host's font manager describes it.
struct THostFont {
  int Size = 0;  // points
  int Rotation = 0;
  bool Underline = false;
  bool Italic = false;
  bool Bold = false;
  bool StrikeOut = false;
  kivo::HostText FaceName;
};

THostFont ReadHostFont(kivo::ISch_FontManager& fontManager, int fontId);

// A point size in mils, rounded to a whole number (halves to even):
// 10 points -> 139.
double FontHeightInMils(int pointSize);

// The style name of a font before it is cut to the format's 20 characters:
// size, "p", the face without spaces in upper case, and "BOLD" for a bold
// font: Arial 10 pt -> "10pARIAL".
std::string FontStyleKey(const THostFont& hostFont);

// One font used by the design.
class TVELTFont {
 public:
  TVELTFont(int fontId, const THostFont& hostFont);

  std::int32_t FontId;
  kivo::HostText FaceName;
  std::string StyleName;         // StyleKey cut to 20 characters
  double FontHeight;             // mils
  double StrokeWidth = 0.19843;  // millimetres
  std::int32_t FontWeight;
  std::int32_t CharSet = 0;
  std::int32_t OutPrecision = 7;
  std::int32_t ClipPrecision = 32;
  std::int32_t Quality = 1;
  std::int32_t PitchAndFamily = 6;
  bool Italic;
  std::string StyleKey;
};

// The distinct fonts of the texts of the current project's sheets, in the
// order they were met.  Fonts count as the same when face, style key,
// height, weight and slant agree; underline, strike-out and rotation play no
// part, so two font ids may stand for one listed font.  The list only
// supplies data; styles/text_styles.h writes the style definitions.
class TFontList {
 public:
  // An empty list.
  TFontList() = default;
  // Walks the current project's sheets, with a "Processing fonts" progress,
  // and appends their fonts.  Nothing without a workspace, a current project
  // or a schematic server.
  void CollectProjectFonts();
  // Appends a font unless an equal one is listed.
  void Add(TVELTFont font);
  TFontList(const TFontList&) = delete;
  TFontList& operator=(const TFontList&) = delete;
  TFontList(TFontList&&) = default;
  TFontList& operator=(TFontList&&) = default;

  // Whether a font equal to the one fontId denotes is listed (asks the
  // host for the font).
  bool ContainsFont(int fontId) const;

  // The style name of the first listed font with this id; "(DefaultTTF)"
  // when no listed font carries it.
  std::string StyleNameOf(int fontId) const;

  std::size_t Count() const { return fonts_.size(); }
  const TVELTFont& Font(std::size_t index) const { return fonts_[index]; }

 private:
  // The fields that make two fonts the same.
  struct Key {
    kivo::HostText faceName;
    std::string styleKey;
    double fontHeight;
    std::int32_t fontWeight;
    bool italic;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  static Key KeyOf(const TVELTFont& font);

  void CollectSheet(kivo::ISch_Document& sheet, kivo::ISch_FontManager& fontManager);
  void AddFont(int fontId, kivo::ISch_FontManager& fontManager);

  std::vector<TVELTFont> fonts_;
  std::unordered_set<Key, KeyHash> keys_;
  // Font id -> position of the first listed font with that id.
  std::unordered_map<std::int32_t, std::size_t> byFontId_;
};

}  // namespace morix
