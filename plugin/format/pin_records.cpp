// Pin records of symbol definitions and the pin decoration keywords.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/records.h"

namespace morix {

namespace {

// Writes one decoration clause on a line of its own at the pin record's fixed inner indentation; a
// style equal to kNoPinStyle, which every *StyleName mapping returns for an unknown code, writes
// nothing.
void AppendStyle(std::string& out, const char* keyword, const std::string& style) {
  if (style == kNoPinStyle) return;
  out += "      (";
  out += keyword;
  out += ' ';
  out += style;
  out += ")\r\n";
}

}  // namespace

// Host decoration code to inside-style keyword, e.g. 10 -> "ThreeState"; any code not listed maps
// to kNoPinStyle, so AppendStyle leaves the clause out.
std::string InsideStyleName(int code) {
  switch (code) {
    case 8:
      return "Postponed";
    case 9:
      return "OpenLow";
    case 10:
      return "ThreeState";
    case 11:
      return "Amplifier";
    case 12:
      return "Generator";
    case 13:
      return "Hysteresis";
    case 22:
      return "PassiveUp";
    case 23:
      return "OpenHigh";
    case 24:
      return "PassiveDown";
    case 30:
      return "Shift";
    case 32:
      return "Open";
    default:
      return kNoPinStyle;
  }
}

std::string OutsideStyleName(int code) {
  switch (code) {
    case 2:
      return "FlowIn";
    case 5:
      return "Analog";
    case 6:
      return "NonLogic";
    case 25:
      return "Digital";
    case 33:
      return "FlowOut";
    case 34:
      return "FlowBi";
    default:
      return kNoPinStyle;
  }
}

// Only code 3 has an inside edge decoration.
std::string InsideEdgeStyleName(int code) { return code == 3 ? "Clock" : kNoPinStyle; }

std::string OutsideEdgeStyleName(int code) {
  switch (code) {
    case 1:
      return "Dot";
    case 4:
      return "PolarityIn";
    case 17:
      return "PolarityOut";
    default:
      return kNoPinStyle;
  }
}

void TRecordWriter::WritePin(kivo::Coord x, kivo::Coord y, int pinNum, kivo::Coord pinLength, double rotation,
                             bool isFlipped, bool dispPinName, bool dispPinDes, const std::string& insideStyle,
                             const std::string& outsideStyle, const std::string& insideEdgeStyle,
                             const std::string& outsideEdgeStyle, const std::string& pinName,
                             const std::string& pinDes) {
  // A pin needs a length the reader can draw: one that prints as 0 is 1.
  const std::string printed = Coord(pinLength);
  // The test is on the printed text, not on pinLength: in mils 4 host units are 0.0004 mil, which
  // rounds to "0" and is written as "1"; the designator below still uses the unprinted length.
  const std::string length = printed == "0" ? std::string("1") : printed;
  // Half the length in host units, so an odd length puts the designator at a
  // half unit the file's decimals may show.
  const kivo::Coord half = pinLength / 2;

  std::string out = Indentation();
  out += "    (pin (pinNum ";
  out += FormatInt(pinNum);
  out += ")  ";
  out += Point(x, y);
  out += " (rotation ";
  out += FormatFixed1(rotation);
  out += ") (isFlipped ";
  out += BoolText(isFlipped);
  out += ") (pinLength ";
  out += length;
  out += ")\r\n";
  // The decoration clauses always come in this order, outside before inside, whichever of them are
  // present.
  AppendStyle(out, "outsideStyle", outsideStyle);
  AppendStyle(out, "outsideEdgeStyle", outsideEdgeStyle);
  AppendStyle(out, "insideEdgeStyle", insideEdgeStyle);
  AppendStyle(out, "insideStyle", insideStyle);
  out += "      (pinDisplay (dispPinDes ";
  out += BoolText(dispPinDes);
  out += ") (dispPinName ";
  out += BoolText(dispPinName);
  out += ") )\r\n";
  out += "      (pinDes";

  // The designator sits halfway along the pin.
  kivo::Coord desX = CoordSum(x, half);
  kivo::Coord desY = y;
  int desJustify = kLowerCenter;
  // Rotation is matched exactly, so 0 and any other angle keep the default above. Example: x =
  // 1000 and pinLength = 501 give half = 250, so desX = 1250 at rotation 0 and desX = 750 with
  // upper-centre justification at 180.
  if (rotation == 90) {
    desX = x;
    desY = CoordSum(y, half);
  } else if (rotation == 180) {
    desX = CoordSum(x, -half);
    desJustify = kUpperCenter;
  } else if (rotation == 270) {
    desX = x;
    desY = CoordSum(y, -half);
  }
  AppendText(out, desX, desY, pinDes, rotation, desJustify, std::string());

  out += "      )\r\n      (pinName";
  // The name is anchored at the pin's own point and right-justified, after FilterName has
  // processed it.
  AppendText(out, x, y, FilterName(pinName), rotation, kRight, std::string());
  out += "      )\r\n    )\r\n";
  // The whole record reaches the sink in one Put.
  sink_.Put(out);
}

}  // namespace morix
