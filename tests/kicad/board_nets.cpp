/*
 * Reads the pads of a KiCad board file and checks a schematic project's computed nets against
 * them. ReadBoardPads turns each footprint pad into a reference, a number and a net name.
 * CompareWithBoard maps each design pin to its net and keeps only the pads that both sides have. A
 * pad counts as agreeing when its board net and its design net hold the same shared pads.
 */
#include "board_nets.h"

#include <fstream>
#include <set>
#include <sstream>

#include "kicad/connectivity.h"
#include "kicad/sexpr.h"

namespace kicadtest {

using namespace refhost::kicad;

std::vector<TPad> ReadBoardPads(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const TNode root = ParseSexpr(text.str(), path);
  std::vector<TPad> pads;
  for (const TNode& fp : root.items) {
    // Both footprint and module heads are accepted. The reference comes from fp_text or from a
    // Reference property, and the later match wins.
    if (fp.Head() != "footprint" && fp.Head() != "module") continue;
    std::string ref;
    for (const TNode* t : fp.All("fp_text"))
      if (t->Atom(1, "a text kind") == "reference") ref = t->Atom(2, "a reference");
    for (const TNode* p : fp.All("property"))
      if (p->Atom(1, "a name") == "Reference") ref = p->Atom(2, "a reference");
    for (const TNode* p : fp.All("pad")) {
      TPad pad{ref, p->Atom(1, "a pad number"), ""};
      if (pad.number.empty()) continue;  // mechanical
      // A pad without a net node keeps an empty net.
      if (const TNode* n = p->Find("net")) pad.net = n->Atom(2, "a net name");
      pads.push_back(pad);
    }
  }
  return pads;
}

TAgreement CompareWithBoard(const TProject& project, const std::vector<TPad>& pads) {
  // The design net of every pin.
  std::map<std::pair<std::string, std::string>, int> designNet;
  std::vector<std::string> netNames;
  const std::vector<TNet> nets = ComputeNets(project);
  for (std::size_t n = 0; n < nets.size(); ++n) {
    netNames.push_back(nets[n].name);
    for (const TNetItem& it : nets[n].items) {
      if (it.kind != TNetItem::kPin) continue;
      const auto& pl = project.placements[static_cast<std::size_t>(it.instance)][static_cast<std::size_t>(it.index)];
      const TDocument& d = project.docs[static_cast<std::size_t>(project.instances[static_cast<std::size_t>(it.instance)].doc)];
      // A pin listed in more than one net keeps the last net index.
      designNet[{pl.reference, d.defs[static_cast<std::size_t>(it.index)]->pins[static_cast<std::size_t>(it.sub)].number}] =
          static_cast<int>(n);
    }
  }
  // Both partitions over the pads the two share; a pad on no net is a net of its own.
  std::map<std::string, std::set<std::string>> byBoard;
  std::map<int, std::set<std::string>> byDesign;
  std::vector<std::tuple<std::string, std::string, int>> shared;
  TAgreement a;
  int lonely = 0;
  for (const TPad& p : pads) {
    auto it = designNet.find({p.reference, p.number});
    if (it == designNet.end()) {
      ++a.boardOnly;
      a.boardOnlyPads.push_back(p.reference + "." + p.number);
      continue;
    }
    const std::string key = p.reference + "." + p.number;
    // Each unconnected pad gets its own numbered name, so no two of them share a board net. If pin
    // X.1 is alone on its design net, both sets are {X.1} and the pad agrees.
    const std::string board = p.net.empty() ? "(none " + std::to_string(lonely++) + ")" : p.net;
    byBoard[board].insert(key);
    byDesign[it->second].insert(key);
    shared.emplace_back(key, board, it->second);
  }
  for (const auto& [key, board, design] : shared) {
    ++a.compared;
    // Example: board net GND holds {R1.1, C1.2} while design net 3 holds only {R1.1}. R1.1 then
    // disagrees with the list " C1.2 |", where board-only keys come before the bar and design-only
    // keys after it.
    if (byBoard[board] == byDesign[design]) ++a.agreeing;
    else {
      std::string only;
      for (const std::string& k : byBoard[board])
        if (!byDesign[design].count(k)) only += " " + k;
      only += " |";
      for (const std::string& k : byDesign[design])
        if (!byBoard[board].count(k)) only += " " + k;
      a.differences.push_back(key + ": board net " + board + ", design net " + netNames[static_cast<std::size_t>(design)] +
                              "; board only / design only:" + only);
    }
  }
  return a;
}

}  // namespace kicadtest
