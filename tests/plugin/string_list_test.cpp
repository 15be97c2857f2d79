/*
 * Tests TStringList and TObjectList, name lists kept either in insertion order or sorted,
 * comparing with or without letter case. In insertion order duplicates are kept and lookups answer
 * the first match in list order. In sorted order an equal name is not added, and Add answers the
 * position of the entry already there. Case folding covers only ASCII letters, and Compare orders
 * bytes as unsigned values. TObjectList pairs each name with an owned object and destroys the
 * objects on Clear, on destruction and when a sorted list turns down a duplicate.
 */
#include "format/string_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace morix {
namespace {

// Copies the strings in index order so they can be compared with an expected vector.
std::vector<std::string> Contents(const TStringList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

TEST(StringListTest, InsertionListKeepsOrderAndDuplicates) {
  TStringList list;  // insertion order, case-insensitive
  // Add answers the new index; in insertion order every add appends, case variants and exact
  // repeats included.
  EXPECT_EQ(list.Add("R1"), 0u);
  EXPECT_EQ(list.Add("C1"), 1u);
  EXPECT_EQ(list.Add("r1"), 2u);
  EXPECT_EQ(list.Add("R1"), 3u);
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"R1", "C1", "r1", "R1"}));

  // The first entry in list order answers, whatever case was searched.
  EXPECT_EQ(list.IndexOf("R1"), 0);
  EXPECT_EQ(list.IndexOf("r1"), 0);
  EXPECT_EQ(list.IndexOf("c1"), 1);
  EXPECT_EQ(list.IndexOf("R2"), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(StringListTest, CaseRules) {
  const struct {
    TListCase rule;
    const char* stored;
    const char* searched;
    bool found;
  } cases[] = {
      {TListCase::Insensitive, "Vcc", "VCC", true},
      {TListCase::Insensitive, "a_b-1", "A_B-1", true},
      {TListCase::Insensitive, "Vcc", "Vc", false},
      {TListCase::Insensitive, "Vcc", "Vccc", false},
      // Only ASCII letters fold; other bytes compare exactly.
      {TListCase::Insensitive, "\xE9t\xE9", "\xC9T\xC9", false},
      {TListCase::Insensitive, "\xE9t\xE9", "\xE9T\xE9", true},
      // '@' / '`' and '[' / '{' are 32 apart like letters but do not fold.
      {TListCase::Insensitive, "@[", "`{", false},
      {TListCase::Sensitive, "Vcc", "VCC", false},
      {TListCase::Sensitive, "Vcc", "Vcc", true},
      {TListCase::Insensitive, "", "", true},
  };
  // Each case runs in both orders, with another name added first so the stored name is not the
  // only entry.
  for (const auto& c : cases) {
    for (TListOrder order : {TListOrder::Insertion, TListOrder::Sorted}) {
      TStringList list(order, c.rule);
      list.Add("other");
      list.Add(c.stored);
      EXPECT_EQ(list.Contains(c.searched), c.found) << c.stored << " / " << c.searched;
      EXPECT_EQ(list.IndexOf(c.searched) >= 0, c.found) << c.stored << " / " << c.searched;
    }
  }
}

TEST(StringListTest, SortedListIgnoresDuplicatesAndKeepsOrder) {
  TStringList list(TListOrder::Sorted, TListCase::Insensitive);
  list.Add("U10");
  list.Add("c1");
  list.Add("A_B");
  list.Add("AB");
  list.Add("R1");
  list.Add("1R");
  // An equal name (ignoring case) is not added; its position is answered.
  EXPECT_EQ(list.Add("C1"), 3u);
  EXPECT_EQ(list.Add("u10"), 5u);
  // A_B before AB shows letters fold to lower case: '_' (0x5F) sorts before 'b' (0x62), though it
  // would come after 'B' (0x42).
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"1R", "A_B", "AB", "c1", "R1", "U10"}));
  EXPECT_EQ(list.IndexOf("r1"), 4);
  EXPECT_EQ(list.IndexOf("1r"), 0);
  EXPECT_EQ(list.IndexOf("B"), -1);
}

TEST(StringListTest, CaseSensitiveSortedListKeepsCaseVariantsApart) {
  TStringList list(TListOrder::Sorted, TListCase::Sensitive);
  for (const char* name : {"CLK", "Clk", "clk", "CLKA", "ck", "Clk", "b"}) list.Add(name);
  // Names are ordered ignoring case first, and equal ones then put lowercase first at the first
  // differing letter: clk, Clk, CLK; the repeated Clk is dropped and CLKA follows CLK as the
  // longer name.
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"b", "ck", "clk", "Clk", "CLK", "CLKA"}));
  EXPECT_EQ(list.IndexOf("CLK"), 4);
  EXPECT_EQ(list.IndexOf("cLK"), -1);
}

