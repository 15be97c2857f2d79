// The writer frame: the library section's two branches, the slots they call
// in order, and the log section of a library document, also on failure.
#include "sheet/sch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kivo/sch.h"
#include "model/sch_documents.h"
#include "plugin/writer_fixture.h"
#include "runtime/runtime.h"
#include "support/scratch.h"

namespace {

using morixtest::WriterTest;

// A frame whose slots 3 to 7 write their number, and slot 3 may fail.
class SlotWriter : public morix::TVELTAsciiSchFile {
 public:
  using TVELTAsciiSchFile::TVELTAsciiSchFile;
  // When set, slot 3 throws after the base slot has run, so a failure strikes in the middle of the
  // library section.
  bool failInSymbols = false;
  void WriteTextStyles() override { Out.PutLine("<styles>"); }
  void WriteLibrarySymbolDefs() override {
    // The base slot still runs before the possible throw, so the failure comes after its work.
    TVELTAsciiSchFile::WriteLibrarySymbolDefs();
    if (failInSymbols) throw kivo::EHostError("symbols failed");
    Out.PutLine("<3>");
  }
  void WriteLibraryCompDefs() override { Out.PutLine("<4>"); }
  void WriteLibraryCompAliases() override { Out.PutLine("<5>"); }
  void WriteDesignSymbolDefs() override { Out.PutLine("<6>"); }
  void WriteDesignCompDefs() override { Out.PutLine("<7>"); }
};

// One library document of kind SCHLIB with two components, and one SCH schematic listed in a
// project.
const char kDesign[] = R"({
  "documents": [
    {"path": "C:\\D\\Lib.lia", "kind": "SCHLIB", "open": true, "objects": [
      {"type": "component", "libraryName": "A"}, {"type": "component", "libraryName": "B"}]},
    {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true}],
  "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}
})";

class FrameTest : public WriterTest {
 protected:
  // The output's text after the header block.
  static std::string Body(const std::string& path) {
    // The header ends at the first CRLF ) CRLF; the body is everything after it, or the whole text
    // when the marker is missing.
    const std::string text = testsupport::ReadFile(path);
    const std::string headerEnd = "\r\n)\r\n";
    const std::size_t end = text.find(headerEnd);
    return end == std::string::npos ? text : text.substr(end + headerEnd.size());
  }
  void SetUp() override {
    Load(kDesign);
    // The library is held under the output path, as the library export finds it.
    refhost::Host& host = refhost::Host::Get();
    host.HoldDocumentAs(*host.FindDocument(L"C:\\D\\Lib.lia"), refhost::Widen(Output("Lib.lia")));
  }
};

TEST_F(FrameTest, ALibraryDocumentGetsTheLibrarySlotsAndALogSection) {
  SlotWriter writer(Output("Lib.lia"));
  ASSERT_TRUE(writer.Export());
  writer.Close();
  // A library target runs the styles and slots 3, 4 and 5 inside the library record, and never the
  // design slots 6 and 7.
  EXPECT_EQ(Body(Output("Lib.lia")), "(library \"Library_1\"\r\n<styles>\r\n<3>\r\n<4>\r\n<5>\r\n)\r\n\r\n");
  // ComponentCount matches the two components of the library document.
  EXPECT_EQ(writer.ComponentCount, 2);
  // The log section names the document and holds BeginLog and EndLog even when nothing is logged.
  EXPECT_EQ(LogText(), "   Current document: " + Output("Lib.lia") +
                           "\r\n   BeginLog\r\n   EndLog\r\n   Imported succesfully!\r\n \r\n");
}

TEST_F(FrameTest, AFailureInsideTheSectionStillEndsTheWalkAndTheLogSection) {
  SlotWriter writer(Output("Lib.lia"));
  writer.failInSymbols = true;
  EXPECT_THROW(writer.Export(), kivo::EHostError);
  writer.Close();
  // Although slot 3 threw, the log section after Close is the same as on success.
  EXPECT_EQ(LogText(), "   Current document: " + Output("Lib.lia") +
                           "\r\n   BeginLog\r\n   EndLog\r\n   Imported succesfully!\r\n \r\n");
  auto* library = dynamic_cast<refhost::SchLibObject*>(refhost::Host::Get().FindDocument(L"C:\\D\\Lib.lia")->schematic);
  ASSERT_NE(library, nullptr);
  // No library walk is left open after the exception.
  EXPECT_EQ(library->openLibraryWalks, 0);
  // The unfinished output never replaced the target.
  EXPECT_FALSE(std::filesystem::exists(Output("Lib.lia")));
}

TEST_F(FrameTest, AWalkThatCannotBeClosedStillEndsTheLogSection) {
  SlotWriter writer(Output("Lib.lia"));
  refhost::FaultPlan plan;
  // Makes the host call that ends the library walk fail, so the error comes from closing the walk,
  // not from a slot.
  plan.operation = "ISch_Document.EndLibraryWalk";
  refhost::Runtime::Get().SetFaultPlan(plan);
  EXPECT_THROW(writer.Export(), kivo::EHostError);
  // The plan is cleared before Close so the close itself runs normally.
  refhost::Runtime::Get().SetFaultPlan({});
  writer.Close();
  EXPECT_EQ(LogText(), "   Current document: " + Output("Lib.lia") +
                           "\r\n   BeginLog\r\n   EndLog\r\n   Imported succesfully!\r\n \r\n");
  EXPECT_FALSE(std::filesystem::exists(Output("Lib.lia")));
}

TEST_F(FrameTest, ADesignGetsTheDesignSlotsAndNoLogSection) {
  SlotWriter writer(Output("Design.sch"));
  ASSERT_TRUE(writer.Export());
  writer.Close();
  // A design target skips slots 3 to 5, writes 6 and 7, counts no components and writes no log.
  EXPECT_EQ(Body(Output("Design.sch")), "(library \"Library_1\"\r\n<styles>\r\n<6>\r\n<7>\r\n)\r\n\r\n");
  EXPECT_EQ(writer.ComponentCount, 0);
  EXPECT_EQ(LogText(), "");
}

TEST_F(FrameTest, CountLibComponentsOfDocumentsOfEveryKind) {
  EXPECT_EQ(morix::CountLibComponents(Document(L"C:\\D\\Lib.lia").get()), 2);
  EXPECT_EQ(morix::CountLibComponents(Document(L"C:\\D\\A.SchDoc").get()), 0);
  // A null document counts zero components instead of failing.
  EXPECT_EQ(morix::CountLibComponents(nullptr), 0);
}

}  // namespace
