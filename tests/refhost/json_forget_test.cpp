// A reader that gives back the check's notes of what it has read, stretch by
// stretch as the design loader does, still reads every later value right,
// and an error still names the path of a value whose notes are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/json_tree.h"

namespace refhost::json {
namespace {

// Element k of the list: an object with a number, a string, an empty and a
// full array, and a nested object, so that arrays and objects of every kind
// open and close inside one element.  About 150 bytes each.
std::string Element(int k) {
  const std::string n = std::to_string(k);
  return "{\"id\": " + n + ", \"name\": \"part " + n + "\", \"none\": [], \"pins\": [" + n + ", [" + n +
         "], {\"at\": " + n + "}], \"place\": {\"x\": " + n + ", \"y\": {\"deep\": [" + n + "]}}}";
}

// Reads element k back through every note it has, and says what differs.
std::string Check(const Document& doc, Value element, int k) {
  const std::string n = std::to_string(k);
  std::string scratch;
  std::string got;
  for (const MemberEntry& m : doc.MembersOf(element)) {
    const std::string_view key = m.Key(doc.Text());
    const Value v = m.ValueOf();
    got += std::string(key) + "=";
    if (key == "name") {
      got += doc.String(v, scratch);
    } else if (key == "pins" || key == "none") {
      got += std::to_string(doc.ChildCount(v)) + ":";
      for (Value e : doc.Elements(v)) got += doc.TypeOf(e) == Type::Number ? std::string(doc.NumberText(e)) + "," : "c,";
    } else if (key == "place") {
      for (const MemberEntry& p : doc.MembersOf(v)) {
        got += std::string(p.Key(doc.Text())) + ";";
        if (doc.TypeOf(p.ValueOf()) == Type::Object)
          for (const MemberEntry& d : doc.MembersOf(p.ValueOf())) got += std::to_string(doc.ChildCount(d.ValueOf()));
      }
    } else {
      got += doc.NumberText(v);
    }
    got += " ";
  }
  const std::string want =
      "id=" + n + " name=part " + n + " none=0: pins=3:" + n + ",c,c, place=x;y;1 ";
  return got == want ? std::string() : "element " + n + ": " + got;
}

TEST(JsonForgetTest, LaterValuesReadRightAndPathsStillNamed) {
  constexpr int kElements = 40000;  // some 6 MB: many whole pages of notes
  std::string text = "{\"before\": {\"a\": [1]}, \"list\": [";
  for (int k = 0; k < kElements; ++k) text += (k ? ",\n  " : "") + Element(k);
  text += "], \"after\": {\"b\": [2]}}";

  for (int stretch : {1, 7, 5000}) {
    SCOPED_TRACE("elements per stretch: " + std::to_string(stretch));
    Document doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(text, error)) << error;
    const auto root = doc.MembersOf(doc.Root());
    ASSERT_EQ(root.size(), 3u);
    const Value list = root[1].ValueOf();
    // As the loader does: a stretch is forgotten once the walk has stepped
    // past its last element.
    Value from;
    int k = 0, inStretch = 0;
    std::string wrong;
    for (Value e : doc.Elements(list)) {
      if (!from) from = e;
      if (inStretch == stretch) {
        doc.Forget(from, e);
        from = e;
        inStretch = 0;
      }
      if (wrong.empty()) wrong = Check(doc, e, k);
      ++k;
      ++inStretch;
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(k, kElements);
    // The members of the root and of the objects beside the list are intact.
    EXPECT_EQ(doc.MembersOf(root[0].ValueOf()).size(), 1u);
    EXPECT_EQ(doc.MembersOf(root[2].ValueOf())[0].Key(doc.Text()), "b");
    EXPECT_EQ(doc.ChildCount(doc.MembersOf(root[2].ValueOf())[0].ValueOf()), 1u);
    // A value deep in a forgotten element.
    const std::size_t at = text.find("\"deep\": [12345]") + 9;
    EXPECT_EQ(doc.PathOf(Value{static_cast<std::uint32_t>(at), 0}), "$.list[12345].place.y.deep[0]");
  }
}

// Told of the text the check has passed, in order and without gaps or
// overlaps, so that a mapped file's pages can go back behind it.
TEST(JsonForgetTest, TheCheckTellsOfTheTextItHasPassed) {
  std::string text = "[";
  for (int k = 0; k < 20000; ++k) text += (k ? "," : "") + Element(k);
  text += "]";
  std::vector<std::pair<std::size_t, std::size_t>> passed;
  Document doc;
  std::string error;
  ASSERT_TRUE(doc.Parse(text, error, [&](std::size_t b, std::size_t e) { passed.emplace_back(b, e); })) << error;
  ASSERT_GE(passed.size(), 2u);
  EXPECT_EQ(passed.front().first, 0u);
  for (std::size_t i = 1; i < passed.size(); ++i) EXPECT_EQ(passed[i].first, passed[i - 1].second);
  EXPECT_LE(passed.back().second, text.size());
}

}  // namespace
}  // namespace refhost::json
