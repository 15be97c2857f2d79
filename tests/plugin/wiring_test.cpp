// The wiring of a sheet: wires with the bus entries folded into their end
// styles, buses with their per-sheet names, and ports with their types.
#include "design/wiring.h"

#include <gtest/gtest.h>

#include <string>

#include "design/design_state.h"
#include "host/host_binding.h"
#include "plugin/writer_fixture.h"

namespace {

using morixtest::WriterTest;

// These C++ escapes give the same path, C:\D\A.SchDoc, as the JSON escapes in Design and OnA, so
// Document(kSheetA) finds the sheet the design loaded.
constexpr wchar_t kSheetA[] = L"C:\\D\\A.SchDoc";
constexpr wchar_t kSheetB[] = L"C:\\D\\B.SchDoc";

// Sheets A and B with the given objects and the flattened design's nets
// (JSON list bodies).
std::string Design(const std::string& objectsA, const std::string& objectsB, const std::string& nets) {
  // Both sheets are open and belong to one project, D.PrjPcb, whose flattened nets are `nets`.
  // Each argument is spliced between brackets, so callers pass comma-separated items without
  // brackets of their own, and an empty string gives an empty list.
  return R"({"documents": [
      {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         objectsA + R"(]},
      {"path": "C:\\D\\B.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         objectsB + R"(]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc", "C:\\D\\B.SchDoc"],
      "flattened": {"nets": [)" +
         nets + "]}}]}}";
}

// A net item on sheet A or B.
std::string OnA(const std::string& sch, const std::string& more = "") {
  // `more` is spliced after the closing quote of the id, so it must begin with a comma. For
  // example, OnA("A2", R"(, "itemFlag": true)") gives {"document": "C:\\D\\A.SchDoc", "sch": "A2",
  // "itemFlag": true}.
  return R"({"document": "C:\\D\\A.SchDoc", "sch": ")" + sch + "\"" + more + "}";
}
std::string OnB(const std::string& sch, const std::string& more = "") {
  return R"({"document": "C:\\D\\B.SchDoc", "sch": ")" + sch + "\"" + more + "}";
}

// The expected record of one wire segment. `points` carries the pt tokens and any endStyle between
// them. The default width 10 is what lineWidth "small" gets in these tests; "smallest", "medium"
// and "large" give 5, 15 and 30 below.
std::string WireLine(const std::string& points, const std::string& net, const std::string& width = "10") {
  return "    (wire (line " + points + " (width " + width + ") (netNameRef \"" + net + "\") )\r\n    )\r\n";
}

class WiringTest : public WriterTest {
 protected:
  // The previous design state is dropped before Load installs the new design, then rebuilt from
  // the project the workspace reports as current. Wires and Ports dereference design_, so Run must
  // come first.
  void Run(const std::string& design) {
    design_.reset();  // holds the project of the design installed before
    Load(design);
    design_ = std::make_unique<morix::TDesignState>(kivo::Ref<kivo::IProject>(morix::Workspace()->CurrentProject()));
  }
  // Clearing first makes Text hold only this call's records. The flattened document passed belongs
  // to the same project design_ was built from.
  std::string Wires(const wchar_t* sheet) {
    ClearText();
    morix::WriteWires(state_, *design_, *design_->Project->GetFlattenedDocument(), *Document(sheet));
    return Text();
  }
  // WriteBuses gets no design state and no nets, so bus names can depend only on the sheet's own
  // objects.
  std::string Buses(const wchar_t* sheet) {
    ClearText();
    morix::WriteBuses(state_, *Document(sheet));
    return Text();
  }
  std::string Ports(const wchar_t* sheet) {
    ClearText();
    morix::WritePorts(state_, *design_, *design_->Project->GetFlattenedDocument(), *Document(sheet));
    return Text();
  }

  // Null until the first Run.
  std::unique_ptr<morix::TDesignState> design_;
};

// One wire on net DATA and bus entries, each case on a sheet of its own.
TEST_F(WiringTest, BusEntriesMoveTheWireEndToTheBusAndMarkIt) {
  // Worked example of the first case: the wire starts on the entry's location (100, 200), so that
  // end moves along the wire to the corner's x, giving (pt 0 200). The corner lies below the wire
  // (y 300 > 200), which gives RightLead; in the second case the corner at y 100 gives LeftLead.
  // An end style follows the point it marks: after the first pt for a moved first vertex, after
  // the last pt for a moved last one. A vertical wire moves its end to the corner's y instead, as
  // (500, 100) to (500, 0).
  const struct {
    const char* name;
    const char* vertices;
    const char* entries;  // bus entries, in sheet order
    const char* expected;
  } cases[] = {
      {"horizontal, first vertex on the entry, bus below", "[[100, 200], [400, 200]]",
       R"({"type": "busEntry", "location": [100, 200], "corner": [0, 300]})",
       "(pt 0 200) (endStyle RightLead) (pt 400 200)"},
      {"horizontal, first vertex on the entry, bus above", "[[100, 200], [400, 200]]",
       R"({"type": "busEntry", "location": [100, 200], "corner": [0, 100]})",
       "(pt 0 200) (endStyle LeftLead) (pt 400 200)"},
      {"horizontal, last vertex on the entry's corner", "[[100, 200], [400, 200]]",
       R"({"type": "busEntry", "location": [500, 100], "corner": [400, 200]})",
       "(pt 100 200) (pt 500 200) (endStyle RightLead)"},
      {"vertical, first vertex on the entry", "[[500, 100], [500, 400]]",
       R"({"type": "busEntry", "location": [500, 100], "corner": [400, 0]})",
       "(pt 500 0) (endStyle LeftLead) (pt 500 400)"},
      {"vertical, last vertex on the entry's corner", "[[500, 100], [500, 400]]",
       R"({"type": "busEntry", "location": [600, 500], "corner": [500, 400]})",
       "(pt 500 100) (pt 500 500) (endStyle LeftLead)"},
      {"vertical, last vertex on the entry, bus to the left", "[[500, 100], [500, 400]]",
       R"({"type": "busEntry", "location": [500, 400], "corner": [300, 500]})",
       "(pt 500 100) (pt 500 500) (endStyle RightLead)"},
      {"no entry touches the wire", "[[100, 200], [400, 200]]",
       R"({"type": "busEntry", "location": [100, 300], "corner": [0, 400]})", "(pt 100 200) (pt 400 200)"},
      {"the first entry in sheet order wins, also over a later one met by its location", "[[100, 200], [400, 200]]",
       R"({"type": "busEntry", "location": [700, 700], "corner": [400, 200]},
          {"type": "busEntry", "location": [100, 200], "corner": [0, 300]})",
       "(pt 100 200) (pt 700 200) (endStyle LeftLead)"},
      {"an entry lying along the wire: its location wins over its corner", "[[100, 200], [400, 200]]",
       R"({"type": "busEntry", "location": [100, 200], "corner": [400, 200]})",
       "(pt 400 200) (endStyle LeftLead) (pt 400 200)"},
  };
  // Each case loads a design of its own. Sheet B is empty, and net DATA holds only wire W on sheet
  // A.
  for (const auto& c : cases) {
    Run(Design(std::string(R"({"type": "wire", "id": "W", "lineWidth": "small", "vertices": )") + c.vertices + "}, " +
                   c.entries,
               "", R"({"name": "DATA", "wires": [)" + OnA("W") + "]}"));
    EXPECT_EQ(Wires(kSheetA), WireLine(c.expected, "DATA")) << c.name;
  }
}

// The wire has two segments, (100,200)-(400,200) and (400,200)-(400,500). Only the first vertex
// touches the entry, yet the second segment's record repeats RightLead, and lineWidth medium gives
// width 15.
TEST_F(WiringTest, AnEndStyleStaysForTheFollowingSegmentsOfItsWire) {
  Run(Design(R"({"type": "wire", "id": "W", "lineWidth": "medium", "vertices": [[100, 200], [400, 200], [400, 500]]},
                {"type": "busEntry", "location": [100, 200], "corner": [0, 300]})",
             "", R"({"name": "DATA", "wires": [)" + OnA("W") + "]}"));
  EXPECT_EQ(Wires(kSheetA), WireLine("(pt 0 200) (endStyle RightLead) (pt 400 200)", "DATA", "15") +
                                WireLine("(pt 400 200) (endStyle RightLead) (pt 400 500)", "DATA", "15"));
  // This WriteWires call adds just its Start and End lines to the log, with nothing between them.
  EXPECT_EQ(LogText(), "      Information : Start WIRES export\r\n      Information : End WIRES export\r\n");
}

