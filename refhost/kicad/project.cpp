/*
 * Builds a whole project from its root schematic. Each sheet file is parsed once into a TDocument,
 * and the sheet tree is walked breadth first into TInstances, several of which may share one
 * document. References and units are then resolved per instance into placements. Each step indexes
 * the results of the one before, so docs, instances and placements must be filled in that order.
 */
#include "kicad/project.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "design/json_tree.h"

namespace refhost::kicad {

namespace fs = std::filesystem;

// Example: angle 90, no mirror, placed at (100, 100), definition point (10, 0): the rotation gives
// (0, 10), and the Y flip places it at (100, 90). Negative angles are normalized first, so -90
// acts as 270.
TPt Place(const TPlacedSymbol& s, TPt p) {
  // Rotate counter-clockwise in the symbol's Y-up frame, then mirror.
  TPt q = p;
  switch (((s.angle % 360) + 360) % 360) {
    case 90:
      q = {-p.y, p.x};
      break;
    case 180:
      q = {-p.x, -p.y};
      break;
    case 270:
      q = {p.y, -p.x};
      break;
    default:
      break;
  }
  if (s.mirror == 'y') q.x = -q.x;
  if (s.mirror == 'x') q.y = -q.y;
  return {s.at.x + q.x, s.at.y - q.y};
}

// A Y mirror turns a into 180 - a, so 0 becomes 180 and 90 stays 90. An X mirror turns a into 360
// - a, so 90 becomes 270.
int PlaceAngle(const TPlacedSymbol& s, int angle) {
  int a = ((angle + s.angle) % 360 + 360) % 360;
  if (s.mirror == 'y') a = (540 - a) % 360;
  if (s.mirror == 'x') a = (360 - a) % 360;
  return a;
}

namespace {

// `from` prefixes each message with the sheet that referred to the file. If the status cannot be
// read, the type check is skipped and the open below reports the failure.
std::string ReadFile(const std::string& path, const std::string& from) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!ec && status.type() != fs::file_type::regular)
    throw KicadError(from + path + " is " +
                     (status.type() == fs::file_type::directory ? "a folder" : "not a regular file") +
                     ", not a KiCad schematic");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw KicadError(from + "cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Used as a file's identity in the duplicate and cycle checks. A path that cannot be canonicalized
// is compared as given.
std::string Key(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return ec ? path : p.string();
}

}  // namespace

TProject ReadProject(const std::string& rootSchematic, const std::string& projectPath) {
  TProject pr;
  pr.projectPath = projectPath;
  pr.name = fs::path(projectPath).stem().string();
  std::map<std::string, int> byFile;

  // Parses a file only the first time its key is seen, so all sheets naming one file share one
  // document. defs follows the order of sch->symbols, and a symbol without a definition aborts the
  // whole load.
  auto load = [&](const std::string& path, const std::string& from) -> int {
    std::string key = Key(path);
    if (auto it = byFile.find(key); it != byFile.end()) return it->second;
    TDocument d;
    d.path = path;
    d.sch = ReadSchematic(ReadFile(path, from), path);
    for (const TPlacedSymbol& s : d.sch->symbols) {
      const TLibSymbol* def = d.sch->FindLib(s.libId);
      if (!def)
        throw KicadError(s.where,
                         "the symbol " + json::Excerpt(s.libId, 80) + " has no definition in the file's lib_symbols");
      d.defs.push_back(def);
    }
    pr.docs.push_back(std::move(d));
    byFile[key] = static_cast<int>(pr.docs.size() - 1);
    return static_cast<int>(pr.docs.size() - 1);
  };

  load(rootSchematic, "");
  TInstance root;
  root.path = "/";
  root.namePath = "/";
  pr.instances.push_back(root);
  // Breadth first, so instances come in hierarchy order.
  for (std::size_t i = 0; i < pr.instances.size(); ++i) {
    // Indexes are used because pr.instances grows inside this loop. `sh` stays valid across load()
    // because each schematic is owned through a unique_ptr, even when pr.docs reallocates.
    const int doc = pr.instances[i].doc;
    const fs::path folder = fs::path(pr.docs[static_cast<std::size_t>(doc)].path).parent_path();
    const std::size_t sheetCount = pr.docs[static_cast<std::size_t>(doc)].sch->sheets.size();
    for (std::size_t k = 0; k < sheetCount; ++k) {
      const TSheet& sh = pr.docs[static_cast<std::size_t>(doc)].sch->sheets[k];
      std::string file = sh.file;
      for (char& c : file)
        if (c == '\\') c = '/';
      if (file.empty())
        throw KicadError(sh.fileField.where, "the sheet " + json::Excerpt(sh.name, 80) + " names no file");
      const std::string childPath = (folder / file).string();
      std::error_code ec;
      if (!fs::exists(childPath, ec))
        throw KicadError(sh.fileField.where, "the sheet " + json::Excerpt(sh.name, 80) + " refers to the file " +
                                                 json::Excerpt(childPath, 200) + ", which does not exist");
      const TInstance& parent = pr.instances[i];
      std::string childKey = Key(childPath);
      // Walks the ancestors up to the root; parent -1 ends the walk. Only a file already on this
      // chain is refused, so one file used under two different parents is allowed.
      for (int a = static_cast<int>(i); a >= 0; a = pr.instances[static_cast<std::size_t>(a)].parent)
        if (Key(pr.docs[static_cast<std::size_t>(pr.instances[static_cast<std::size_t>(a)].doc)].path) == childKey)
          throw KicadError(sh.where, "the sheet " + json::Excerpt(sh.name, 80) + " contains itself (" +
                                         json::Excerpt(sh.file, 200) + ")");
      TInstance child;
      child.doc = load(childPath, sh.where.Text() + ": ");
      child.parent = static_cast<int>(i);
      child.sheet = static_cast<int>(k);
      // Example: uuid u2 under path "/u1" gives "/u1/u2", and under the root gives "/u2". namePath
      // goes from "/" to "/Power/" for a sheet named Power.
      child.path = (parent.path == "/" ? "" : parent.path) + "/" + sh.uuid;
      child.namePath = parent.namePath + sh.name + "/";
      child.depth = parent.depth + 1;
      pr.instances.push_back(child);
      // Indexed again rather than reached through `parent`, which push_back may have invalidated.
      pr.instances[i].children.push_back(static_cast<int>(pr.instances.size() - 1));
    }
  }

  // References and units per instance: KiCad 6 keeps them in the root file,
  // KiCad 7 and later in each symbol under a path starting with the root's uuid.
  const TSchematic& rootSch = *pr.docs[0].sch;
  pr.placements.resize(pr.instances.size());
  for (std::size_t i = 0; i < pr.instances.size(); ++i) {
    const TInstance& inst = pr.instances[i];
    const TSchematic& sch = *pr.docs[static_cast<std::size_t>(inst.doc)].sch;
    // With root uuid R, instance path "/u1" and symbol uuid S, the keys are "/u1/S" in the root's
    // symbol_instances and "/R/u1" in the symbol's own instances. For the root instance they are
    // "/S" and "/R". The root-file table is tried first.
    const std::string prefix = inst.path == "/" ? "/" : inst.path + "/";
    const std::string path7 = "/" + rootSch.uuid + (inst.path == "/" ? "" : inst.path);
    for (const TPlacedSymbol& s : sch.symbols) {
      TPlacement pl;
      if (const TProperty* r = s.Property("Reference")) pl.reference = r->text;
      pl.unit = s.unit;
      const TInstanceData* data = nullptr;
      if (auto it = rootSch.symbolInstances.find(prefix + s.uuid); it != rootSch.symbolInstances.end())
        data = &it->second;
      else if (auto it7 = s.instances.find(path7); it7 != s.instances.end())
        data = &it7->second;
      if (data) {
        if (!data->reference.empty()) pl.reference = data->reference;
        if (data->unit > 0) pl.unit = data->unit;
      }
      pr.placements[i].push_back(pl);
    }
  }
  // A symbol without a unit of its own takes the unit of its first instance.
  std::vector<bool> done(pr.docs.size());
  // Each document is handled once, at its first instance in breadth-first order. The placements
  // above had already copied the symbol's default unit.
  for (std::size_t i = 0; i < pr.instances.size(); ++i) {
    const std::size_t d = static_cast<std::size_t>(pr.instances[i].doc);
    if (done[d]) continue;
    done[d] = true;
    for (std::size_t k = 0; k < pr.docs[d].sch->symbols.size(); ++k)
      if (!pr.docs[d].sch->symbols[k].unitGiven) pr.docs[d].sch->symbols[k].unit = pr.placements[i][k].unit;
  }
  return pr;
}

}  // namespace refhost::kicad
