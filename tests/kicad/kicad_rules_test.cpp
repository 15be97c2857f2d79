// Hand-made KiCad schematics, one rule each: how each construct maps to the
// host's design description, how nets are joined and named, and the errors.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <algorithm>
#include <map>

#include "kicad/connectivity.h"
#include "kicad/kicad_loader.h"
#include "kicad/project.h"
#include "support/scratch.h"

namespace {

using namespace refhost::kicad;

const std::string kFixtures = KICAD_FIXTURES_DIR;

// Net name -> its pins "REF.NUMBER", sorted and space separated.
std::map<std::string, std::string> Nets(const std::string& root) {
  const TProject project = ReadProject(root, root);
  std::map<std::string, std::string> out;
  for (const TNet& n : ComputeNets(project)) {
    std::vector<std::string> pins;
    for (const TNetItem& it : n.items) {
      if (it.kind != TNetItem::kPin) continue;
      const TDocument& d =
          project.docs[static_cast<std::size_t>(project.instances[static_cast<std::size_t>(it.instance)].doc)];
      pins.push_back(
          project.placements[static_cast<std::size_t>(it.instance)][static_cast<std::size_t>(it.index)].reference +
          "." + d.defs[static_cast<std::size_t>(it.index)]->pins[static_cast<std::size_t>(it.sub)].number);
    }
    std::sort(pins.begin(), pins.end());
    std::string joined;
    for (const std::string& p : pins) joined += (joined.empty() ? "" : " ") + p;
    EXPECT_FALSE(out.count(n.name)) << "two nets named " << n.name;
    out[n.name] = joined;
  }
  return out;
}

TEST(KicadConnectivity, FlatSheet) {
  const std::map<std::string, std::string> expected = {
      // wires meeting at a junction, and a label joining a second island
      {"/SIG", "R1.1 R2.1 R3.1"},
      // a power symbol names its net; the wire crossing it without a junction stays apart
      {"GND", "R1.2"},
      {"unconnected-(R2-Pad2)", "R2.2"},
      {"unconnected-(R3-Pad2)", "R3.2"},
      // the pin of unit 2, mirrored
      {"unconnected-(U1-Pad2)", "U1.2"},
  };
  EXPECT_EQ(Nets(kFixtures + "/flat.kicad_sch"), expected);
}

TEST(KicadConnectivity, HierarchyWithASheetUsedTwiceAndABus) {
  const std::map<std::string, std::string> expected = {
      // hierarchical labels meet the sheet pins of their own instance
      {"/A/IN", "R1.2 R101.1"},
      {"/B/IN", "R1.1 R201.1"},
      // power symbols join across sheets and instances
      {"GND", "R101.2 R201.2"},
      // bus members meet by position through the sheet pin D[0..1] on the bus DATA[0..1]
      {"/DATA0", "R102.1 R2.1"},
      {"/DATA1", "R102.2 R2.2"},
      // the second instance's bus pin is not placed: its members stay local
      {"/B/D0", "R202.1"},
      {"/B/D1", "R202.2"},
  };
  EXPECT_EQ(Nets(kFixtures + "/hier.kicad_sch"), expected);
}

TEST(KicadConnectivity, LabelOnTheMiddleOfADiagonalWire) {
  // The wire crosses several cells of the spatial index; the label lies inside one.
  const std::map<std::string, std::string> expected = {
      {"/X", "R1.1 R2.1"}, {"unconnected-(R1-Pad2)", "R1.2"}, {"unconnected-(R2-Pad2)", "R2.2"}};
  EXPECT_EQ(Nets(kFixtures + "/diagonal.kicad_sch"), expected);
}

TEST(KicadConnectivity, KiCad8InstancesGiveTheReference) {
  const std::map<std::string, std::string> expected = {{"unconnected-(R7-Pad1)", "R7.1"},
                                                       {"unconnected-(R7-Pad2)", "R7.2"}};
  EXPECT_EQ(Nets(kFixtures + "/kicad8.kicad_sch"), expected);
}

TEST(KicadConnectivity, BusMemberNames) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"D[0..2]", {"D0", "D1", "D2"}},
      {"A[3..1]", {"A3", "A2", "A1"}},
      {"{SDA SCL}", {"SDA", "SCL"}},
      {"I2C{SDA SCL}", {"I2C.SDA", "I2C.SCL"}},
      {"X{D[0..1] CLK}", {"X.D0", "X.D1", "X.CLK"}},
      {"PLAIN", {}},
      {"D[0..x]", {}},
  };
  for (const auto& [name, members] : cases) EXPECT_EQ(BusMembers(name), members) << name;
}

