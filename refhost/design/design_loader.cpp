// Design files: the host side (client record, status bar, preferences, fonts,
// document files) and the workspace with its projects and flattened designs.
#include "design/design_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "design/design_context.h"

namespace refhost {

namespace design {

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

bool IsPcbLibrary(const kivo::HostText& modelKind) { return PathKey(modelKind) == L"PCBLIB"; }
}  // namespace

bool IdTable::Insert(std::string_view id, SchNode* object) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  std::size_t hash = std::hash<std::string_view>{}(id);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.object) {
      slot = {id, object, hash};
      ++count_;
      return true;
    }
    if (slot.hash == hash && slot.id == id) return false;
  }
}

SchNode* IdTable::Find(std::string_view id) const {
  if (slots_.empty()) return nullptr;
  std::size_t hash = std::hash<std::string_view>{}(id);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.object) return nullptr;
    if (slot.hash == hash && slot.id == id) return slot.object;
  }
}

void IdTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  count_ = 0;
  for (const Slot& slot : old)
    if (slot.object) {
      std::size_t mask = slots_.size() - 1;
      std::size_t i = slot.hash & mask;
      while (slots_[i].object) i = (i + 1) & mask;
      slots_[i] = slot;
      ++count_;
    }
}

Loader::Loader(const json::Tree& tree, std::string source) : r_(tree, std::move(source)) {}

std::unique_ptr<DesignState> Loader::Load() {
  design_ = std::make_unique<DesignState>();
  design_->schematic = std::make_unique<SchematicServer>();
  server_ = design_->schematic.get();

  const json::Tree& t = r_.Tree();
  Fields f(r_, t.Root(), "a design (object)");
  NodeId client = f.Get("client");
  NodeId statusBar = f.Get("statusBar");
  NodeId preferences = f.Get("preferences");
  NodeId fonts = f.Get("fonts");
  NodeId documents = f.Get("documents");
  NodeId workspace = f.Get("workspace");
  f.Finish();

  if (client != kNoNode) ReadClient(client);
  if (statusBar != kNoNode) design_->hasStatusBar = r_.Bool(statusBar);
  // Preferences first: sheet sizes default to the preferences' style sizes.
  if (preferences != kNoNode) ReadPreferences(preferences);
  if (fonts != kNoNode) ReadFonts(fonts);
  if (documents != kNoNode) {
    r_.Array(documents, "a list of documents");
    for (NodeId d = t.FirstChild(documents); d < t.End(documents); d = t.Next(d)) ReadDocument(d);
  }
  if (workspace != kNoNode) ReadWorkspace(workspace);
  return std::move(design_);
}

void Loader::ReadClient(NodeId node) {
  if (r_.IsNull(node)) return;
  Fields f(r_, node, "the client record (object) or null");
  auto info = std::make_unique<ServerInfoObject>();
  if (NodeId n = f.Get("version"); n != kNoNode) info->version = r_.Text(n);
  if (NodeId n = f.Get("copyright"); n != kNoNode) info->copyright = r_.Text(n);
  f.Finish();
  design_->clientInfo = std::move(info);
}

void Loader::ReadPreferences(NodeId node) {
  const json::Tree& t = r_.Tree();
  Fields f(r_, node, "schematic preferences (object)");
  SchPreferencesObject& prefs = server_->preferences;
  if (NodeId n = f.Get("singleBackslashOverbar"); n != kNoNode) prefs.singleBackslashOverbar = r_.Bool(n);
  if (NodeId n = f.Get("resolveReferences"); n != kNoNode) prefs.resolveReferences = r_.Bool(n);
  if (NodeId n = f.Get("sheetStyles"); n != kNoNode) {
    r_.Array(n, "a list of sheet styles");
    for (NodeId s = t.FirstChild(n); s < t.End(n); s = t.Next(s)) {
      Fields sf(r_, s, "a sheet style (object)");
      int code = r_.Enum(sf.Require("style"), SheetStyleWords(), "sheet style");
      SheetStyleSize size{r_.NonNegativeLength(sf.Require("width")), r_.NonNegativeLength(sf.Require("height"))};
      sf.Finish();
      prefs.sheetStyles[code] = size;
    }
  }
  f.Finish();
}

