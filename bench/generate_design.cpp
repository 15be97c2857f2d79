// generate-design SCALE [cross] OUT.json: writes the benchmark design times
// SCALE (a number, "1/8" allowed), its cross-sheet shape when "cross" is given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "large_design.h"

// Accepts two forms, SCALE OUT.json or SCALE cross OUT.json; any other count prints the usage and
// returns 2.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: generate-design SCALE [cross] OUT.json\n");
    return 2;
  }
  const std::string scaleText = argv[1];
  // atof reads "1/8" as 1; the line below then divides the numerator by the denominator, giving
  // 0.125.
  double scale = std::atof(scaleText.c_str());
  if (auto slash = scaleText.find('/'); slash != std::string::npos)
    scale = std::atof(scaleText.substr(0, slash).c_str()) / std::atof(scaleText.substr(slash + 1).c_str());
  const bool cross = argc == 4 && std::string(argv[2]) == "cross";
  // A scale atof cannot read comes out as 0 and is refused here, as is a middle argument other
  // than "cross".
  if (scale <= 0 || (argc == 4 && !cross)) {
    std::fprintf(stderr, "generate-design: bad arguments\n");
    return 2;
  }
  const std::string text = bench::GenerateLargeDesign(bench::ScaledDesign(scale, cross));
  std::FILE* out = std::fopen(argv[argc - 1], "wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
    std::perror(argv[argc - 1]);
    return 1;
  }
  return 0;
}