// The design description of a fixture, parsed back.
class KicadMapping : public ::testing::Test {
 protected:
  void Load(const std::string& file, bool library = true) {
    warnings_.clear();
    refhost::TKicadOptions o;
    o.libraryDocument = library;
    text_ = refhost::KicadProjectToDesignText(kFixtures + "/" + file, o, warnings_);
    doc_.Parse(text_.c_str());
    ASSERT_FALSE(doc_.HasParseError());
  }
  // The object with this id anywhere in the documents.
  const rapidjson::Value* ById(const std::string& id) const { return Find(doc_["documents"], id); }
  static const rapidjson::Value* Find(const rapidjson::Value& v, const std::string& id) {
    if (v.IsObject()) {
      if (v.HasMember("id") && v["id"].IsString() && id == v["id"].GetString()) return &v;
      for (auto& m : v.GetObject())
        if (auto* f = Find(m.value, id)) return f;
    } else if (v.IsArray()) {
      for (auto& e : v.GetArray())
        if (auto* f = Find(e, id)) return f;
    }
    return nullptr;
  }
  // A value as compact text: numbers, strings and booleans.
  static std::string Text(const rapidjson::Value* v) {
    if (!v) return "(none)";
    if (v->IsString()) return v->GetString();
    if (v->IsBool()) return v->GetBool() ? "true" : "false";
    if (v->IsInt64()) return std::to_string(v->GetInt64());
    if (v->IsNumber()) {
      char b[32];
      std::snprintf(b, sizeof b, "%.10g", v->GetDouble());
      return b;
    }
    if (v->IsArray()) {
      std::string s = "[";
      for (auto& e : v->GetArray()) s += (s.size() > 1 ? "," : "") + Text(&e);
      return s + "]";
    }
    return "(object)";
  }
  // `pointer` below the object `id` (or below the root when id is "").
  std::string At(const std::string& id, const char* pointer) const {
    const rapidjson::Value* base = id.empty() ? &doc_ : ById(id);
    if (!base) return "(no object " + id + ")";
    return Text(rapidjson::Pointer(pointer).Get(*base));
  }

  std::string text_;
  rapidjson::Document doc_;
  std::vector<std::string> warnings_;
};