void Loader::ReadFonts(NodeId node) {
  const json::Tree& t = r_.Tree();
  r_.Array(node, "a list of fonts");
  auto& fonts = server_->fontManager.fonts;
  fonts.clear();
  for (NodeId n = t.FirstChild(node); n < t.End(node); n = t.Next(n)) {
    Fields f(r_, n, "a font (object)");
    NodeId idNode = f.Require("id");
    int id = r_.Int(idNode, kIntMin, kIntMax);
    FontSpec font;
    if (NodeId v = f.Get("size"); v != kNoNode) font.size = r_.Int(v, 1, 10000);
    if (NodeId v = f.Get("rotation"); v != kNoNode) font.rotation = r_.Int(v, kIntMin, kIntMax);
    if (NodeId v = f.Get("underline"); v != kNoNode) font.underline = r_.Bool(v);
    if (NodeId v = f.Get("italic"); v != kNoNode) font.italic = r_.Bool(v);
    if (NodeId v = f.Get("bold"); v != kNoNode) font.bold = r_.Bool(v);
    if (NodeId v = f.Get("strikeOut"); v != kNoNode) font.strikeOut = r_.Bool(v);
    if (NodeId v = f.Get("face"); v != kNoNode) font.faceName = r_.Text(v);
    f.Finish();
    if (!fonts.emplace(id, std::move(font)).second) r_.Fail(idNode, "duplicate font id " + std::to_string(id));
  }
}

void Loader::ReadDocument(NodeId node) {
  Fields f(r_, node, "a document (object)");
  NodeId pathNode = f.Require("path");
  NodeId kindNode = f.Require("kind");
  NodeId open = f.Get("open");
  NodeId sheet = f.Get("sheet");
  NodeId library = f.Get("library");
  NodeId objects = f.Get("objects");
  f.Finish();

  auto doc = std::make_unique<HostDocument>();
  doc->path = r_.Text(pathNode);
  if (doc->path.empty()) r_.Fail(pathNode, "a document path must not be empty");
  doc->kind = r_.Text(kindNode);
  if (doc->kind.empty()) r_.Fail(kindNode, "a document kind must not be empty");
  if (open != kNoNode) doc->open = r_.Bool(open);
  if (!documents_.emplace(PathKey(doc->path), doc.get()).second)
    r_.Fail(pathNode, "duplicate document path " + r_.Tree().Describe(pathNode));

  const std::wstring kind = PathKey(doc->kind);
  const bool isSheet = kind == L"SCH";
  const bool isLibrary = kind == L"SCHLIB";
  if (!isSheet && !isLibrary) {
    for (NodeId n : {sheet, library, objects})
      if (n != kNoNode) r_.Fail(n, "only SCH and SCHLIB documents have schematic content");
  } else if (library != kNoNode && !isLibrary) {
    r_.Fail(library, "only a SCHLIB document has library properties");
  }

  if (isSheet || isLibrary) {
    SchNode* schematic = nullptr;
    SheetProperties* properties = nullptr;
    if (isSheet) {
      auto& s = server_->Adopt(std::make_unique<SchSheetObject>());
      s.path = doc->path;
      properties = &s.sheet;
      schematic = &s;
    } else {
      auto& l = server_->Adopt(std::make_unique<SchLibObject>());
      l.path = doc->path;
      properties = &l.sheet;
      schematic = &l;
      if (library != kNoNode) ReadLibraryProperties(library, l);
    }
    ReadSheetProperties(sheet, *properties);
    if (objects != kNoNode) ReadObjects(objects, *schematic, *schematic, Place::Document);
    doc->schematic = schematic->Basic();
    schematicOf_[doc.get()] = schematic;
  }
  design_->documents.push_back(std::move(doc));
}

void Loader::ReadWorkspace(NodeId node) {
  const json::Tree& t = r_.Tree();
  Fields f(r_, node, "a workspace (object)");
  NodeId projects = f.Get("projects");
  NodeId current = f.Get("currentProject");
  f.Finish();
  if (projects != kNoNode) {
    r_.Array(projects, "a list of projects");
    for (NodeId p = t.FirstChild(projects); p < t.End(projects); p = t.Next(p)) ReadProject(p);
  }
  design_->currentProject = design_->projects.empty() ? -1 : 0;
  if (current != kNoNode) {
    design_->currentProject = -1;
    if (!r_.IsNull(current)) {
      std::wstring key = PathKey(r_.Text(current));
      for (std::size_t i = 0; i < design_->projects.size(); ++i)
        if (PathKey(design_->projects[i]->path) == key) design_->currentProject = static_cast<int>(i);
      if (design_->currentProject < 0)
        r_.Fail(current, "no project with path " + t.Describe(current) + " in $.workspace.projects");
    }
  }
}

