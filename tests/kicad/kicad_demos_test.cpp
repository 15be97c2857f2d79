// The KiCad demo projects of Debian's kicad-demos package: each one loads,
// and its nets agree with the pad nets of its board.
#include <gtest/gtest.h>

#include <filesystem>

#include "board_nets.h"
#include "kicad/kicad_loader.h"
#include "kicad/project.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> DemoProjects() {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(KICAD_DEMOS_DIR, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(KICAD_DEMOS_DIR))
    if (e.path().extension() == ".kicad_pro" && fs::exists(fs::path(e.path()).replace_extension(".kicad_sch")))
      out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Pads whose board net differs from the design net, with the reason (see
// bench/README.md): a project's expected count, every other project none.
struct TKnownDifference {
  const char* project;
  int pads;
};
constexpr TKnownDifference kKnownDifferences[] = {
    // The sheet xilinx.kicad_sch powers its parts from symbols whose value
    // is "+3,3V" and whose pin is named "+3.3V"; the board was made when
    // power nets took the pin's name, the design joins them by value.
    {"kit-dev-coldfire-xilinx_5213", 99},
};

TEST(KicadDemos, NetsAgreeWithTheBoards) {
  const auto projects = DemoProjects();
  if (projects.empty()) GTEST_SKIP() << "the kicad-demos package is not installed (no " << KICAD_DEMOS_DIR << ")";
  for (const fs::path& pro : projects) {
    const fs::path board = fs::path(pro).replace_extension(".kicad_pcb");
    if (!fs::exists(board)) continue;
    const auto project = refhost::kicad::ReadProject(fs::path(pro).replace_extension(".kicad_sch").string(), pro.string());
    const auto agreement = kicadtest::CompareWithBoard(project, kicadtest::ReadBoardPads(board.string()));
    std::printf("%s: %d of %d pads agree, %d board pads not in the design\n", pro.stem().c_str(), agreement.agreeing,
                agreement.compared, agreement.boardOnly);
    if (!agreement.boardOnlyPads.empty()) {
      std::string list;
      for (const std::string& pad : agreement.boardOnlyPads) list += " " + pad;
      std::printf("    board pads not in the design:%s\n", list.c_str());
    }
    int expected = 0;
    for (const auto& k : kKnownDifferences)
      if (pro.stem() == k.project) expected = k.pads;
    EXPECT_GT(agreement.compared, 0) << pro;
    EXPECT_EQ(agreement.compared - agreement.agreeing, expected) << pro << "; first: "
                                                                  << (agreement.differences.empty() ? "" : agreement.differences[0]);
  }
}

}  // namespace