TEST_F(KicadMapping, FlatSheet) {
  Load("flat.kicad_sch");
  struct TCase {
    const char* id;
    const char* pointer;
    const char* expected;
  };
  const TCase cases[] = {
      // paper and title block
      {"", "/documents/0/kind", "SCH"},
      {"", "/documents/0/sheet/sheetStyle", "A3"},
      {"", "/documents/0/sheet/sheetOrientation", "1"},
      {"", "/documents/0/sheet/titleName", "Rules"},
      {"", "/documents/0/objects/2/name", "Revision"},
      {"", "/documents/0/objects/4/name", "Comment1"},
      {"", "/documents/0/objects/4/text", "first"},
      // a placed symbol: 50.8 mm is 2000 mil, Y turned up
      {"d0s0", "/libraryName", "Device:R"},
      {"d0s0", "/location", "[2000,-2000]"},
      {"d0s0", "/designator/text", "R1"},
      {"d0s0", "/parameters/0/name", "Value"},
      {"d0s0", "/parameters/0/text", "10k"},
      {"d0s0", "/parameters/0/isComment", "true"},
      {"d0s0", "/models/0/modelKind", "PCBLIB"},
      {"d0s0", "/models/0/modelName", "Resistor_SMD:R_0603"},
      // its pin at the connection point, pointing away from the body
      {"d0s0p0", "/location", "[2000,-1850]"},
      {"d0s0p0", "/orientation", "1"},
      {"d0s0p0", "/length", "50"},
      {"d0s0p0", "/showName", "false"},
      {"d0s0p0", "/showDesignator", "false"},
      {"d0s0p0", "/electricalType", "passive"},
      // turned a quarter
      {"d0s2", "/orientation", "1"},
      {"d0s2p0", "/location", "[3850,-2000]"},
      {"d0s2p0", "/orientation", "2"},
      // a power symbol
      {"d0s3", "/type", "powerObject"},
      {"d0s3", "/text", "GND"},
      {"d0s3", "/style", "powerGround"},
      {"d0s3", "/location", "[2000,-2500]"},
      // unit 2 in the alternate body style, mirrored: only its own items
      {"d0s4", "/currentPart", "2"},
      {"d0s4", "/partCount", "2"},
      {"d0s4", "/displayMode", "1"},
      {"d0s4", "/displayModeCount", "2"},
      {"d0s4", "/mirrored", "true"},
      {"d0s4", "/objects/0/type", "pin"},
      {"d0s4", "/objects/1/type", "ellipse"},
      {"d0s4", "/objects/2", "(none)"},
      {"d0s4p1", "/location", "[4800,-4000]"},
      {"d0s4p1", "/orientation", "2"},
      {"d0s4p1", "/ownerPart", "2"},
      {"d0s4p1", "/ownerDisplayMode", "1"},
      {"d0s4p1", "/symbolOuterEdge", "polarityOut"},
      // wiring
      {"d0w0", "/type", "wire"},
      {"d0w0", "/vertices", "[[2000,-1850],[3000,-1850]]"},
      {"d0l0", "/type", "netLabel"},
      {"d0l0", "/text", "SIG"},
      // the flattened design
      {"", "/workspace/projects/0/flattened/components/0/designator", "R1"},
      {"", "/workspace/projects/0/flattened/components/0/footprint", "Resistor_SMD:R_0603"},
      {"", "/workspace/projects/0/flattened/components/0/sch", "d0s0"},
      {"", "/workspace/projects/0/flattened/components/4", "(none)"},  // R1 R2 R3 U1: no power symbol
  };
  for (const TCase& c : cases) EXPECT_EQ(At(c.id, c.pointer), c.expected) << c.id << c.pointer;

  // Each kind of sheet object once.
  std::map<std::string, int> kinds;
  for (auto& o : doc_["documents"][0]["objects"].GetArray()) ++kinds[o["type"].GetString()];
  const std::map<std::string, int> expectedKinds = {{"parameter", 5}, {"component", 4}, {"powerObject", 1},
                                                    {"wire", 6},      {"junction", 1},  {"noErc", 1},
                                                    {"netLabel", 2},  {"label", 1}};
  EXPECT_EQ(kinds, expectedKinds);
  // What the host cannot hold: one line per kind, with the first place.
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(
      warnings_[0].find("flat.kicad_sch:36:9: not held by the host model: 1 x pin electrical types the host lacks"),
      std::string::npos)
      << warnings_[0];
  EXPECT_NE(warnings_[1].find("flat.kicad_sch:26:9: not held by the host model: 1 x fills of rectangles"),
            std::string::npos)
      << warnings_[1];

  // The design description is a valid design.
  std::vector<std::string> w;
  EXPECT_NO_THROW(refhost::LoadKicadProject(kFixtures + "/flat.kicad_sch", {}, w));
}