void Loader::ReadProject(NodeId node) {
  const json::Tree& t = r_.Tree();
  Fields f(r_, node, "a project (object)");
  NodeId pathNode = f.Require("path");
  NodeId documents = f.Get("documents");
  NodeId flattened = f.Get("flattened");
  f.Finish();

  auto project = std::make_unique<ProjectObject>();
  project->path = r_.Text(pathNode);
  if (project->path.empty()) r_.Fail(pathNode, "a project path must not be empty");
  for (const auto& other : design_->projects)
    if (PathKey(other->path) == PathKey(project->path))
      r_.Fail(pathNode, "duplicate project path " + t.Describe(pathNode));
  project->flattened.project = project.get();
  project->flattened.flattenedName = project->path;

  if (documents != kNoNode) {
    r_.Array(documents, "a list of document paths (a null for an empty position)");
    for (NodeId d = t.FirstChild(documents); d < t.End(documents); d = t.Next(d)) {
      if (r_.IsNull(d)) {
        project->documents.push_back(nullptr);
        continue;
      }
      std::wstring key = PathKey(r_.Text(d));
      auto known = documents_.find(key);
      if (known == documents_.end()) r_.Fail(d, "no document with path " + t.Describe(d) + " in $.documents");
      for (const auto& listed : project->documents)
        if (listed && listed->file == known->second)
          r_.Fail(d, "document " + t.Describe(d) + " is listed twice in the project");
      auto doc = std::make_unique<DocumentObject>();
      doc->file = known->second;
      doc->project = project.get();
      project->documents.push_back(std::move(doc));
    }
  }
  if (flattened != kNoNode) {
    ReadFlattened(flattened, *project);
  } else {
    DeriveFlattened(*project);
  }
  design_->projects.push_back(std::move(project));
}

// ---- the flattened design ----------------------------------------------------------

kivo::ObjectHandle Loader::ReadHandleRef(NodeId node) {
  const json::Tree& t = r_.Tree();
  switch (t.TypeOf(node)) {
    case Type::Null:
      return 0;
    case Type::Number:
      return r_.Int64(node);
    case Type::String: {
      SchNode* object = ids_.Find(t.Text(node));
      if (!object) r_.Fail(node, "no object with id " + t.Describe(node));
      return object->handle;
    }
    default:
      r_.Expected(node, "an object id (string), a raw handle (number) or null");
  }
}

void Loader::ReadFlattened(NodeId node, ProjectObject& project) {
  const json::Tree& t = r_.Tree();
  Fields f(r_, node, "a flattened design (object)");
  NodeId components = f.Get("components");
  NodeId nets = f.Get("nets");
  f.Finish();
  if (components != kNoNode) {
    r_.Array(components, "a list of flattened components");
    project.flattened.components.reserve(t.ChildCount(components));
    for (NodeId c = t.FirstChild(components); c < t.End(components); c = t.Next(c))
      project.flattened.components.push_back(ReadFlatComponent(c));
  }
  if (nets != kNoNode) {
    r_.Array(nets, "a list of nets");
    project.flattened.nets.reserve(t.ChildCount(nets));
    for (NodeId n = t.FirstChild(nets); n < t.End(nets); n = t.Next(n))
      project.flattened.nets.push_back(ReadNet(n, project));
  }
}

std::unique_ptr<FlatComponentObject> Loader::ReadFlatComponent(NodeId node) {
  const json::Tree& t = r_.Tree();
  Fields f(r_, node, "a flattened component (object)");
  auto c = std::make_unique<FlatComponentObject>();
  if (NodeId n = f.Get("designator"); n != kNoNode) c->designator = r_.Text(n);
  if (NodeId n = f.Get("libraryReference"); n != kNoNode) c->libraryReference = r_.Text(n);
  if (NodeId n = f.Get("footprint"); n != kNoNode) c->footprint = r_.Text(n);
  if (NodeId n = f.Get("sch"); n != kNoNode) c->schHandle = ReadHandleRef(n);
  if (NodeId n = f.Get("parameters"); n != kNoNode) {
    r_.Array(n, "a list of flattened parameters");
    for (NodeId p = t.FirstChild(n); p < t.End(n); p = t.Next(p)) {
      Fields pf(r_, p, "a flattened parameter (object)");
      auto parameter = std::make_unique<FlatParameterObject>();
      if (NodeId v = pf.Get("name"); v != kNoNode) parameter->name = r_.Text(v);
      if (NodeId v = pf.Get("value"); v != kNoNode) parameter->value = r_.Text(v);
      if (NodeId v = pf.Get("sch"); v != kNoNode) parameter->schHandle = ReadHandleRef(v);
      pf.Finish();
      c->parameters.push_back(std::move(parameter));
    }
  }
  f.Finish();
  return c;
}

std::unique_ptr<NetObject> Loader::ReadNet(NodeId node, ProjectObject& project) {
  Fields f(r_, node, "a net (object)");
  auto net = std::make_unique<NetObject>();
  if (NodeId n = f.Get("name"); n != kNoNode) net->name = r_.Text(n);
  ReadNetItems(f, "wires", L"Wire", net->wires, project);
  ReadNetItems(f, "pins", L"Pin", net->pins, project);
  ReadNetItems(f, "otherPins", L"Pin", net->otherPins, project);
  ReadNetItems(f, "ports", L"Port", net->ports, project);
  ReadNetItems(f, "items", L"", net->items, project);
  net->memberCount = static_cast<int>(net->pins.size() + net->otherPins.size());
  if (NodeId n = f.Get("memberCount"); n != kNoNode) net->memberCount = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("flag1"); n != kNoNode) net->flag1 = r_.Bool(n);
  if (NodeId n = f.Get("flag2"); n != kNoNode) net->flag2 = r_.Bool(n);
  if (NodeId n = f.Get("flag3"); n != kNoNode) net->flag3 = r_.Bool(n);
  f.Finish();
  return net;
}