// Each sheet writes its own wires, net by net, whatever the other sheets
// hold; a wire object is written once per net; flagged items, items without
// an object and objects that are not wires are passed over.
TEST_F(WiringTest, EachSheetWritesItsOwnWiresNetByNet) {
  // A3 has a single vertex, so it has no segment to write. P is a port, not a wire. The last N1
  // item names a document but no object.
  Run(Design(R"({"type": "wire", "id": "A1", "lineWidth": "smallest", "vertices": [[0, 0], [100, 0]]},
                {"type": "wire", "id": "A2", "lineWidth": "large", "vertices": [[0, 100], [100, 100]]},
                {"type": "wire", "id": "A3", "vertices": [[0, 200]]},
                {"type": "port", "id": "P"})",
             R"({"type": "wire", "id": "B1", "lineWidth": "small", "vertices": [[5, 5], [5, 50]]})",
             R"({"name": "N1", "wires": [)" + OnA("A1") + ", " + OnB("B1") + ", " + OnA("A1") + ", " +
                 OnA("A2", R"(, "itemFlag": true)") + ", " + OnA("P") + ", " + OnA("A3") +
                 R"(, {"document": "C:\\D\\A.SchDoc"}]},
                {"name": "N2", "wires": [)" +
                 OnB("B1") + ", " + OnA("A2") + R"(]},
                {"name": "ONLY_B", "wires": [)" +
                 OnB("B1") + R"(]},
                {"name": "SKIPPED", "flag1": false, "flag2": true, "flag3": true, "wires": [)" +
                 OnA("A1") + R"(]},
                {"name": "R\\S\\T\\", "flag1": false, "flag2": true, "wires": [)" +
                 OnA("A1") + "]}"));
  // Sheet A is written net by net. N1 gives A1 once although it is listed twice, and passes over
  // the flagged A2, P, A3 and the item without sch. N2 gives A2 at width 30. SKIPPED, with flag3
  // set besides flag2, writes nothing, while the net R\S\T\, with flag2 alone, is written with its
  // name coming out as ~RST.
  EXPECT_EQ(Wires(kSheetA), WireLine("(pt 0 0) (pt 100 0)", "N1", "5") +
                                WireLine("(pt 0 100) (pt 100 100)", "N2", "30") +
                                WireLine("(pt 0 0) (pt 100 0)", "~RST", "5"));
  // Sheet B writes B1 once for each of the three nets that list it, in net order, at the width of
  // lineWidth small.
  EXPECT_EQ(Wires(kSheetB), WireLine("(pt 5 5) (pt 5 50)", "N1") + WireLine("(pt 5 5) (pt 5 50)", "N2") +
                                WireLine("(pt 5 5) (pt 5 50)", "ONLY_B"));
  // Sheet A again: the index built by the first sheet gives the same answer.
  EXPECT_EQ(Wires(kSheetA).substr(0, 20), "    (wire (line (pt ");
}

// Sheet A holds buses at indexes 0, 1 and 2. The first has two segments, each written as its own
// record under BUS0000. The one-vertex bus writes nothing but still uses up number 1, so the third
// bus is BUS0002. Sheet B counts from 0 again.
TEST_F(WiringTest, BusesAreNumberedPerSheet) {
  Run(Design(R"({"type": "bus", "vertices": [[0, 0], [100, 0], [100, 100]]},
                {"type": "bus", "vertices": [[5, 5]]},
                {"type": "bus", "vertices": [[1, 2], [3, 4]]})",
             R"({"type": "bus", "vertices": [[7, 7], [8, 8]]})", ""));
  EXPECT_EQ(Buses(kSheetA),
            "    (bus \"BUS0000\" (pt 0 0) (pt 100 0) )\r\n"
            "    (bus \"BUS0000\" (pt 100 0) (pt 100 100) )\r\n"
            "    (bus \"BUS0002\" (pt 1 2) (pt 3 4) )\r\n");
  EXPECT_EQ(Buses(kSheetB), "    (bus \"BUS0000\" (pt 7 7) (pt 8 8) )\r\n");
  // ClearText empties only the record sink, so the log holds the lines of both Buses calls, one
  // Start/End pair each.
  EXPECT_EQ(LogText(),
            "      Information : Start BUSES export\r\n      Information : End BUSES export\r\n"
            "      Information : Start BUSES export\r\n      Information : End BUSES export\r\n");

  const struct {
    int number;
    const char* name;
  } names[] = {{0, "BUS0000"},   {9, "BUS0009"},    {10, "BUS0010"},   {99, "BUS0099"}, {100, "BUS0100"},
               {999, "BUS0999"}, {1000, "BUS1000"}, {9999, "BUS9999"}, {10000, "BUS"},  {123456, "BUS"}};
  // BusName pads the number to four digits; from 10000 on it gives the bare prefix BUS.
  for (const auto& n : names) EXPECT_EQ(morix::BusName(n.number), n.name) << n.number;
}

TEST_F(WiringTest, EveryPortStyleAndIoType) {
  // Style 8 stands for any value outside 0..7.
  const struct {
    int style;
    const char* shape;
    bool turned;
  } styles[] = {{0, "NoAngle_", false},   {1, "LeftAngle_", false}, {2, "RightAngle_", false},
                {3, "BothAngle_", false}, {4, "NoAngle_", true},    {5, "LeftAngle_", true},
                {6, "RightAngle_", true}, {7, "BothAngle_", true},  {8, "BothAngle_", false}};
  const struct {
    int ioType;
    const char* lines;
  } ioTypes[] = {{0, "Dbl"}, {1, "Sgl"}, {2, "Sgl"}, {3, "Dbl"}, {4, "Dbl"}};
  std::string objects;
  // Builds 45 ports, one for each style and ioType pair, each placed at (style, ioType) so its pt
  // shows which case it is.
  for (const auto& s : styles)
    for (const auto& io : ioTypes)
      objects += std::string(objects.empty() ? "" : ", ") + R"({"type": "port", "location": [)" +
                 std::to_string(s.style) + ", " + std::to_string(io.ioType) + R"(], "style": )" +
                 std::to_string(s.style) + R"(, "ioType": )" + std::to_string(io.ioType) + "}";
  Run(Design(objects, "", ""));
  // The loop below takes the host's order of the ports to match the order they were listed in, so
  // `next` steps through them alongside the same two nested loops.
  const auto ports = Children(*Document(kSheetA), kivo::KindBit(kivo::ePort));
  std::size_t next = 0;
  for (const auto& s : styles)
    for (const auto& io : ioTypes) {
      ClearText();
      // WritePort is called directly with a net name. The C++ text A\\B is A\B, which is written
      // as netNameRef ~A~B.
      morix::WritePort(state_, *kivo::Query<kivo::ISch_Port>(ports[next++]), "A\\B");
      const std::string expected = "    (port (pt " + std::to_string(s.style) + " " + std::to_string(io.ioType) +
                                   ") (portType " + s.shape + io.lines +
                                   "_Horz) (portPinLength PortPinLong) (netNameRef \"~A~B\")" +
                                   (s.turned ? " (rotation 90.0) )\r\n" : " )\r\n");
      EXPECT_EQ(Text(), expected) << s.style << "/" << io.ioType;
    }
}

// Ports come from a net's port list, then from its general list (kind
// "Port" in any letter case); a port in both is written twice.  The net
// flags hold back only the ports of the general list.
TEST_F(WiringTest, PortsOfBothListsOnTheirOwnSheet) {
  // P1 carries style top and ioType input, P2 neither, and Q ioType output. N1 and N2 list ports
  // in both their port list and their general items list.
  Run(Design(R"({"type": "port", "id": "P1", "location": [10, 20], "style": "top", "ioType": "input"},
                {"type": "port", "id": "P2", "location": [30, 40]},
                {"type": "wire", "id": "W", "vertices": [[0, 0], [1, 1]]})",
             R"({"type": "port", "id": "Q", "location": [50, 60], "ioType": "output"})",
             R"({"name": "N1", "ports": [)" + OnA("P1") + ", " + OnB("Q") + ", " + OnA("P2", R"(, "itemFlag": true)") +
                 ", " + OnA("W") + R"(],
                 "items": [)" +
                 OnA("P1", R"(, "kindName": "port")") + ", " + OnA("P2", R"(, "kindName": "Pin")") + ", " + OnA("P2") +
                 R"(]},
                {"name": "N2", "flag1": false, "flag2": true, "flag3": true,
                 "ports": [)" +
                 OnA("P2") + R"(], "items": [)" + OnA("P1", R"(, "kindName": "Port")") + "]}"));
  const std::string p1 =
      "    (port (pt 10 20) (portType LeftAngle_Sgl_Horz) (portPinLength PortPinLong) "
      "(netNameRef \"N1\") (rotation 90.0) )\r\n";
  // From N1's port list comes P1, while the flagged P2, the wire W and sheet B's Q are passed
  // over. From N1's items comes P1 again (kind port), but not P2 of kind Pin nor the P2 item with
  // no kind. N2's flags hold back its items' P1 but not its port-list P2, which is written under
  // N2 with the defaults NoAngle_Dbl_Horz.
  EXPECT_EQ(
      Ports(kSheetA),
      p1 + p1 +
          "    (port (pt 30 40) (portType NoAngle_Dbl_Horz) (portPinLength PortPinLong) (netNameRef \"N2\") )\r\n");
  // Q is written on its own sheet under N1, its output ioType giving Sgl.
  EXPECT_EQ(Ports(kSheetB),
            "    (port (pt 50 60) (portType NoAngle_Sgl_Horz) (portPinLength PortPinLong) (netNameRef \"N1\") )\r\n");
}

}  // namespace