TEST_F(KicadMapping, LibraryDocumentOfTheDefinitions) {
  Load("flat.kicad_sch");
  const rapidjson::Value& docs = doc_["documents"];
  ASSERT_EQ(docs.Size(), 2u);
  const rapidjson::Value& lib = docs[1];
  EXPECT_STREQ(lib["kind"].GetString(), "SCHLIB");
  EXPECT_NE(std::string(lib["path"].GetString()).find("flat.SchLib"), std::string::npos);
  ASSERT_EQ(lib["objects"].Size(), 3u);
  const rapidjson::Value& dual = lib["objects"][2];
  EXPECT_STREQ(dual["libraryName"].GetString(), "Test:DUAL");
  EXPECT_STREQ(dual["designator"]["text"].GetString(), "U?");
  // type, owner part, owner display mode and one detail of each item, in order:
  // pins first (the common pin once per display mode), then the drawings.
  std::vector<std::string> items;
  for (auto& o : dual["objects"].GetArray()) {
    std::string s =
        std::string(o["type"].GetString()) + " " + Text(&o["ownerPart"]) + "/" + Text(&o["ownerDisplayMode"]);
    if (o.HasMember("symbolInnerEdge"))
      s += " " + Text(&o["electricalType"]) + " " + Text(&o["symbolInnerEdge"]) + "+" + Text(&o["symbolOuterEdge"]);
    if (o.HasMember("corner")) s += " " + Text(&o["location"]) + ".." + Text(&o["corner"]);
    if (o.HasMember("solid")) s += " solid";
    if (o.HasMember("startAngle"))
      s += " " + Text(&o["location"]) + " r" + Text(&o["radius"]) + " " + Text(&o["startAngle"]) + ".." +
           Text(&o["endAngle"]);
    if (o.HasMember("text")) s += " " + Text(&o["location"]) + " " + Text(&o["orientation"]);
    items.push_back(s);
  }
  const std::vector<std::string> expected = {
      "pin 1/0 input clock+dot",
      "pin 2/0 passive none+polarityOut",
      "pin 2/1 passive none+polarityOut",
      "rectangle 0/0 [-100,-100]..[100,100]",
      "polygon 0/0 solid",
      "arc 0/0 [0,0] r50 0..180",
      "bezier 0/0",
      // 0.0001 mm is 39.37 host units, rounded to 39; 0.0127 mm is exactly half a mil
      "label 0/0 [0.0039,0.5] 1",
      "ellipse 0/1",
  };
  EXPECT_EQ(items, expected);

  Load("flat.kicad_sch", false);
  EXPECT_EQ(doc_["documents"].Size(), 1u);
}

TEST_F(KicadMapping, HierarchyAndKiCad8) {
  Load("hier.kicad_pro");
  // One document per sheet file, whatever the number of its instances.
  EXPECT_EQ(doc_["documents"].Size(), 3u);
  EXPECT_EQ(At("", "/workspace/projects/0/path").substr(At("", "/workspace/projects/0/path").size() - 15),
            "/hier.kicad_pro");
  EXPECT_EQ(At("d0h0", "/type"), "sheetSymbol");
  EXPECT_EQ(At("d0h0", "/sheetName/text"), "A");
  EXPECT_EQ(At("d0h0", "/fileName/text"), "sub.kicad_sch");
  EXPECT_EQ(At("d0h0", "/location"), "[3000,-2500]");
  EXPECT_EQ(At("d0h0", "/xSize"), "1000");
  EXPECT_EQ(At("d0h0.1", "/type"), "sheetEntry");
  EXPECT_EQ(At("d1l0", "/type"), "port");
  EXPECT_EQ(At("d1l0", "/name"), "IN");
  EXPECT_EQ(At("d1l0", "/ioType"), "input");
  // The instances of sub.kicad_sch: its components once each in the document,
  // once per instance in the flattened design.
  std::vector<std::string> refs;
  for (auto& c : doc_["workspace"]["projects"][0]["flattened"]["components"].GetArray())
    refs.push_back(c["designator"].GetString());
  EXPECT_EQ(refs, (std::vector<std::string>{"R1", "R2", "R101", "R102", "R201", "R202"}));
  EXPECT_EQ(At("d1s0", "/designator/text"), "R101");

  Load("kicad8.kicad_sch");
  EXPECT_EQ(At("d0s0", "/designator/text"), "R7");
  EXPECT_EQ(At("d0s0p1", "/hidden"), "true");
  EXPECT_EQ(At("", "/documents/0/sheet/useCustomSheet"), "true");
  EXPECT_EQ(At("", "/documents/0/sheet/customX"), "3937.0079");
  // A derived definition draws as the one it extends.
  EXPECT_EQ(At("", "/documents/1/objects/1/libraryName"), "Device:R_US");
  EXPECT_EQ(At("", "/documents/1/objects/1/objects/1/designator"), "2");
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(
      warnings_[0].find("kicad8.kicad_sch:20:2: not held by the host model: 2 x (text_box ...) items (the first here)"),
      std::string::npos)
      << warnings_[0];
}