void Loader::ReadNetItems(Fields& fields, std::string_view name, const wchar_t* kindName, NetObject::Items& items,
                          ProjectObject& project) {
  NodeId list = fields.Get(name);
  if (list == kNoNode) return;
  const json::Tree& t = r_.Tree();
  r_.Array(list, "a list of net items");
  items.reserve(t.ChildCount(list));
  for (NodeId node = t.FirstChild(list); node < t.End(list); node = t.Next(node)) {
    Fields f(r_, node, "a net item (object)");
    auto item = std::make_unique<NetItemObject>();
    item->kindName = kindName;
    if (NodeId n = f.Get("partDesignator"); n != kNoNode) item->partDesignator = r_.Text(n);
    if (NodeId n = f.Get("pinNumber"); n != kNoNode) item->pinNumber = r_.Text(n);
    if (NodeId n = f.Get("otherKey"); n != kNoNode) item->otherKey = r_.Text(n);
    if (NodeId n = f.Get("otherDesignator"); n != kNoNode) item->otherDesignator = r_.Text(n);
    if (NodeId n = f.Get("itemFlag"); n != kNoNode) item->itemFlag = r_.Bool(n);
    if (NodeId n = f.Get("sch"); n != kNoNode) item->schHandle = ReadHandleRef(n);
    if (NodeId n = f.Get("kindName"); n != kNoNode) item->kindName = r_.Text(n);
    if (NodeId n = f.Get("document"); n != kNoNode && !r_.IsNull(n)) {
      // Items of one net mostly lie on one sheet: try the last match first.
      std::string_view path = r_.Utf8(n);
      if (path != lastItemPath_ || !lastItemDocument_ || lastItemDocument_->project != &project) {
        std::wstring key = PathKey(Widen(path));
        lastItemDocument_ = nullptr;
        for (const auto& doc : project.documents)
          if (doc && PathKey(doc->file->path) == key) {
            lastItemDocument_ = doc.get();
            break;
          }
        if (!lastItemDocument_) r_.Fail(n, "document " + t.Describe(n) + " is not a document of this project");
        lastItemPath_ = path;
      }
      item->ownerDocument = lastItemDocument_;
    }
    f.Finish();
    items.push_back(std::move(item));
  }
}

void Loader::DeriveFlattened(ProjectObject& project) {
  for (const auto& doc : project.documents) {
    if (!doc) continue;
    auto found = schematicOf_.find(doc->file);
    if (found == schematicOf_.end() || found->second->kind != kivo::eSheet) continue;
    for (SchNode* child : found->second->children) {
      auto* component = child->kind == kivo::eComponent ? dynamic_cast<SchComponentObject*>(child) : nullptr;
      if (!component) continue;
      auto flat = std::make_unique<FlatComponentObject>();
      flat->schHandle = component->handle;
      if (component->designator) flat->designator = component->designator->label.text;
      flat->libraryReference = component->libraryName;
      for (SchNode* part : component->children) {
        if (part->kind == kivo::eParameter) {
          if (auto* parameter = dynamic_cast<SchParameterObject*>(part)) {
            auto p = std::make_unique<FlatParameterObject>();
            p->schHandle = parameter->handle;
            p->name = parameter->name;
            p->value = parameter->label.text;
            flat->parameters.push_back(std::move(p));
          }
        } else if (part->kind == kivo::eModelLink && flat->footprint.empty()) {
          auto* link = dynamic_cast<SchModelLinkObject*>(part);
          if (link && link->current && IsPcbLibrary(link->modelKind)) flat->footprint = link->modelName;
        }
      }
      project.flattened.components.push_back(std::move(flat));
    }
  }
}

}  // namespace design

std::unique_ptr<DesignState> LoadDesignText(std::string_view text, const std::string& sourceName) {
  json::Tree tree;
  std::string error;
  if (!tree.Parse(text, error)) throw DesignError(sourceName + ":" + error);
  return design::Loader(tree, sourceName).Load();
}

std::unique_ptr<DesignState> LoadDesignFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw DesignError(path + ": cannot open the design file: " + std::strerror(errno));
  std::string text;
  char chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  bool failed = std::ferror(file) != 0;
  int error = errno;
  std::fclose(file);
  if (failed) throw DesignError(path + ": cannot read the design file: " + std::strerror(error));
  return LoadDesignText(text, path);
}

}  // namespace refhost
