// The design JSON checker against RapidJSON, which the loader used before it
// had a checker of its own: on every text both must accept or both reject,
// and a rejection must name the same place with the same words as before.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "design/json_tree.h"
#include "rapidjson/error/en.h"
#include "rapidjson/reader.h"

namespace refhost::json {
namespace {

// Records the type of the root value from the first event; every event is
// accepted, as the loader's tree builder did.
class RootTypeHandler {
 public:
  std::optional<Type> root;

  bool Null() { return Note(Type::Null); }
  bool Bool(bool b) { return Note(b ? Type::True : Type::False); }
  // Numbers arrive as text (kParseNumbersAsStringsFlag); these never run.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Note(Type::Number); }
  bool String(const char*, rapidjson::SizeType, bool) { return Note(Type::String); }
  bool StartObject() { return Note(Type::Object); }
  bool Key(const char*, rapidjson::SizeType, bool) { return true; }
  bool EndObject(rapidjson::SizeType) { return true; }
  bool StartArray() { return Note(Type::Array); }
  bool EndArray(rapidjson::SizeType) { return true; }

 private:
  bool Note(Type t) {
    if (!root) root = t;
    return true;
  }
};

struct Outcome {
  bool ok = false;
  std::string error;  // when !ok
  Type root = Type::Null;
};

// The loader's former parse: a NUL anywhere is reported first, then the text
// is parsed in place with the same flags, and RapidJSON's offset and English
// message become "line:column: syntax error: message".
Outcome ParseWithRapidJson(std::string_view text) {
  Outcome out;
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    std::size_t line = 0, column = 0;
    LineColumn(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), line, column);
    out.error = std::to_string(line) + ":" + std::to_string(column) + ": syntax error: NUL character in the text";
    return out;
  }
  std::string buffer(text);
  RootTypeHandler handler;
  rapidjson::InsituStringStream stream(buffer.data());
  rapidjson::Reader reader;
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag |
                              rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
  rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
  if (result.IsError()) {
    std::size_t line = 0, column = 0;
    LineColumn(text, result.Offset(), line, column);
    std::string what = rapidjson::GetParseError_En(result.Code());
    if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    if (!what.empty() && what.back() == '.') what.pop_back();
    out.error = std::to_string(line) + ":" + std::to_string(column) + ": syntax error: " + what;
    return out;
  }
  out.ok = true;
  out.root = handler.root.value_or(Type::Null);
  return out;
}

Outcome ParseWithChecker(std::string_view text) {
  Outcome out;
  Document doc;
  out.ok = doc.Parse(text, out.error);
  if (out.ok) out.root = doc.TypeOf(doc.Root());
  return out;
}