TEST(KicadErrors, SaysWhereAndWhat) {
  struct TCase {
    std::string text;
    const char* expected;  // after "<file>:"
  };
  const TCase cases[] = {
      {"(kicad_pcb (version 20211014))", "1:1: expected (kicad_sch ...), a KiCad schematic, found (kicad_pcb ...)"},
      {"{\"meta\": 1}", "1:1: expected '(' starting a KiCad file, found '{'"},
      {"", "1:1: expected '(' starting a KiCad file, found the end of the file"},
      {"(kicad_sch (version 20211123)\n  (wire (pts (xy 1 2)",
       "2:22: expected ')' closing the list opened at 2:9, found the end of the file"},
      {"(kicad_sch (version 20211123) (paper \"A4))",
       "1:38: expected '\"' closing the string, found the end of the file at 1:43"},
      {"(kicad_sch (version 20211123)) x", "1:32: expected the end of the file after the closing ')'"},
      {"(kicad_sch (version 20171130))",
       "1:21: expected a schematic of KiCad 6 to 8 (version 20210406 to 20231120), found version 20171130"},
      {"(kicad_sch (version 20211123) (junction (at 1.2.3 4)))",
       "1:45: expected a length in millimetres, found \"1.2.3\""},
      {"(kicad_sch (version 20211123) (junction (at 5454.7 0)))",
       "1:45: expected a length within ±5454 mm (the host's range), found \"5454.7\""},
      {"(kicad_sch (version 20211123) (junction (diameter 0)))", "1:31: expected (at ...) in (junction ...)"},
      {"(kicad_sch (version 20211123) (wire (pts (xy 1 2))))", "1:31: expected at least two points in (wire ...)"},
      {"(kicad_sch (version 20211123)\n (symbol (lib_id \"X:Y\") (at 0 0 0)))",
       "2:2: the symbol \"X:Y\" has no definition in the file's lib_symbols"},
      {"(kicad_sch (version 20211123) (uuid aa)\n (sheet (at 0 0) (size 10 10) (uuid bb)\n"
       "  (property \"Sheet name\" \"S\" (id 0) (at 0 0 0))\n  (property \"Sheet file\" \"gone.kicad_sch\" (id 1) (at "
       "0 0 0))))",
       "4:3: the sheet \"S\" refers to the file "},
      {"(kicad_sch (version 20211123) (uuid aa)\n (sheet (at 0 0) (size 10 10) (uuid bb)\n"
       "  (property \"Sheet name\" \"S\" (id 0) (at 0 0 0))\n  (property \"Sheet file\" \"\" (id 1) (at 0 0 0))))",
       "4:3: the sheet \"S\" names no file"},
      {"(kicad_sch (version 20211123) (uuid aa)\n (sheet (at 0 0) (size 10 10) (uuid bb)\n"
       "  (property \"Sheet name\" \"S\" (id 0) (at 0 0 0))\n  (property \"Sheet file\" \"/dev/zero\" (id 1) (at 0 0 "
       "0))))",
       "2:2: /dev/zero is not a regular file, not a KiCad schematic"},
      {"(kicad_sch (version 20211123)\n (paper \"A\x1b\"))", "2:2: unknown paper size \"A\\u001b\""},
      {std::string("(kicad_sch (version 20211123)\n (title_block (title \"a\0b\")))", 58),
       "2:24: expected text, found a NUL character"},
      {"(kicad_sch (version 20211123)\n (title_block (title \"\xC3\xA9\\\xFF\")))",
       "2:26: expected UTF-8 text, found the byte \"\\xff\""},
      {"(kicad_sch (version 20211123)\n (paper \"User\" 0 10))", "2:16: expected a length above 0 mm, found \"0\""},
      {"(kicad_sch (version 20211123) (sheet (at 0 0) (size -10 10)))", "1:53: expected a length of at least 0 mm"},
      {"(kicad_sch (version 20211123)" + std::string(2000, '(') + std::string(2000, ')') + ")",
       "1:1029: lists nested more than 1000 deep"},
  };
  testsupport::ScratchDir dir;
  for (const TCase& c : cases) {
    const std::string file = dir.File("bad.kicad_sch");
    testsupport::WriteFile(file, c.text);
    std::vector<std::string> warnings;
    try {
      refhost::KicadProjectToDesignText(file, {}, warnings);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const refhost::DesignError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, file.size() + 1 + std::string(c.expected).size()),
                file + ":" + c.expected);
    }
  }
}

}  // namespace
