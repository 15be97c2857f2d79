// Coordinates and lengths as text: host units (10000 per mil) to the file's
// units, and the small numeric helpers the writers share.
#pragma once

#include <cstdint>
#include <string>

namespace morix {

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

std::string FormatCoord(std::int32_t value, int units);
std::string FormatCoordUnit(std::int32_t value, int units);
int AutoUnit(std::int32_t value, int system);
const char* UnitSuffix(int units);
double NormalizeAngle(double degrees);
std::int32_t MilToInternal(double mils);

}  // namespace morix
