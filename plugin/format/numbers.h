// The one number module of the output: every number text of the Velt ASCII
// file and of the log comes from here.  None depends on the process locale or
// on the decimal-separator setting: '.' is the decimal point, there is no
// thousands separator.
//
// Both floating formats first take the value to 15 significant digits: the
// exact binary value of the double, rounded half away from zero. That decimal
// is "the number" from then on, so both formats agree on what a value is:
// 0.35 (binary 0.34999999999999997...) is 0.350000000000000 and prints as
// "0.35" and "0.4", never "0.3".
//
// FormatFixed1: one decimal, the 15-digit decimal rounded half away from
// zero at the first decimal place: 90 -> "90.0", 0.25 -> "0.3",
// -0.25 -> "-0.3", 2.45 -> "2.5", 0.04 -> "0.0". A value that rounds to zero
// prints without a sign ("0.0", also for -0.0 and -0.04). Values of 1E15 and
// above are written in full with zeros after the 15th digit.
//
// FormatGeneral: the 15-digit decimal without trailing zeros and without a
// point when there is no fraction (45 -> "45", 22.5 -> "22.5", 0.19843 ->
// "0.19843"). Exponent form "dE-n" / "d.dddEn" (upper-case E, '-' only for a
// negative exponent, no leading zeros in it) when the rounded value is below
// 0.00001 in magnitude (1E-7) or has more than 15 digits before the point
// (1E15, 1.5E20). Zero, either sign, is "0".
//
// Non-finite values, which the writers never produce, print as "NAN", "INF"
// and "-INF".
#pragma once

#include <cstdint>
#include <string>

namespace morix {

std::string FormatFixed1(double value);
std::string FormatGeneral(double value);
std::string FormatInt(std::int64_t value);

// ---- Coordinates and lengths ------------------------------------------------
//
// Host units (10000 per mil) in the file's units.  FormatCoord converts, rounds
// the fraction to 3 (imperial) or 5 (metric) decimals half to even in extended
// precision, prints 3 or 2 decimals and drops trailing zeros and a bare point:
// 0 -> "0", 25000 -> "2.5", 12344 -> "1.234", -12344 -> "-1.234".
// FormatCoordUnit appends the unit's suffix ("2.5mil").

// Unit indexes: 0 mil, 1 mm, 2 in, 3 cm, 4 host default (10 mil), 5 m,
// 6 automatic imperial, 7 automatic metric.
enum TUnit : int {
  kMil = 0,
  kMM = 1,
  kInch = 2,
  kCM = 3,
  kDefaultUnit = 4,
  kMetre = 5,
  kAutoImperial = 6,
  kAutoMetric = 7
};

// a + b and a - b of host coordinates, held to the 32-bit range: a point
// computed beyond the last host unit stays at the edge instead of wrapping to
// the far side.
std::int32_t CoordSum(std::int32_t a, std::int32_t b);
std::int32_t CoordDifference(std::int32_t a, std::int32_t b);

std::string FormatCoord(std::int32_t value, int units);
// FormatCoord's text appended to `out`, without a string of its own.
void AppendCoord(std::string& out, std::int32_t value, int units);
// FormatCoord by the conversion through a double in every case; FormatCoord
// takes a shorter road for mils that gives the same text.
std::string FormatCoordConverted(std::int32_t value, int units);
std::string FormatCoordUnit(std::int32_t value, int units);
int AutoUnit(std::int32_t value, int system);
const char* UnitSuffix(int units);
double NormalizeAngle(double degrees);
std::int32_t MilToInternal(double mils);

}  // namespace morix
