/*
 * Drives the plug-in's progress reporting against the recording display. BeginProgress sends codes
 * -3 then -5 carrying the caption, and each StepProgress sends one -7 code per whole percent
 * gained. EndProgress sends -6 then -4 and leaves progress inactive. The export status codes and
 * the case without a status bar are checked as well.
 */
#include <gtest/gtest.h>

#include "host/exporter_status.h"
#include "plugin/plugin_fixture.h"

namespace {

using morixtest::PluginTest;

struct ProgressCase {
  int total;
  int steps;
  std::vector<int> stepCodes;  // number of -7 codes sent by each step
};

class ProgressTest : public PluginTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, SendsOneStepCodePerWholePercentGained) {
  const ProgressCase& c = GetParam();
  morix::BeginProgress("Caption", c.total);
  ASSERT_EQ(display_.Codes(), (std::vector<int>{-3, -5}));
  EXPECT_EQ(display_.statuses[1].text, "Caption");
  for (int i = 0; i < c.steps; ++i) {
    std::size_t before = display_.statuses.size();
    morix::StepProgress();
    // Compares only the codes added by this step, so earlier steps' codes do not count.
    EXPECT_EQ(static_cast<int>(display_.statuses.size() - before), c.stepCodes[static_cast<std::size_t>(i)])
        << "step " << i + 1;
  }
  morix::EndProgress();
  auto codes = display_.Codes();
  EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{-6, -4}));
  EXPECT_FALSE(morix::Progress().active);
}

// Total 3 reaches 33, 67 and 100 percent, hence 33, 34 and 33 codes; total 400 first gains a whole
// percent on step three (0.75 rounds to 1); total 0 gives all 100 on the first step; steps past
// the total add none.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressTest,
                         ::testing::Values(ProgressCase{0, 2, {100, 0}}, ProgressCase{3, 4, {33, 34, 33, 0}},
                                           ProgressCase{400, 4, {0, 0, 1, 0}}, ProgressCase{1, 3, {100, 0, 0}},
                                           // 2.5 % rounds to 2, 7.5 % to 8: halves go to the even neighbour.
                                           ProgressCase{40, 3, {2, 3, 3}}));

TEST_F(PluginTest, EndProgressWhenIdleSendsNothing) {
  morix::EndProgress();
  morix::StepProgress();
  EXPECT_TRUE(display_.statuses.empty());
}

TEST_F(PluginTest, ExportStatusCodesAndTexts) {
  morix::ShowExportStatus();
  morix::ClearExportStatus();
  // ShowExportStatus sends -3 then code 2 with the status text, and ClearExportStatus sends -4.
  ASSERT_EQ(display_.Codes(), (std::vector<int>{-3, 2, -4}));
  EXPECT_EQ(display_.statuses[1].text, "Exporting as Velt V16 ASCII design");
}

TEST_F(PluginTest, WithoutAStatusBarNothingIsSentButProgressCounts) {
  auto design = BasicDesign();
  design->hasStatusBar = false;
  Install(std::move(design));
  morix::BeginProgress("Caption", 2);
  morix::StepProgress();
  EXPECT_TRUE(display_.statuses.empty());
  // No code reaches the display, yet the count advances: one of two steps is 50 percent.
  EXPECT_EQ(morix::Progress().lastPercent, 50);
  morix::EndProgress();
}

}  // namespace
