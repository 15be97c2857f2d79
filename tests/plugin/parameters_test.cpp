/*
 * Checks morix::GetParameterValue, which reads a parameter string of Name=Value entries separated
 * by '|', stores the value of a named entry in an output string and returns whether it found one.
 * The parameterized cases cover null and empty strings, names that ignore case, trimmed values,
 * '=' inside a value, duplicates where the first one wins, entries without '=', and empty names. A
 * second test passes different strings one after another.
 */
#include <gtest/gtest.h>

#include "entry/export_interface.h"

namespace {

struct ParameterCase {
  const char* params;
  const char* name;
  bool found;
  const char* value;
};

class ParameterValueTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterValueTest, LooksUpTheFirstMatchingName) {
  const ParameterCase& c = GetParam();
  // Starting from a non-empty text shows that a miss leaves the output empty rather than stale:
  // every case with found false expects "".
  std::string value = "stale";
  EXPECT_EQ(morix::GetParameterValue(c.params, c.name, value), c.found);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterValueTest,
    ::testing::Values(ParameterCase{nullptr, "FileName", false, ""}, ParameterCase{"", "FileName", false, ""},
                      ParameterCase{"FileName=a.sch|FileType=SCH", "FileType", true, "SCH"},
                      // Names ignore the case of a-z; values keep theirs.
                      ParameterCase{"filename=C:\\Out\\A.sch", "FileName", true, "C:\\Out\\A.sch"},
                      ParameterCase{"FileName= C:\\out\\a.sch ", "FileName", true, "C:\\out\\a.sch"},
                      ParameterCase{"FileName=a=b.txt", "FileName", true, "a=b.txt"},
                      ParameterCase{"FileType=SCH|FileType=LIA", "FileType", true, "SCH"},
                      ParameterCase{"Flag|FileType=LIA", "FileType", true, "LIA"},
                      ParameterCase{"Flag|=x|FileType=LIA", "Flag", false, ""}, ParameterCase{"=x", "", false, ""},
                      // Control characters around a name do not count; inside they do.
                      ParameterCase{"\tFileType\t=SCH", "FileType", true, "SCH"},
                      ParameterCase{"File Type=SCH", "FileType", false, ""},
                      ParameterCase{"FileType=", "FileType", true, ""},
                      ParameterCase{"FileTypeX=SCH|FileType=LIA", "FileType", true, "LIA"},
                      ParameterCase{"FileName=a|", "FileName", true, "a"}));

// Each call must see only its own string's pairs, so "FileType=SCH" no longer finds FileName even
// though the two earlier strings held it.
TEST(ParameterCacheTest, ANewStringReplacesTheCachedPairs) {
  std::string value;
  ASSERT_TRUE(morix::GetParameterValue("FileName=one", "FileName", value));
  EXPECT_EQ(value, "one");
  ASSERT_TRUE(morix::GetParameterValue("FileName=two", "FileName", value));
  EXPECT_EQ(value, "two");
  EXPECT_FALSE(morix::GetParameterValue("FileType=SCH", "FileName", value));
}

}  // namespace
