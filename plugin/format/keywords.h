// The small keyword tables of the Velt ASCII records: justifications, line
// styles, alternate display types, pin decorations, and the names of the
// fixed text styles the records refer to.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morix {

// Text styles every file defines (see TVELTAsciiSchFile::WriteTextStyles).
inline constexpr char kDefaultStyle[] = "(Default)";
inline constexpr char kPinStyle[] = "(PinStyle)";
inline constexpr char kPartStyle[] = "(PartStyle)";
inline constexpr char kWireStyle[] = "(WireStyle)";
inline constexpr char kPortStyle[] = "(PortStyle)";
inline constexpr char kDefaultTTFStyle[] = "(DefaultTTF)";

constexpr const char* BoolText(bool value) { return value ? "True" : "False"; }

// Justification indexes, row by row from the upper left.  LowerLeft is the
// format's default: text and field records leave its clause out.
enum TJustify : int {
  kUpperLeft = 0,
  kUpperCenter = 1,
  kUpperRight = 2,
  kLeft = 3,
  kCenter = 4,
  kRight = 5,
  kLowerLeft = 6,
  kLowerCenter = 7,
  kLowerRight = 8,
};

inline constexpr std::array<std::string_view, 9> kJustifyKeywords = {
    "UpperLeft", "UpperCenter", "UpperRight", "Left", "Center", "Right", "LowerLeft", "LowerCenter", "LowerRight"};

// An index outside the table stands for the format's default, so a record
// never carries a keyword the format does not know.
constexpr int NormalizeJustify(int index) { return index >= 0 && index < 9 ? index : kLowerLeft; }
constexpr std::string_view JustifyKeyword(int index) { return kJustifyKeywords[NormalizeJustify(index)]; }

// Line style indexes: 0 solid (no clause), 1 dotted, 2 dashed.  Any other
// index is drawn solid.
constexpr std::string_view LineStyleKeyword(int index) {
  return index == 1 ? "DottedLine" : index == 2 ? "DashedLine" : "";
}

// Alternate display types 0 Normal, 1 IEEE, 2 DeMorgan; others are Normal.
constexpr std::string_view AltTypeKeyword(int index) {
  return index == 1 ? "IEEE" : index == 2 ? "DeMorgan" : "Normal";
}

// Pin decorations: the host's pin-symbol codes (one code space for all four
// positions) to the format's style keywords.  Every code without a keyword
// of that position, 0 included, gives "None", which WritePin leaves out.
inline constexpr char kNoPinStyle[] = "None";
std::string InsideStyleName(int code);
std::string OutsideStyleName(int code);
std::string InsideEdgeStyleName(int code);
std::string OutsideEdgeStyleName(int code);

}  // namespace morix
