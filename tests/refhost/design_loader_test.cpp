// Loading design files: exact units, defaults, and the errors of broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "refhost_testing.h"

namespace refhost {
namespace {

using namespace testing;
using kivo::Query;
using kivo::Ref;

// A design of one open sheet holding `objects` (a JSON list body).
std::string Sheet(const std::string& objects) {
  // One open sheet at the relative path A.SchDoc, with no workspace section, so tests reach it
  // through SchDocument(L"A.SchDoc").
  return R"({"documents": [{"path": "A.SchDoc", "kind": "SCH", "open": true, "objects": [)" + objects + "]}]}";
}

// Only DesignError is caught, and its message is returned. A load that succeeds returns
// "(loaded)", which none of the expected texts match. Any other exception escapes and fails the
// test.
std::string ErrorOf(const std::string& text) {
  try {
    LoadDesignText(text, "design.json");
  } catch (const DesignError& e) {
    return e.what();
  }
  return "(loaded)";
}

class DesignLoader : public ::testing::Test {
 protected:
  // Host::Get() returns the one host all these tests share, so each test clears it afterwards to
  // keep its design out of the next.
  void TearDown() override { Host::Get().Clear(); }
};

// Lengths are in mils, and the host counts 10000 units per mil: "1" gives 10000 and "0.0001" gives
// 1. The decimal text converts exactly, so "0.1" lands on 1000 and 100000000000000000000e-20 on
// 10000. The last two rows are the ends of a 32-bit int: 214748.3647 mils is 2147483647 units. The
// negative bound is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
TEST_F(DesignLoader, LengthsConvertExactlyFromTheirDecimalText) {
  const struct {
    const char* mils;
    kivo::Coord units;
  } cases[] = {
      {"1", 10000},
      {"0.0001", 1},
      {"1e-4", 1},
      {"-2.5", -25000},
      {"12.5e1", 1250000},
      {"1E+2", 1000000},
      {"0.1", 1000},  // not 999 or 1001 as binary doubles might give
      {"-0", 0},
      {"100000000000000000000e-20", 10000},
      {"0.00010000000000000000000000", 1},
      {"214748.3647", 2147483647},
      {"-214748.3648", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    // Only the corner's x varies. The rectangle is the sheet's only object, which Walk(...).at(0)
    // takes.
    Install(Sheet(R"({"type": "rectangle", "corner": [)" + std::string(c.mils) + ", 0]}"));
    Ref<kivo::ISch_Rectangle> r = Query<kivo::ISch_Rectangle>(Walk(SchDocument(L"A.SchDoc")).at(0));
    EXPECT_EQ(r->GetCorner().X, c.units) << c.mils;
  }
}

TEST_F(DesignLoader, DefaultsOfAnEmptyDesign) {
  // Every section of a design is optional; the checks below record the default each section falls
  // back to when the design is an empty object.
  Install("{}");
  Host& host = Host::Get();
  EXPECT_FALSE(host.client.GetServerInfo(L"Client"));
  EXPECT_TRUE(host.client.GetStatusBar());
  EXPECT_FALSE(host.workspace.CurrentProject());
  int size = 0, rotation = 0;
  bool u = false, i = false, b = false, s = false;
  kivo::HostText face;
  // GetFontSpec fills its out-parameters for font id 1, which the empty design still has; only
  // size and face are compared.
  SchServer()->GetFontManager()->GetFontSpec(1, size, rotation, u, i, b, s, face);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(face, L"Times New Roman");
  EXPECT_FALSE(SchServer()->GetPreferences()->GetResolveReferences());
}

TEST_F(DesignLoader, ObjectDefaults) {
  // Each object gives only its type, so all other fields take their defaults. The arc becomes a
  // full turn from 0 to 360 degrees, and the component has one part, part 1 current, no designator
  // object and no children.
  Install(Sheet(R"({"type": "pin"}, {"type": "label"}, {"type": "arc"}, {"type": "component"})"));
  auto objects = Walk(SchDocument(L"A.SchDoc"));
  Ref<kivo::ISch_Pin> pin = Query<kivo::ISch_Pin>(objects[0]);
  EXPECT_EQ(pin->GetLocation(), (kivo::TLocation{0, 0}));
  EXPECT_EQ(pin->GetOwnerPart(), 0);
  EXPECT_EQ(pin->GetElectricalType(), 4);  // passive
  EXPECT_TRUE(pin->GetShowName());
  EXPECT_TRUE(pin->GetShowDesignator());
  Ref<kivo::ISch_Label> label = Query<kivo::ISch_Label>(objects[1]);
  EXPECT_EQ(label->GetFontId(), 1);
  EXPECT_EQ(label->GetText(), L"");
  Ref<kivo::ISch_Arc> arc = Query<kivo::ISch_Arc>(objects[2]);
  EXPECT_EQ(arc->GetStartAngle(), 0.0);
  EXPECT_EQ(arc->GetEndAngle(), 360.0);
  Ref<kivo::ISch_Component> component = Query<kivo::ISch_Component>(objects[3]);
  EXPECT_EQ(component->GetPartCount(), 1);
  EXPECT_EQ(component->GetCurrentPartId(), 1);
  EXPECT_FALSE(component->GetDesignatorObject());
  EXPECT_TRUE(Walk(component).empty());
}

TEST_F(DesignLoader, EnumerationsTakeWordsOrNumbers) {
  // An enumeration takes a word or a number. "Large" with a capital is read as width 3, and a
  // number is kept as given, so symbolInnerEdge 99 reads back as 99.
  Install(Sheet(R"({"type": "line", "lineWidth": "Large", "lineStyle": 7},
                   {"type": "label", "justification": "topRight"},
                   {"type": "pin", "electricalType": "openEmitter", "symbolOutside": "flowBi", "symbolInnerEdge": 99},
                   {"type": "powerObject", "style": "signalGround"},
                   {"type": "port", "style": "topBottom", "ioType": "input"})"));
  auto objects = Walk(SchDocument(L"A.SchDoc"));
  EXPECT_EQ(Query<kivo::ISch_Line>(objects[0])->GetLineWidth(), 3);
  EXPECT_EQ(Query<kivo::ISch_Line>(objects[0])->GetLineStyle(), 7);
  EXPECT_EQ(Query<kivo::ISch_Label>(objects[1])->GetJustification(), 8);
  EXPECT_EQ(Query<kivo::ISch_Pin>(objects[2])->GetElectricalType(), 6);
  EXPECT_EQ(Query<kivo::ISch_Pin>(objects[2])->GetSymbolOutside(), 34);
  EXPECT_EQ(Query<kivo::ISch_Pin>(objects[2])->GetSymbolInnerEdge(), 99);
  EXPECT_EQ(Query<kivo::ISch_PowerObject>(objects[3])->GetStyle(), 5);
  EXPECT_EQ(Query<kivo::ISch_Port>(objects[4])->GetStyle(), 7);
  EXPECT_EQ(Query<kivo::ISch_Port>(objects[4])->GetIOType(), 2);
}

TEST_F(DesignLoader, UnderscoreFieldsAreNotes) {
  // A field starting with an underscore is skipped whatever it holds, here a nested object, so the
  // sheet holds just the noErc.
  Install(Sheet(R"({"type": "noErc", "_why": {"any": ["thing"]}})"));
  EXPECT_EQ(KindsOf(Walk(SchDocument(L"A.SchDoc"))), (std::vector<int>{kivo::eNoERC}));
}

TEST_F(DesignLoader, BrokenDesignsNameWhereAndWhat) {
  const struct {
    std::string text;
    // Range rows: 214748.3648 mils is one unit past the largest 32-bit count, and 0.00001 mils is
    // a tenth of a unit. 1e999999999999999999999 already fails in the parser, while 10e308 parses
    // but lies beyond a double. Project documents compare without regard to letter case or
    // separator, so a\B.SchDoc and A/b.schdoc clash.
    std::string expected;
  } cases[] = {
      // Syntax errors: line and column.
      {"", "design.json:1:1: syntax error: the document is empty"},
      {"{\n  \"statusBar\": true,\n  \"client\" null\n}", "design.json:3:12: syntax error: missing a colon"},
      {"{\"statusBar\": tru}", "design.json:1:18: syntax error: invalid value"},
      {"{\"fonts\": [{\"id\": NaN}]}", "design.json:1:19: syntax error"},
      {"{\"fonts\": [{\"id\": 1}]} x", "design.json:1:24: syntax error: the document root must not be followed"},
      {std::string("{\"a\": \"x\0y\"}", 12), "design.json:1:9: syntax error: NUL character"},
      {"{\"client\": {\"version\": \"\xff\"}}", "design.json:1:25: syntax error: invalid encoding"},
      {"{\n\"x\": \"\xc3\xa9\xc3\xa9\" ]", "design.json:2:11: syntax error"},  // columns count characters
      // The shape of the file.
      {"[]", "design.json: $: expected a design (object), found an array"},
      {R"({"document": []})", "design.json: $.document: unknown field \"document\" (known fields here: client,"},
      {R"({"statusBar": true, "statusBar": false})", "$.statusBar: duplicate field \"statusBar\""},
      {R"({"statusBar": "yes"})", "$.statusBar: expected true or false, found \"yes\""},
      {R"({"documents": {}})", "$.documents: expected a list of documents, found an object"},
      {R"({"documents": [{"kind": "SCH"}]})", "$.documents[0]: missing required field \"path\""},
      {R"({"documents": [{"path": "", "kind": "SCH"}]})", "$.documents[0].path: a document path must not be empty"},
      {R"({"documents": [{"path": "a\\B.SchDoc", "kind": "SCH"}, {"path": "A/b.schdoc", "kind": "SCH"}]})",
       "$.documents[1].path: duplicate document path"},
      {R"({"documents": [{"path": "B.PcbLib", "kind": "PCBLIB", "objects": []}]})",
       "$.documents[0].objects: only SCH and SCHLIB documents have schematic content"},
      {R"({"documents": [{"path": "B.SchDoc", "kind": "SCH", "library": {}}]})",
       "$.documents[0].library: only a SCHLIB document has library properties"},
      {R"({"documents": [{"path": "B.SchDoc", "kind": "SCH", "sheet": {"sheetStyle": "A5"}}]})",
       "$.documents[0].sheet.sheetStyle: unknown sheet style \"A5\" (expected one of A4, A3,"},
      // Values of objects.
      {Sheet(R"({"type": "arc", "radius": "ten"})"),
       "design.json: $.documents[0].objects[0].radius: expected a length in mils (number), found \"ten\""},
      {Sheet(R"({"type": "arc", "radius": 0.00001})"),
       "$.documents[0].objects[0].radius: length 0.00001 mils is not a whole number of host units"},
      {Sheet(R"({"type": "arc", "radius": 214748.3648})"), "length 214748.3648 mils is out of range"},
      {Sheet(R"({"type": "arc", "radius": 1e300})"), "radius: length 1e300 mils is out of range"},
      {Sheet(R"({"type": "arc", "radius": 1e999999999999999999999})"), "syntax error: number too big"},
      {Sheet(R"({"type": "arc", "radius": -5})"), "radius: length -5 mils must not be negative"},
      {Sheet(R"({"type": "arc", "startAngle": 1e-400})"), "startAngle: angle 1e-400 is out of range"},
      {Sheet(R"({"type": "line", "location": [1, 2, 3]})"),
       "objects[0].location: expected a location [x, y] in mils, found an array"},
      {Sheet(R"({"type": "line", "corner": [1, "2"]})"), "objects[0].corner[1]: expected a length in mils"},
      {Sheet(R"({"type": "wire", "vertices": [[0, 0], [1]]})"), "objects[0].vertices[1]: expected a location"},
      {Sheet(R"({"type": "circle"})"), "objects[0].type: unknown object type \"circle\" (expected one of rectangle,"},
      {Sheet(R"({"location": [0, 0]})"), "$.documents[0].objects[0]: missing required field \"type\""},
      {Sheet(R"({"type": "other"})"), "objects[0]: missing required field \"kind\""},
      {Sheet(R"({"type": "line", "lineStyle": "dashdot"})"), "lineStyle: unknown line style \"dashdot\""},
      {Sheet(R"({"type": "line", "radius": 5})"), "objects[0].radius: unknown field \"radius\""},
      {Sheet(R"({"type": "component", "partCount": -1})"), "partCount: value -1 is out of range 0..2147483647"},
      {Sheet(R"({"type": "component", "partCount": 1.5})"), "partCount: expected a whole number"},
      {Sheet(R"({"type": "component", "partCount": 4294967296})"), "partCount: value 4294967296 is out of range"},
      {Sheet(R"({"type": "component", "objects": [{"type": "component"}]})"),
       "objects[0].objects[0].type: a component cannot lie inside a component"},
      {Sheet(R"({"type": "sheetTemplate", "objects": [{"type": "sheetTemplate"}]})"),
       "a sheetTemplate cannot lie inside a sheet template"},
      {Sheet(R"({"type": "component", "parameters": [{"name": "A", "isComment": true},
                                                     {"name": "B", "isComment": true}]})"),
       "parameters[1].isComment: a component has one comment object"},
      {Sheet(R"({"type": "component", "designator": {"text": "U1", "isComment": true}})"),
       "designator.isComment: unknown field"},
      {Sheet(R"({"type": "sheetSymbol", "sheetName": "Sub"})"),
       "sheetName: expected a sheet symbol text (object), found \"Sub\""},
      {Sheet(R"({"type": "noErc", "id": "X"}, {"type": "noErc", "id": "X"})"), "objects[1].id: duplicate id \"X\""},
      {Sheet(R"({"type": "noErc", "id": ""})"), "objects[0].id: an id must not be empty"},
      // Fonts and preferences.
      {R"({"fonts": [{"id": 1}, {"id": 1}]})", "$.fonts[1].id: duplicate font id 1"},
      {R"({"fonts": [{"id": 1, "size": 0}]})", "$.fonts[0].size: value 0 is out of range 1..10000"},
      {R"({"preferences": {"sheetStyles": [{"style": "A4", "width": 100}]}})",
       "$.preferences.sheetStyles[0]: missing required field \"height\""},
      // Workspace references.
      {R"({"workspace": {"projects": [{"path": "P", "documents": ["Nowhere.SchDoc"]}]}})",
       "$.workspace.projects[0].documents[0]: no document with path \"Nowhere.SchDoc\""},
      {R"({"workspace": {"projects": [{"path": "P"}], "currentProject": "Q"}})",
       "$.workspace.currentProject: no project with path \"Q\""},
      {R"({"workspace": {"projects": [{"path": "P"}, {"path": "p"}]}})",
       "$.workspace.projects[1].path: duplicate project path"},
      {R"({"documents": [{"path": "A", "kind": "TEXT"}],
           "workspace": {"projects": [{"path": "P", "documents": ["A", "a"]}]}})",
       "documents[1]: document \"a\" is listed twice in the project"},
      {R"({"workspace": {"projects": [{"path": "P", "flattened": {"components": [{"sch": "R9"}]}}]}})",
       "$.workspace.projects[0].flattened.components[0].sch: no object with id \"R9\""},
      {R"({"workspace": {"projects": [{"path": "P", "flattened": {"components": [{"sch": true}]}}]}})",
       "sch: expected an object id (string), a raw handle (number) or null, found true"},
      {R"({"documents": [{"path": "A", "kind": "TEXT"}], "workspace": {"projects": [{"path": "P",
           "flattened": {"nets": [{"name": "N", "wires": [{"document": "A"}]}]}}]}})",
       "flattened.nets[0].wires[0].document: document \"A\" is not a document of this project"},
      {R"({"workspace": {"projects": [{"path": "P", "flattened": {"nets": [{"pins": [{"pin": "1"}]}]}}]}})",
       "nets[0].pins[0].pin: unknown field \"pin\""},
      {R"({"workspace": {"projects": [{"path": "P", "flattened": {"nets": [{"memberCount": -2}]}}]}})",
       "nets[0].memberCount: value -2 is out of range"},
      // Odd keys are quoted in paths.
      {R"({"client": {"the version": "1"}})", "$.client[\"the version\"]: unknown field"},
      // Values the JSON syntax allows and a design does not, wherever they lie.
      {Sheet(R"({"type": "arc", "radius": 10e308})"),
       "design.json: $.documents[0].objects[0].radius: number 10e308 is beyond the range of a double"},
      {R"({"_note": [1, -9.9e308]})", "$._note[1]: number -9.9e308 is beyond the range of a double"},
      {R"({"client": {"version": "a\u0000b"}})", "$.client.version: \\u0000 (NUL) is not allowed in a text"},
      {R"({"client": {"_x\u0000": 1}})", "$.client: \\u0000 (NUL) is not allowed in a text or field name"},
      {R"({"client": {"version": "\uDC00"}})",
       "$.client.version: \\uDC00 is a low surrogate without a high one before it"},
      {R"({"client": {"version": "\ud800"}})", "syntax error: the surrogate pair in string is invalid"},
  };
  // The full message is printed beside the text, so a failing row shows both what was loaded and
  // what came back.
  for (const auto& c : cases) {
    std::string error = ErrorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << "text: " << c.text << "\nerror: " << error;
  }
}

