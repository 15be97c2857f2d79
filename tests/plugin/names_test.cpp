#include "format/names.h"

#include <gtest/gtest.h>

#include <string>

#include "format/string_list.h"

namespace morix {
namespace {

using std::string;

struct TextCase {
  string input;
  string expected;
};

TEST(EscapeQuotedTest, EscapesQuotesAndBackslashesOnly) {
  const TextCase cases[] = {
      {"", ""},       {"plain text 1", "plain text 1"}, {"a\"b", "a\\\"b"}, {"C:\\x", "C:\\\\x"}, {"\"\\", "\\\"\\\\"},
      {"\\", "\\\\"}, {"it's ~ok~", "it's ~ok~"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(EscapeQuoted(c.input), c.expected) << c.input;
}

// No line of the file ends inside a string: line breaks are written as \r
// and \n whichever way the text is quoted.
TEST(QuotedTest, LineBreaksNeverEndALine) {
  EXPECT_EQ(morix::Quoted("Filter:\nFc = 1kHz", morix::TQuoting::Escaped), "\"Filter:\\nFc = 1kHz\"");
  EXPECT_EQ(morix::Quoted("a\r\nb", morix::TQuoting::Verbatim), "\"a\\r\\nb\"");
  EXPECT_EQ(morix::Quoted("a\\b\nc", morix::TQuoting::Verbatim), "\"a\\\\b\\nc\"");
  EXPECT_EQ(morix::Quoted("a\\\"\n", morix::TQuoting::PreEscaped), "\"a\\\"\\n\"");
}

TEST(QuotedTest, VerbatimEscapesOnlyWhatWouldNotReadBack) {
  const TextCase cases[] = {
      {"", ""},
      {"R1", "R1"},
      {"A\\B", "A\\B"},  // lone backslash before a letter reads back
      {"\\RESET", "\\RESET"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"A\\\\B", "A\\\\\\\\B"},  // two backslashes in a row
      {"ends\\", "ends\\\\"},
      {"A\\\"", "A\\\\\\\""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(morix::Quoted(c.input, morix::TQuoting::Verbatim), "\"" + c.expected + "\"") << c.input;
    EXPECT_EQ(morix::Quoted(c.input, morix::TQuoting::PreEscaped), "\"" + c.input + "\"") << c.input;
    std::string escaped = "\"";
    escaped += morix::EscapeQuoted(c.input);
    escaped += '"';
    EXPECT_EQ(morix::Quoted(c.input, morix::TQuoting::Escaped), escaped);
  }
}

TEST(ShortenNameTest, CutsWithCheckValue) {
  const struct {
    string name;
    std::size_t maxLen;
    string expected;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 20, "ABCDEFGHIJKLMNOPQR67"},
      {"10pMICROSOFTSANSSERIF", 20, "10pMICROSOFTSANSSE88"},
      // Exactly at the limit: unchanged.
      {"10pTIMESNEWROMANBOLD", 20, "10pTIMESNEWROMANBOLD"},
      {"", 20, ""},
      // Backslashes become '_' whatever the length ...
      {"A\\B", 20, "A_B"},
      // ... and the check value is taken over the original characters:
      // length 3 -> rotate 06 ^ 41 = 47 -> 8E ^ 5C = D2 -> A5 ^ 42 = E7.
      {"A\\B", 2, "E7"},
      {"A_B", 2, "E1"},
      // The check value wraps the length modulo 256 and uses unsigned codes.
      {string(300, 'A'), 4, "AA0E"},
      {"\xFF\xFF\xFF", 2, "E7"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenName(c.name, c.maxLen), c.expected) << c.name << " / " << c.maxLen;
}

TEST(ShortenNameTest, ResultHasExactlyMaxLenCharacters) {
  const string name(40, 'Q');
  for (std::size_t maxLen : {2u, 3u, 20u, 30u, 39u}) EXPECT_EQ(ShortenName(name, maxLen).size(), maxLen);
  EXPECT_EQ(ShortenName(name, 40), name);
}

TEST(FilterNameTest, ReplacesCharactersOutsideTheAllowedRanges) {
  string all;
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  const string filtered = FilterName(all);
  ASSERT_EQ(filtered.size(), all.size());
  for (int code = 1; code < 256; ++code) {
    const bool kept = code == 33 || (code >= 35 && code <= 38) || (code >= 40 && code <= 126);
    const char expected = kept ? static_cast<char>(code) : '_';
    EXPECT_EQ(filtered[static_cast<std::size_t>(code - 1)], expected) << "code " << code;
  }
  EXPECT_EQ(FilterName("D0 \"x\" 'y'"), "D0__x___y_");
  EXPECT_EQ(FilterName(""), "");
}

TEST(ReplaceAllTest, ReplacesUntilNoneLeft) {
  const struct {
    string text, oldText, newText, expected;
  } cases[] = {
      {"+5V+", "+", "P", "P5VP"},
      {"OP AMP X", " ", "_", "OP_AMP_X"},
      {"none", "+", "P", "none"},
      {"", "+", "P", ""},
      {"abc", "", "x", "abc"},
      // Each search starts from the beginning, so replacements can meet new
      // occurrences formed across their edges.
      {"aaab", "ab", "b", "b"},
      {"aab", "ab", "ba", "baa"},
      // Removing every occurrence.
      {"a-b-c", "-", "", "abc"},
  };
  for (const auto& c : cases) {
    string text = c.text;
    ReplaceAll(text, c.oldText, c.newText);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.oldText << " -> " << c.newText;
  }
}

TEST(ReplaceAllTest, EveryCallEnds) {
  // Equal texts: length + 1 replacements that change nothing.
  string same = "x+y";
  ReplaceAll(same, "+", "+");
  EXPECT_EQ(same, "x+y");

  // A growing replacement stops after length-on-entry + 1 replacements, each
  // at the first occurrence.
  string grow = "a";
  ReplaceAll(grow, "a", "aa");
  EXPECT_EQ(grow, "aaa");

  string prefixed = "ab";
  ReplaceAll(prefixed, "b", "xb");
  EXPECT_EQ(prefixed, "axxxb");

  // Growing replacements that keep forming new occurrences across their
  // edges, although the new text does not hold the old one.
  const struct {
    string text, oldText, newText, expected;
  } cascading[] = {
      {"aab", "ab", "bbaa", "bbbbaabaaaa"},
      {"baa", "ba", "aabb", "aaaabaabbbb"},
      {"aaba", "aba", "baab", "bbabaabbb"},
  };
  for (const auto& c : cascading) {
    string text = c.text;
    ReplaceAll(text, c.oldText, c.newText);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.oldText << " -> " << c.newText;
  }
}

TEST(CleanNetNameTest, Examples) {
  const TextCase cases[] = {
      {"+5V", "P5V"},
      {"-12V", "M12V"},
      {"A+B", "A_B"},
      {"-A+B-C", "MA_BMC"},
      {"  ", "UNDEFINED"},
      {"", "UNDEFINED"},
      {"VCC 3.3", "VCC_3_3"},
      {"+", "P"},
      {"-", "M"},
      {"a-b", "a_b"},
      // '+' first: only '+' turns into P; the result starts with P, not '-'.
      {"+-5", "P_5"},
      {"+12-", "P12_"},
      // Trimming covers every code up to 32, and only those.
      {"\t\r\n +5V \x01", "P5V"},
      {" \x7F"
       "A",
       "_A"},
      {"\xE9t\xE9", "_t_"},
      {"my_net_1", "my_net_1"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(CleanNetName(c.input), c.expected) << c.input;
}

TEST(ConvertOverbarTest, Examples) {
  const struct {
    string name;
    bool singleBackslash;
    string expected;
  } cases[] = {
      {"", false, ""},
      {"", true, ""},
      {"R\\S\\T\\", false, "~RST"},
      {"R\\S\\T\\X", false, "~RST~X"},
      {"A\\B", false, "~A~B"},
      {"CLK", false, "CLK"},
      {"CLK", true, "CLK"},
      {"\\RESET", true, "~RESET"},
      {"\\RE\\SET", true, "~RESET"},
      // Without the preference a leading backslash overbars nothing.
      {"\\RESET", false, "RESET"},
      // The preference applies only to a leading backslash.
      {"A\\B", true, "~A~B"},
      {"EN\\ABLE", false, "E~N~ABLE"},
      {"A\\\\B", false, "~A~B"},
      {"\\", false, ""},
      {"\\", true, "~"},
      {"A~B", false, "A~B"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertOverbar(c.name, c.singleBackslash), c.expected) << c.name << " / " << c.singleBackslash;
}

TEST(UniqueNameTest, WithoutListNameIsUnchanged) {
  EXPECT_EQ(UniqueName("U1", nullptr), "U1");
  EXPECT_EQ(UniqueName("", nullptr), "");
}

TEST(UniqueNameTest, CountsUpTheTrailingNumber) {
  const struct {
    string name;
    std::initializer_list<const char*> taken;
    string expected;
  } cases[] = {
      {"U1", {"U1"}, "U2"},
      {"R09", {"R09"}, "R10"},
      {"X", {"X"}, "X2"},
      {"123", {"123"}, "124"},
      {"Q", {}, "Q"},
      // The first character stays in the head even when it is a digit.
      {"1", {"1"}, "12"},
      {"9", {"9"}, "92"},
      // Zero padding keeps the width; a carry widens it.
      {"U0099", {"U0099"}, "U0100"},
      {"R99", {"R99"}, "R100"},
      {"C007", {"C007"}, "C008"},
      // Only the trailing run counts.
      {"A1B2", {"A1B2"}, "A1B3"},
      // Repeats until free.
      {"Value", {"Value", "Value2", "Value3"}, "Value4"},
      {"U1", {"U1", "U2"}, "U3"},
      // A run too long for any integer still counts on exactly.
      {"N99999999999999999999", {"N99999999999999999999"}, "N100000000000000000000"},
      // An empty name taken: the empty run counts as 1.
      {"", {""}, "2"},
  };
  for (const auto& c : cases) {
    TStringList names(TListOrder::Sorted, TListCase::Insensitive);
    for (const char* taken : c.taken) names.Add(taken);
    EXPECT_EQ(UniqueName(c.name, &names), c.expected) << c.name;
  }
}

TEST(UniqueNameTest, UsesTheListsComparison) {
  TStringList insensitive(TListOrder::Sorted, TListCase::Insensitive);
  insensitive.Add("VALUE");
  EXPECT_EQ(UniqueName("Value", &insensitive), "Value2");

  TStringList sensitive(TListOrder::Sorted, TListCase::Sensitive);
  sensitive.Add("VALUE");
  EXPECT_EQ(UniqueName("Value", &sensitive), "Value");
}

}  // namespace
}  // namespace morix