// Printable form of (part of) a text: the whole of a short one, else a window
// around `at`.
std::string Escaped(std::string_view text, std::size_t at) {
  constexpr std::size_t kWindow = 120;
  std::size_t from = 0, to = text.size();
  if (text.size() > 2 * kWindow) {
    from = at > kWindow ? at - kWindow : 0;
    to = std::min(text.size(), from + 2 * kWindow);
  }
  std::string out = from > 0 ? "..." : "";
  for (std::size_t i = from; i < to; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (to < text.size()) out += "...";
  return out;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Nested(std::string_view open, std::string_view close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += "1";
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

std::vector<std::string> TrickyTexts() {
  using namespace std::string_literals;
  std::vector<std::string> texts = {
      "",
      " \t\r\n ",
      "null",
      "true",
      "false",
      "nul",
      "tru",
      "fals",
      "nulll",
      "0",
      "-0",
      "-",
      "1e308",
      "1e309",
      "-1e309",
      "1E+2",
      "1e-400",
      "1e",
      "1e+",
      "01",
      "-01",
      "1.",
      ".5",
      "1.5e3",
      "123456789012345678901234567890",
      "0.000000000000000000000000000000001",
      "[1,-0.0,2e-2,3E+4]",
      "\"\"",
      R"("\" \\ \/ \b \f \n \r \t \u0041 \u00e9 \u20AC")",
      R"("\a")",
      R"("\x41")",
      R"("\u")",
      R"("\u12")",
      R"("\u12G4")",
      R"("\uD83D\uDE00")",
      R"("\uD83D")",
      R"("\uD83Dx")",
      R"("\uD83D\u0041")",
      R"("\uDE00")",
      R"("\uD83D\uD83D")",
      R"("\uD800\uDC00 \uDBFF\uDFFF")",
      R"("\uDBFF\uE000")",
      R"("\uD7FF\uE000\uFFFF")",
      "\"tab\there\"",
      "\"line\nbreak\"",
      "\"\x01\"",
      "\"\x1F\"",
      "\"\x7F\"",
      "\"caf\xC3\xA9\"",
      "\"\xE2\x82\xAC \xF0\x9F\x98\x80\"",
      "\"\xC3\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xFF\"",
      "\"\x80\"",
      "\"\xE2\x82",
      "\"abc\xF0\x9F\x98",
      "\"unterminated",
      "[1,2,]",
      "{\"a\":1,}",
      "[,1]",
      "{,}",
      "{\"a\" 1}",
      "{\"a\":}",
      "{a:1}",
      "{\"a\":1 \"b\":2}",
      "[1 2]",
      "[",
      "{",
      "]",
      "}",
      "[}",
      "{]",
      " \n\n  {  \"a\"\t:\r\n[ 1 ,\n2 ] ,\"b\" :{ } }  \n",
      "{} x",
      "[] []",
      "1 2",
      "\"a\" \"b\"",
      "[1]\n,",
      "[1,\0 2]"s,
      "\0"s,
      "{\"a\":\"b\0c\"}"s,
      "[\"\xC3\xA9\",\n\"\xE2\x82\xAC\", x]",
      "// comment\n1",
      "NaN",
      "Infinity",
      "'single'",
      "\xEF\xBB\xBF{}",
      Nested("[", "]", 1000),
      Nested("{\"a\":", "}", 1000),
      Nested("[", "]", 1000).substr(0, 1500),
      Nested("[{\"k\":", "}]", 500),
  };
  return texts;
}

// Bytes that steer a parser somewhere new when put into a text.
constexpr std::string_view kSignificant =
    "{}[],:\"\\ \t\n\r0123456789-+.eEtrufalsn/ubx\x7F\x1F\x80\xBF\xC3\xE2\xED\xF0\xF4\xFF";

std::string Mutate(const std::string& text, std::mt19937& rng, std::size_t& at) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  auto byte = [&]() -> char {
    if (pick(10) < 7) return kSignificant[pick(kSignificant.size())];
    // Mostly any byte but NUL, which the loader reports before anything else
    // and so hides the error the checker would find.
    return pick(20) == 0 ? '\0' : static_cast<char>(1 + pick(255));
  };
  std::string s = text;
  at = s.empty() ? 0 : pick(s.size() + 1);
  switch (pick(7)) {
    case 0:  // delete one byte
      if (at < s.size()) s.erase(at, 1);
      break;
    case 1:  // delete two bytes
      if (at < s.size()) s.erase(at, 2);
      break;
    case 2:  // insert one byte
      s.insert(at, 1, byte());
      break;
    case 3:  // insert two bytes
      s.insert(at, 1, byte());
      s.insert(at + 1, 1, byte());
      break;
    case 4:  // replace one byte
      if (at < s.size()) s[at] = byte();
      break;
    case 5:  // replace two bytes, not necessarily adjacent
      if (at < s.size()) s[at] = byte();
      if (!s.empty()) s[pick(s.size())] = byte();
      break;
    default:  // truncate
      s.resize(at);
      break;
  }
  return s;
}

TEST(JsonCheckerTest, AgreesWithRapidJsonOnSeedsAndMutations) {
  struct Seed {
    std::string name;
    std::string text;
    int mutations;
  };
  std::vector<Seed> seeds;
  seeds.push_back({"small-design.json", ReadFile(KIVO_GOLDEN_DIR "/small-design.json"), 4000});
  seeds.push_back({"example-design.json", ReadFile(KIVO_EXAMPLE_DESIGN), 3000});
  ASSERT_GT(seeds[0].text.size(), 100u);
  ASSERT_GT(seeds[1].text.size(), 100u);
  std::vector<std::string> tricky = TrickyTexts();
  for (std::size_t i = 0; i < tricky.size(); ++i) seeds.push_back({"tricky #" + std::to_string(i), tricky[i], 120});

  std::mt19937 rng(20240917u);
  int failures = 0;
  constexpr int kMaxFailures = 5;
  std::size_t checked = 0;
  auto check = [&](const Seed& seed, int mutation, const std::string& text, std::size_t at) {
    ++checked;
    Outcome want = ParseWithRapidJson(text);
    Outcome got = ParseWithChecker(text);
    bool same = want.ok == got.ok && (want.ok ? want.root == got.root : want.error == got.error);
    if (same) return;
    ADD_FAILURE() << seed.name << (mutation < 0 ? " as is" : ", mutation " + std::to_string(mutation)) << "\n  text: \""
                  << Escaped(text, at) << "\"\n  RapidJSON: " << (want.ok ? "accepted" : want.error)
                  << "\n  checker:   " << (got.ok ? "accepted" : got.error)
                  << (want.ok && got.ok ? "\n  root types differ" : "");
    ++failures;
  };
  for (const Seed& seed : seeds) {
    check(seed, -1, seed.text, 0);
    for (int m = 0; m < seed.mutations && failures < kMaxFailures; ++m) {
      std::size_t at = 0;
      std::string text = Mutate(seed.text, rng, at);
      check(seed, m, text, at);
    }
    if (failures >= kMaxFailures) break;
  }
  // The files themselves are valid designs.
  EXPECT_TRUE(ParseWithChecker(seeds[0].text).ok);
  EXPECT_TRUE(ParseWithChecker(seeds[1].text).ok);
  RecordProperty("texts", static_cast<int>(checked));
}

}  // namespace
}  // namespace refhost::json