// Two projects sharing documents; net items that alternate between sheets and
// name one sheet in several spellings each land on their own project's
// document.  The workspace finds projects and documents by path in any
// letter case and with either separator, the first project's document first.
TEST_F(DesignLoader, NetItemsAndWorkspaceFindDocumentsByPath) {
  // P lists A then B, and its one net's pins alternate between them, the third spelled
  // c:/d/a.schdoc. Q lists B alone. A and B carry no objects; only their paths matter here.
  Install(R"({"documents": [{"path": "C:\\D\\A.SchDoc", "kind": "SCH"}, {"path": "C:\\D\\B.SchDoc", "kind": "SCH"}],
    "workspace": {"projects": [
      {"path": "C:\\D\\P.PrjPcb", "documents": ["C:\\D\\A.SchDoc", "C:\\D\\B.SchDoc"],
       "flattened": {"nets": [{"pins": [{"document": "C:\\D\\A.SchDoc"}, {"document": "C:\\D\\B.SchDoc"},
                                        {"document": "c:/d/a.schdoc"}, {"document": "C:\\D\\B.SchDoc"}]}]}},
      {"path": "C:\\D\\Q.PrjPcb", "documents": ["C:\\D\\B.SchDoc"],
       "flattened": {"nets": [{"pins": [{"document": "C:\\D\\B.SchDoc"}]}]}}]}})");
  kivo::IWorkspace& ws = Host::Get().workspace;
  // Lookups by path ignore letter case and separator, so c:/D/p.prjpcb finds P, which keeps the
  // spelling it was loaded with.
  Ref<kivo::IProject> p = ws.ProjectByPath(L"c:/D/p.prjpcb");
  Ref<kivo::IProject> q = ws.ProjectByPath(L"C:\\D\\Q.PrjPcb");
  ASSERT_TRUE(p && q);
  EXPECT_EQ(p->GetProjectFullPath(), L"C:\\D\\P.PrjPcb");
  EXPECT_FALSE(ws.ProjectByPath(L"C:\\D\\R.PrjPcb"));

  Ref<kivo::INet> net = p->GetFlattenedDocument()->GetNet(0);
  const std::vector<Ref<kivo::IDocument>> expected = {p->GetDocument(0), p->GetDocument(1), p->GetDocument(0),
                                                      p->GetDocument(1)};
  // The pins name A, B, A, B in turn, and each must belong to P's document for that sheet, so the
  // differently spelled third pin resolves to A.
  for (int i = 0; i < net->GetPinCount(); ++i)
    EXPECT_EQ(net->GetPin(i)->GetOwnerDocument(), expected[static_cast<std::size_t>(i)]) << "pin " << i;
  // Q's pin on B belongs to Q's own document for B.
  EXPECT_EQ(q->GetFlattenedDocument()->GetNet(0)->GetPin(0)->GetOwnerDocument(), q->GetDocument(0));

  // B is in both projects, and the workspace answers with P's because P comes first.
  EXPECT_EQ(ws.DocumentByPath(L"c:/d/b.SCHDOC"), p->GetDocument(1));
  EXPECT_FALSE(ws.DocumentByPath(L"C:\\D\\C.SchDoc"));
}