TEST(StringListTest, CompareFollowsTheListOrder) {
  TStringList sensitive(TListOrder::Sorted, TListCase::Sensitive);
  TStringList insensitive(TListOrder::Sorted, TListCase::Insensitive);
  // abc sorts below ABD because the case-free comparison decides first, before any case difference
  // is weighed.
  EXPECT_LT(sensitive.Compare("abc", "ABD"), 0);
  EXPECT_GT(sensitive.Compare("aBc", "abC"), 0);  // first case difference decides
  EXPECT_GT(sensitive.Compare("ABC", "abc"), 0);
  EXPECT_EQ(insensitive.Compare("ABC", "abc"), 0);
  EXPECT_LT(insensitive.Compare("ab", "abc"), 0);
  // 0x80 sorts after 'z' (0x7A); with signed chars it would come first.
  EXPECT_LT(insensitive.Compare("z", "\x80"), 0);  // bytes compare unsigned
}

TEST(StringListTest, ClearEmptiesListAndIndex) {
  TStringList list(TListOrder::Sorted, TListCase::Insensitive);
  list.Add("R1");
  list.Add("C1");
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_FALSE(list.Contains("R1"));
  // After Clear, indices start again from 0.
  EXPECT_EQ(list.Add("r1"), 0u);
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"r1"}));
}

TEST(StringListTest, IndexStaysRightWhileSortedListGrows) {
  // Inserting before existing entries shifts them; lookups must follow.
  TStringList list(TListOrder::Sorted, TListCase::Sensitive);
  // Adding N999 down to N0 puts most new names before existing ones and shifts them, which is
  // where a stale index would show.
  for (int i = 999; i >= 0; --i) list.Add("N" + std::to_string(i));
  ASSERT_EQ(list.Count(), 1000u);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    // Each string must be found at its own index and compare below its successor, so the list
    // stays strictly ordered.
    ASSERT_EQ(list.IndexOf(list.Strings(i)), static_cast<std::ptrdiff_t>(i));
    if (i > 0) {
      ASSERT_LT(list.Compare(list.Strings(i - 1), list.Strings(i)), 0);
    }
  }
}

// Counts live instances through a shared counter, so the tests can see when a list destroys its
// objects.
struct Counted {
  explicit Counted(int v, int* alive) : value(v), alive(alive) { ++*alive; }
  ~Counted() { --*alive; }
  int value;
  int* alive;
};

TEST(ObjectListTest, FindAnswersFirstEntryOfAName) {
  int alive = 0;
  {
    TObjectList<Counted> list;
    list.Add("LM358", std::make_unique<Counted>(1, &alive));
    list.Add("NE555", std::make_unique<Counted>(2, &alive));
    list.Add("lm358", std::make_unique<Counted>(3, &alive));
    // A null object is allowed; the name is listed, but Find answers null for it.
    list.Add("EMPTY", nullptr);
    EXPECT_EQ(alive, 3);

    ASSERT_NE(list.Find("LM358"), nullptr);
    // Lm358 matches LM358 at index 0 before lm358 at index 2, so the first entry's object answers.
    EXPECT_EQ(list.Find("Lm358")->value, 1);
    EXPECT_EQ(list.Objects(2)->value, 3);
    EXPECT_EQ(list.Find("EMPTY"), nullptr);
    EXPECT_EQ(list.Find("missing"), nullptr);

    // Find answers a pointer to the owned object, so a change made through it shows in Objects.
    list.Find("ne555")->value = 20;
    EXPECT_EQ(list.Objects(1)->value, 20);
  }
  EXPECT_EQ(alive, 0);  // the list owns its objects
}

// On a list that ignores case, FindExact answers the first entry of exactly
// that text, also for entries added after the first exact lookup.
TEST(ObjectListTest, FindExactMatchesBytesOnAListIgnoringCase) {
  int alive = 0;
  TObjectList<Counted> list;
  list.Add("gate", std::make_unique<Counted>(1, &alive));
  // Find ignoring case would match gate here, but FindExact needs the same bytes.
  EXPECT_EQ(list.FindExact("GATE"), nullptr);
  list.Add("GATE", std::make_unique<Counted>(2, &alive));
  list.Add("GATE", std::make_unique<Counted>(3, &alive));
  EXPECT_EQ(list.Find("GATE")->value, 1);
  // Find answers the first entry ignoring case (value 1), FindExact the first with identical bytes
  // (value 2).
  EXPECT_EQ(list.FindExact("GATE")->value, 2);
  EXPECT_EQ(list.FindExact("gate")->value, 1);
  list.Clear();
  // Clear also drops the entries that earlier exact lookups had found.
  EXPECT_EQ(list.FindExact("gate"), nullptr);
  list.Add("Gate", std::make_unique<Counted>(4, &alive));
  EXPECT_EQ(list.FindExact("Gate")->value, 4);
}

TEST(ObjectListTest, SortedListDiscardsObjectOfDuplicate) {
  int alive = 0;
  TObjectList<Counted> list(TListOrder::Sorted, TListCase::Sensitive);
  list.Add("Net2", std::make_unique<Counted>(2, &alive));
  list.Add("Net1", std::make_unique<Counted>(1, &alive));
  // Net1 sorts first, so the duplicate answers index 1 of the existing Net2, and its new object is
  // destroyed at once, leaving two alive.
  EXPECT_EQ(list.Add("Net2", std::make_unique<Counted>(99, &alive)), 1u);
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(list.Find("Net2")->value, 2);
  EXPECT_EQ(list.Objects(0)->value, 1);

  list.Clear();
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace morix