// A surrogate pair and the other control escapes are whole characters: they load.
TEST_F(DesignLoader, EscapedCharactersLoad) {
  Install(R"({"client": {"version": "\ud83d\ude00\u0001\u00e9"}})");
  EXPECT_EQ(Host::Get().client.GetServerInfo(L"Client")->GetVersionText(), L"\U0001F600\x01\u00e9");
}

// A message quotes a short excerpt of a bad name or value, with nothing
// unprintable in it, however long or odd the text is.
TEST_F(DesignLoader, MessagesQuoteShortPrintableExcerpts) {
  // A name of 1 << 20 = 1048576 characters, far beyond the 400 bytes a message may take.
  const std::string longName(1 << 20, 'n');
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {R"({"client": {")" + longName + R"(": 1}})", "unknown field \"nnnnn"},
      {Sheet(R"({"type": "noErc", "id": ")" + longName + R"("}, {"type": "noErc", "id": ")" + longName + R"("})"),
       "duplicate id \"nnnnn"},
      {R"({"client": {"\u001b[2J\u009b\u007f": 1}})", "unknown field \"\\u001b[2J\\u009b\\u007f\""},
      {R"({"fonts": [{"id": 1, "face": 2}], "client": "\u001b\u00e9"})",
       "expected the client record (object) or null, found \"\\u001b\u00e9\""},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error.substr(0, 200);
    // The message stays under 400 bytes even for the 1048576-character name, so only an excerpt of
    // it can be quoted.
    EXPECT_LT(error.size(), 400u);
    for (char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error.substr(0, 200);
  }
}

TEST_F(DesignLoader, FileErrorsNameTheFile) {
  // If no DesignError is thrown, error stays empty and the find below fails, so a missing
  // exception is reported too.
  std::string error;
  try {
    LoadDesignFile("no-such-dir/no-such-design.json");
  } catch (const DesignError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("no-such-dir/no-such-design.json: cannot open the design file"), std::string::npos) << error;
}

// Whatever the text, loading ends in a design or a DesignError.
TEST_F(DesignLoader, SurvivesHostileText) {
  // Deep nesting, numbers beyond every range, words JSON does not allow such as Infinity and NaN,
  // a byte order mark, and a lone high surrogate as a field name. Each must end in a design or a
  // DesignError, not in any other exception.
  std::vector<std::string> texts = {
      std::string(200000, '['),
      std::string(100000, '{'),
      "{\"a\":" + std::string(100000, '['),
      "{\"documents\": [" + std::string(50000, '[') + std::string(50000, ']') + "]}",
      Sheet(R"({"type": "arc", "radius": 1e-999999999999999999999})"),
      Sheet(R"({"type": "arc", "startAngle": -1e308, "endAngle": 1e-400})"),
      Sheet(R"({"type": "component", "partCount": -99999999999999999999999999999999})"),
      R"({"fonts": [{"id": Infinity}]})",
      R"({"fonts": [{"id": -NaN}]})",
      "\xef\xbb\xbf{}",
      "{\"\\ud800\": 1}",
  };
  // The fixed seed 12345 makes the 300 random texts the same on every run, so a failure can be
  // repeated.
  std::mt19937 random(12345);
  // The alphabet holds JSON punctuation, digits, exponent and sign characters, the letters of
  // true, false and null, a space, a backslash, and two bytes outside printable ASCII.
  const std::string_view alphabet = "{}[]\",:0123456789.eE-truefalsnul \\\x01\xc3";
  for (int n = 0; n < 300; ++n) {
    // Lengths run from 0 to 199 bytes, so the empty text can occur too.
    std::string garbage(static_cast<std::size_t>(random() % 200), ' ');
    for (char& ch : garbage) ch = alphabet[random() % alphabet.size()];
    texts.push_back(garbage);
  }
  // Every cut of a valid design.
  std::string full = Sheet(R"({"type": "component", "id": "U1", "designator": {"text": "U1", "location": [1, 2]},
                               "parameters": [{"name": "V", "text": "1"}]}, {"type": "wire", "vertices": [[0, 0]]})");
  // Every prefix from the empty text up to one character short of the whole; the whole text is
  // checked separately at the end.
  for (std::size_t cut = 0; cut < full.size(); ++cut) texts.push_back(full.substr(0, cut));

  // Each text loads or is refused with a design error that names its source
  // and stays short; nothing else leaves the loader.
  for (const std::string& text : texts) {
    try {
      // A text that loads must give a non-null design.
      EXPECT_NE(LoadDesignText(text, "hostile.json"), nullptr);
    } catch (const DesignError& e) {
      const std::string message = e.what();
      // rfind at position 0 checks that the message starts with the source name.
      EXPECT_EQ(message.rfind("hostile.json", 0), 0u) << message.substr(0, 200);
      EXPECT_LT(message.size(), 400u) << message.substr(0, 200);
    }
  }
  // The uncut text loads, so any refusal of a cut comes from the cut itself and not from the
  // design.
  EXPECT_NO_THROW(LoadDesignText(full, "hostile.json"));
}

}  // namespace
}  // namespace refhost
