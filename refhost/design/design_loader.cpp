// Design files: the host side (client record, status bar, preferences, fonts,
// document files) and the workspace with its projects and flattened designs.
#include "design/design_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "design/design_context.h"

namespace refhost {

namespace design {

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The model kind goes through PathKey, as document kinds do, before it is compared with the
// library kind.
bool IsPcbLibrary(const Text& modelKind) { return PathKey(modelKind) == L"PCBLIB"; }
}  // namespace

// Before the table is indexed, this only appends, so it always returns true and a repeat waits for
// FirstRepeat. After indexing, it keeps the index current and refuses a repeated id by removing
// the record it just appended.
bool IdTable::Add(std::string_view id, kivo::ObjectHandle handle, std::uint32_t where) {
  Record& r = records_.emplace_back();
  r.length = static_cast<std::uint32_t>(id.size());
  r.handle = static_cast<std::uint32_t>(handle);
  r.where = where;
  // A short id is copied into the record. A longer one is kept as a pointer, so its text must
  // outlive the table.
  if (id.size() <= kCopiedLength) {
    std::memcpy(r.text, id.data(), id.size());
  } else {
    r.external = id.data();
  }
  if (!indexed_) return true;
  // Indexed already: keep the index whole, at most 70% full.
  if (records_.size() * 10 > slots_.size() * 7) {
    Index();
    if (repeat_ == kNoRepeat) return true;
  } else if (Enter(records_.size() - 1)) {
    return true;
  }
  records_.pop_back();
  repeat_ = kNoRepeat;
  return false;
}

// Starts at 1024 slots and doubles until the records fill at most 70% of them. The size stays a
// power of two, so a mask can replace a modulo.
void IdTable::Index() {
  std::size_t size = 1024;
  while (size * 7 < records_.size() * 10) size *= 2;
  slots_.assign(size, Slot{0, 0});
  indexed_ = true;
  // Records are entered in the order they were given. The first one refused is therefore the
  // earliest second mention of any id, and its offset is the one reported.
  for (std::size_t k = 0; k < records_.size(); ++k)
    if (!Enter(k)) {
      repeat_ = k;
      return;
    }
}

bool IdTable::Enter(std::size_t k) {
  const std::string_view id = records_[k].Id();
  const std::uint64_t hash = std::hash<std::string_view>{}(id);
  const std::size_t mask = slots_.size() - 1;
  // The upper half of the hash is kept as a tag, so most occupied slots are passed over without a
  // string compare. The lower bits choose where linear probing starts.
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  std::size_t i = hash & mask;
  for (; slots_[i].record; i = (i + 1) & mask)
    if (slots_[i].tag == tag && records_[slots_[i].record - 1].Id() == id) return false;
  // Slots store index + 1 so that a zero slot means empty.
  slots_[i] = {tag, static_cast<std::uint32_t>(k + 1)};
  return true;
}

bool IdTable::FirstRepeat(Repeat& repeat) {
  if (!indexed_) Index();
  if (repeat_ == kNoRepeat) return false;
  repeat = {records_[repeat_].Id(), records_[repeat_].where};
  return true;
}

// Each of the last two match positions is tried for up to 8 records before the hash index is
// probed, because lookups mostly follow the order in which the ids were given.
kivo::ObjectHandle IdTable::Find(std::string_view id) {
  auto same = [&](const Record& r) { return r.length == id.size() && r.Id() == id; };
  for (std::size_t n = 0; n < 2; ++n) {
    const std::size_t end = std::min(near_[n] + kNear, records_.size());
    for (std::size_t k = near_[n]; k < end; ++k)
      if (same(records_[k])) {
        // A hit near the latest match moves only that position. A hit near the older one, or one
        // found through the index, pushes the latest down to second place. For example, with near_
        // = {100, 40}, a match at record 103 gives {104, 40}.
        near_[n] = near_[0];
        near_[0] = k + 1;
        return records_[k].handle;
      }
  }
  // If nothing has been indexed yet, only the nearby records are searched.
  if (slots_.empty()) return 0;
  const std::uint64_t hash = std::hash<std::string_view>{}(id);
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t i = hash & mask; slots_[i].record; i = (i + 1) & mask) {
    const std::size_t k = slots_[i].record - 1;
    if (slots_[i].tag == tag && same(records_[k])) {
      near_[1] = near_[0];
      near_[0] = k + 1;
      return records_[k].handle;
    }
  }
  return 0;
}

Loader::Loader(json::Document& doc, std::string source, TextDone done)
    : r_(doc, std::move(source)), doc_(doc), done_(std::move(done)) {}

// Releases the check's notes for [first, next) and then tells the owner of the text that it may
// drop that stretch.
void Loader::Done(Value first, Value next) {
  doc_.Forget(first, next);
  if (done_) done_(first.offset, next.offset);
}

void Loader::DoneUpTo(Value next, Value& from) {
  // The text is released in stretches of at least 1 MiB rather than once per element. For example,
  // from at 3,900,000 and next at 5,000,000 differ by 1,100,000 ≥ 1,048,576, so that stretch is
  // reported and from moves to 5,000,000.
  constexpr std::uint32_t kStretch = 1 << 20;
  if (next.offset - from.offset < kStretch) return;
  Done(from, next);
  from = next;
}

std::unique_ptr<DesignState> Loader::Load() {
  // Room for an id on every other object, as design files give ids to most
  // placed objects; at most one per 128 bytes of text, so that a text of
  // many small objects does not reserve room out of proportion.
  ids_.Reserve(std::min(r_.Doc().ObjectCount() / 2, r_.Doc().Text().size() / 128));
  design_ = std::make_unique<DesignState>();
  design_->schematic = std::make_unique<SchematicServer>();
  server_ = design_->schematic.get();
  // The texts the loader gives objects of its own accord, once each.
  words_ = {A().Copy("Designator"), W().Copy("Wire"), W().Copy("Pin"), W().Copy("Port")};
  // Runs before any section is read and outside the try, so no id has been noted yet and no repeat
  // can come before its error.
  CheckValues();

  try {
    Fields f(r_, r_.Doc().Root(), "a design (object)");
    Value client = f.Get("client");
    Value statusBar = f.Get("statusBar");
    Value schematicServer = f.Get("schematicServer");
    Value preferences = f.Get("preferences");
    Value fonts = f.Get("fonts");
    Value documents = f.Get("documents");
    Value workspace = f.Get("workspace");
    // All fields are taken before any is read, so sections are read in the order below and not in
    // the order the file writes them.
    f.Finish();

    if (client) ReadClient(client);
    if (statusBar) design_->hasStatusBar = r_.Bool(statusBar);
    if (schematicServer) design_->offersSchematicServer = r_.Bool(schematicServer);
    // Preferences first: sheet sizes default to the preferences' style sizes.
    if (preferences) ReadPreferences(preferences);
    if (fonts) ReadFonts(fonts);
    if (documents) {
      // A document is done once the loop has stepped past it.
      Value previous;
      for (Value d : r_.Array(documents, "a list of documents")) {
        // Each document is released once the loop has moved past it; the last one is released up
        // to the value after it.
        if (previous) Done(previous, d);
        ReadDocument(d);
        previous = d;
      }
      if (previous) Done(previous, doc_.After(previous));
    }
    // An explicit null turns the workspace off. An absent field leaves offersWorkspace as
    // DesignState sets it.
    if (workspace && r_.IsNull(workspace))
      design_->offersWorkspace = false;
    else if (workspace)
      ReadWorkspace(workspace);
  } catch (const DesignError&) {
    // If the same id appeared twice earlier in the text than the error being thrown, the repeat is
    // reported in its place; otherwise the original error is rethrown.
    CheckIds();  // an id given twice before this error is the first error
    throw;
  }
  CheckIds();
  return std::move(design_);
}

void Loader::CheckValues() {
  // Whichever comes first in the text is reported.
  const json::Document& t = r_.Doc();
  Value huge = t.HugeNumber(), escape = t.UnfitEscape();
  // When both kinds of error are present, the one with the smaller offset in the text is reported.
  if (huge && (!escape || huge.offset < escape.offset))
    r_.Fail(huge, "number " + t.Describe(huge) + " is beyond the range of a double");
  if (escape) {
    // An escape is six bytes, a backslash, u and four hex digits, so it can be compared as
    // written.
    const std::string written(t.Text().substr(escape.offset, 6));
    if (written == "\\u0000")
      r_.Fail(escape, "\\u0000 (NUL) is not allowed in a text or field name: the export could not write it");
    r_.Fail(escape, written + " is a low surrogate without a high one before it: a text or field name must be " +
                        "whole characters");
  }
}

// A null client record is accepted and leaves clientInfo unset.
void Loader::ReadClient(Value node) {
  if (r_.IsNull(node)) return;
  Fields f(r_, node, "the client record (object) or null");
  auto info = std::make_unique<ServerInfoObject>();
  if (Value n = f.Get("version")) r_.Text(n, info->version);
  if (Value n = f.Get("copyright")) r_.Text(n, info->copyright);
  f.Finish();
  design_->clientInfo = std::move(info);
}

void Loader::ReadPreferences(Value node) {
  Fields f(r_, node, "schematic preferences (object)");
  SchPreferencesObject& prefs = server_->preferences;
  if (Value n = f.Get("singleBackslashOverbar")) prefs.singleBackslashOverbar = r_.Bool(n);
  if (Value n = f.Get("resolveReferences")) prefs.resolveReferences = r_.Bool(n);
  if (Value n = f.Get("sheetStyles")) {
    for (Value s : r_.Array(n, "a list of sheet styles")) {
      Fields sf(r_, s, "a sheet style (object)");
      int code = r_.Enum(sf.Require("style"), SheetStyleWords(), "sheet style");
      SheetStyleSize size{r_.NonNegativeLength(sf.Require("width")), r_.NonNegativeLength(sf.Require("height"))};
      sf.Finish();
      // Sizes are stored by style code, so a later entry for the same style replaces an earlier
      // one.
      prefs.sheetStyles[code] = size;
    }
  }
  f.Finish();
}

void Loader::ReadFonts(Value node) {
  auto elements = r_.Array(node, "a list of fonts");
  auto& fonts = server_->fontManager.fonts;
  // The list in the file replaces the font manager's fonts entirely.
  fonts.clear();
  for (Value n : elements) {
    Fields f(r_, n, "a font (object)");
    Value idNode = f.Require("id");
    int id = r_.Int(idNode, kIntMin, kIntMax);
    FontSpec font;
    if (Value v = f.Get("size")) font.size = r_.Int(v, 1, 10000);
    if (Value v = f.Get("rotation")) font.rotation = r_.Int(v, kIntMin, kIntMax);
    if (Value v = f.Get("underline")) font.underline = r_.Bool(v);
    if (Value v = f.Get("italic")) font.italic = r_.Bool(v);
    if (Value v = f.Get("bold")) font.bold = r_.Bool(v);
    if (Value v = f.Get("strikeOut")) font.strikeOut = r_.Bool(v);
    if (Value v = f.Get("face")) r_.Text(v, font.faceName);
    f.Finish();
    // The font is inserted only after its fields are read. A repeated id is reported at its id
    // field.
    if (!fonts.emplace(id, std::move(font)).second) r_.Fail(idNode, "duplicate font id " + std::to_string(id));
  }
}

void Loader::ReadDocument(Value node) {
  Fields f(r_, node, "a document (object)");
  Value pathNode = f.Require("path");
  Value kindNode = f.Require("kind");
  Value open = f.Get("open");
  Value sheet = f.Get("sheet");
  Value library = f.Get("library");
  Value objects = f.Get("objects");
  f.Finish();

  auto doc = std::make_unique<HostDocument>();
  r_.Text(pathNode, doc->path);
  if (doc->path.empty()) r_.Fail(pathNode, "a document path must not be empty");
  r_.Text(kindNode, doc->kind);
  if (doc->kind.empty()) r_.Fail(kindNode, "a document kind must not be empty");
  if (open) doc->open = r_.Bool(open);
  // Paths are compared through PathKey. The raw pointer stays valid after the document moves into
  // the design, because the unique_ptr owns it.
  if (!documents_.emplace(PathKey(doc->path), doc.get()).second)
    r_.Fail(pathNode, "duplicate document path " + r_.Doc().Describe(pathNode));

  const std::wstring kind = PathKey(doc->kind);
  const bool isSheet = kind == L"SCH";
  const bool isLibrary = kind == L"SCHLIB";
  // Only SCH and SCHLIB documents may carry a sheet, library properties or objects; library
  // properties further need SCHLIB.
  if (!isSheet && !isLibrary) {
    for (Value n : {sheet, library, objects})
      if (n) r_.Fail(n, "only SCH and SCHLIB documents have schematic content");
  } else if (library && !isLibrary) {
    r_.Fail(library, "only a SCHLIB document has library properties");
  }

  if (isSheet || isLibrary) {
    SchNode* schematic = nullptr;
    SheetProperties* properties = nullptr;
    if (isSheet) {
      auto& s = server_->Create<SchSheetObject>();
      s.path = r_.Copy(pathNode, A());
      properties = &s.sheet;
      schematic = &s;
    } else {
      auto& l = server_->Create<SchLibObject>();
      l.path = r_.Copy(pathNode, A());
      properties = &l.sheet;
      schematic = &l;
      if (library) ReadLibraryProperties(library, l);
    }
    // Called even when the sheet field is absent. Preferences were read earlier, so style sizes
    // are already known here.
    ReadSheetProperties(sheet, *properties);
    if (objects) ReadObjects(objects, *schematic, *schematic, Place::Document);
    doc->schematic = schematic->Basic();
    // DeriveFlattened uses this map later to find the schematic behind each project document.
    schematicOf_[doc.get()] = schematic;
  }
  design_->documents.push_back(std::move(doc));
}

void Loader::ReadWorkspace(Value node) {
  const json::Document& t = r_.Doc();
  Fields f(r_, node, "a workspace (object)");
  Value projects = f.Get("projects");
  Value current = f.Get("currentProject");
  f.Finish();
  if (projects)
    for (Value p : r_.Array(projects, "a list of projects")) ReadProject(p);
  // The first project is current unless the file says otherwise. A null current project means
  // there is none, and a path must name a project listed above, matched through PathKey.
  design_->currentProject = design_->projects.empty() ? -1 : 0;
  if (current) {
    design_->currentProject = -1;
    if (!r_.IsNull(current)) {
      auto found = projectIndex_.find(PathKey(r_.Text(current)));
      if (found == projectIndex_.end())
        r_.Fail(current, "no project with path " + t.Describe(current) + " in $.workspace.projects");
      design_->currentProject = static_cast<int>(found->second);
    }
  }
}

void Loader::ReadProject(Value node) {
  const json::Document& t = r_.Doc();
  Fields f(r_, node, "a project (object)");
  Value pathNode = f.Require("path");
  Value documents = f.Get("documents");
  Value flattened = f.Get("flattened");
  f.Finish();

  auto project = std::make_unique<ProjectObject>();
  r_.Text(pathNode, project->path);
  if (project->path.empty()) r_.Fail(pathNode, "a project path must not be empty");
  // The index recorded here is the project's future position, because the project is pushed only
  // after its flattened design has been read.
  if (!projectIndex_.emplace(PathKey(project->path), design_->projects.size()).second)
    r_.Fail(pathNode, "duplicate project path " + t.Describe(pathNode));
  project->flattened.project = project.get();
  project->flattened.flattenedName = project->path;

  // The project's documents by host document, and by the text of a path as
  // written (equal texts are equal paths), for the net items that name them.
  projectDocuments_.clear();
  // Both maps are emptied for each project, so net items can resolve only to documents of the
  // project being read.
  projectDocumentsByText_.clear();
  if (documents) {
    for (Value d : r_.Array(documents, "a list of document paths (a null for an empty position)")) {
      if (r_.IsNull(d)) {
        // A null keeps its position in the list as an empty entry.
        project->documents.push_back(nullptr);
        continue;
      }
      std::wstring key = PathKey(r_.Text(d));
      auto known = documents_.find(key);
      if (known == documents_.end()) r_.Fail(d, "no document with path " + t.Describe(d) + " in $.documents");
      auto doc = std::make_unique<DocumentObject>();
      // Each project document must name a document from $.documents, and may appear only once in
      // the project.
      if (!projectDocuments_.emplace(known->second, doc.get()).second)
        r_.Fail(d, "document " + t.Describe(d) + " is listed twice in the project");
      doc->file = known->second;
      doc->project = project.get();
      project->documents.push_back(std::move(doc));
    }
  }
  if (flattened) {
    ReadFlattened(flattened, *project);
  } else {
    DeriveFlattened(*project);
  }
  design_->projects.push_back(std::move(project));
}

// ---- the flattened design ----------------------------------------------------------

void Loader::CheckIds() {
  IdTable::Repeat repeat;
  // The error is placed at the offset of the later of the two mentions.
  if (ids_.FirstRepeat(repeat)) r_.Fail(Value{repeat.where, 0}, "duplicate id " + json::Excerpt(repeat.id, 60));
}

kivo::ObjectHandle Loader::ReadHandleRef(Value node) {
  switch (r_.TypeOf(node)) {
    case Type::Null:
      // Null means no object, and a number is taken as a raw handle. A string is an id, so the ids
      // are checked first: Find needs the index, and a repeated id is reported ahead of a missing
      // one.
      return 0;
    case Type::Number:
      return r_.Int64(node);
    case Type::String: {
      CheckIds();
      kivo::ObjectHandle handle = ids_.Find(r_.Utf8(node));
      if (!handle) r_.Fail(node, "no object with id " + r_.Doc().Describe(node));
      return handle;
    }
    default:
      r_.Expected(node, "an object id (string), a raw handle (number) or null");
  }
}

void Loader::ReadFlattened(Value node, ProjectObject& project) {
  Fields f(r_, node, "a flattened design (object)");
  Value components = f.Get("components");
  Value nets = f.Get("nets");
  f.Finish();
  if (components) {
    auto elements = r_.Array(components, "a list of flattened components");
    project.flattened.components.reserve(r_.Count(components));
    Value from = *elements.begin();
    for (Value c : elements) {
      // Elements already read are released in 1 MiB stretches while the list is walked.
      DoneUpTo(c, from);
      project.flattened.components.push_back(&ReadFlatComponent(c));
    }
  }
  if (nets) {
    auto elements = r_.Array(nets, "a list of nets");
    project.flattened.nets.reserve(r_.Count(nets));
    Value from = *elements.begin();
    for (Value n : elements) {
      DoneUpTo(n, from);
      project.flattened.nets.push_back(&ReadNet(n));
    }
  }
}

FlatComponentObject& Loader::ReadFlatComponent(Value node) {
  Fields f(r_, node, "a flattened component (object)");
  auto& c = W().New<FlatComponentObject>();
  if (Value n = f.Get("designator")) c.designator = r_.Copy(n, W());
  if (Value n = f.Get("libraryReference")) c.libraryReference = r_.Copy(n, W());
  if (Value n = f.Get("footprint")) c.footprint = r_.Copy(n, W());
  if (Value n = f.Get("sch")) c.schHandle = ReadHandleRef(n);
  if (Value n = f.Get("parameters")) {
    c.parameters.Reserve(W(), r_.CountIfArray(n));
    for (Value p : r_.Array(n, "a list of flattened parameters")) {
      Fields pf(r_, p, "a flattened parameter (object)");
      auto& parameter = W().New<FlatParameterObject>();
      if (Value v = pf.Get("name")) parameter.name = r_.Copy(v, W());
      if (Value v = pf.Get("value")) parameter.value = r_.Copy(v, W());
      if (Value v = pf.Get("sch")) parameter.schHandle = ReadHandleRef(v);
      pf.Finish();
      c.parameters.PushBack(W(), &parameter);
    }
  }
  f.Finish();
  return c;
}

NetObject& Loader::ReadNet(Value node) {
  Fields f(r_, node, "a net (object)");
  auto& net = W().New<NetObject>();
  if (Value n = f.Get("name")) net.name = r_.Copy(n, W());
  ReadNetItems(f, "wires", words_.wire, net.wires);
  ReadNetItems(f, "pins", words_.pin, net.pins);
  ReadNetItems(f, "otherPins", words_.pin, net.otherPins);
  ReadNetItems(f, "ports", words_.port, net.ports);
  ReadNetItems(f, "items", Text(), net.items);
  // Defaults to the number of pins plus other pins, for example 3 + 2 = 5. A memberCount field in
  // the file overrides this.
  net.memberCount = static_cast<int>(net.pins.size() + net.otherPins.size());
  if (Value n = f.Get("memberCount")) net.memberCount = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("flag1")) net.flag1 = r_.Bool(n);
  if (Value n = f.Get("flag2")) net.flag2 = r_.Bool(n);
  if (Value n = f.Get("flag3")) net.flag3 = r_.Bool(n);
  f.Finish();
  return net;
}

void Loader::ReadNetItems(Fields& fields, const Fields::Name& name, Text kindName, NetObject::Items& items) {
  Value list = fields.Get(name);
  if (!list) return;
  auto elements = r_.Array(list, "a list of net items");
  items.Reserve(W(), r_.Count(list));
  for (Value node : elements) {
    Fields f(r_, node, "a net item (object)");
    auto& item = W().New<NetItemObject>();
    // Each list supplies a default kind name: wires, pins and ports get their words, while "items"
    // gets an empty Text. A kindName field read later replaces it.
    item.kindName = kindName;
    if (Value n = f.Get("partDesignator")) item.partDesignator = r_.Copy(n, W());
    if (Value n = f.Get("pinNumber")) item.pinNumber = r_.Copy(n, W());
    if (Value n = f.Get("otherKey")) item.otherKey = r_.Copy(n, W());
    if (Value n = f.Get("otherDesignator")) item.otherDesignator = r_.Copy(n, W());
    if (Value n = f.Get("itemFlag")) item.itemFlag = r_.Bool(n);
    if (Value n = f.Get("sch")) item.schHandle = ReadHandleRef(n);
    if (Value n = f.Get("kindName")) item.kindName = r_.Copy(n, W());
    // An absent or null document leaves ownerDocument as the item was created.
    if (Value n = f.Get("document"); n && !r_.IsNull(n)) item.ownerDocument = ProjectDocument(n);
    f.Finish();
    items.PushBack(W(), &item);
  }
}

DocumentObject* Loader::ProjectDocument(Value node) {
  // Items of one net mostly lie on one sheet, and a path is mostly written
  // the same way each time: the text as written is looked up first.
  std::string_view raw = r_.RawUtf8(node);
  // A cache hit on the text as written avoids calling PathKey. A miss is resolved through PathKey,
  // first to a host document and then to this project's document, and the result is stored under
  // the raw text.
  auto known = projectDocumentsByText_.find(raw);
  if (known != projectDocumentsByText_.end()) return known->second;
  auto file = documents_.find(PathKey(r_.Text(node)));
  auto doc = file == documents_.end() ? projectDocuments_.end() : projectDocuments_.find(file->second);
  if (doc == projectDocuments_.end())
    r_.Fail(node, "document " + r_.Doc().Describe(node) + " is not a document of this project");
  projectDocumentsByText_.emplace(raw, doc->second);
  return doc->second;
}

void Loader::DeriveFlattened(ProjectObject& project) {
  for (const auto& doc : project.documents) {
    if (!doc) continue;
    auto found = schematicOf_.find(doc->file);
    // Only sheet documents contribute, and within them only direct children that are components.
    if (found == schematicOf_.end() || found->second->kind != kivo::eSheet) continue;
    for (SchNode* child : found->second->children) {
      auto* component = child->kind == kivo::eComponent ? dynamic_cast<SchComponentObject*>(child) : nullptr;
      if (!component) continue;
      auto* flat = &W().New<FlatComponentObject>();
      flat->schHandle = component->handle;
      if (component->designator) flat->designator = component->designator->label.text;
      flat->libraryReference = component->libraryName;
      for (SchNode* part : component->children) {
        if (part->kind == kivo::eParameter) {
          if (auto* parameter = dynamic_cast<SchParameterObject*>(part)) {
            auto& p = W().New<FlatParameterObject>();
            p.schHandle = parameter->handle;
            p.name = parameter->name;
            p.value = parameter->label.text;
            flat->parameters.PushBack(W(), &p);
          }
        } else if (part->kind == kivo::eModelLink && flat->footprint.empty()) {
          auto* link = dynamic_cast<SchModelLinkObject*>(part);
          if (link && link->current && IsPcbLibrary(link->modelKind)) flat->footprint = link->modelName;
        }
      }
      project.flattened.components.push_back(flat);
    }
  }
}

}  // namespace design

namespace {
std::unique_ptr<DesignState> Load(std::string_view text, const std::string& sourceName,
                                  const design::Loader::TextDone& done) {
  json::Document doc;
  std::string error;
  // Parse failures are reported with the source name in front of the parser's message.
  if (!doc.Parse(text, error, done)) throw DesignError(sourceName + ":" + error);
  // Checked: the text is read again part by part as the model is built.
  if (done) done(0, text.size());
  return design::Loader(doc, sourceName, done).Load();
}
}  // namespace

std::unique_ptr<DesignState> LoadDesignText(std::string_view text, const std::string& sourceName) {
  // No done callback: the caller's text is left as it is.
  return Load(text, sourceName, {});
}

namespace {

// A design file's text, mapped into memory when it is a regular file (no
// copy: the checker reads the pages where the kernel holds them), else read
// to its end.
class FileText {
 public:
  explicit FileText(const std::string& path) : path_(path) {
    // If the constructor throws, the destructor never runs, so every failure goes through Fail,
    // which closes the descriptor itself.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot open the design file");
    struct stat info {};
    const bool known = ::fstat(fd_, &info) == 0;
    // A device reads without end (/dev/zero) or waits for a user.
    if (known && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
      // errno is set so that strerror in the thrown message matches the reason for the refusal.
      errno = ENODEV;
      Fail("the design file is a device, not a file");
    }
    // Only a regular, non-empty file smaller than 4 GiB is mapped, so that every offset fits in 32
    // bits.
    if (known && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) < std::numeric_limits<std::uint32_t>::max()) {
      size_ = static_cast<std::size_t>(info.st_size);
      // Pages come in as the check reaches them and go back behind it (see
      // Done), so the whole text is never resident at once.
      void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
      if (at != MAP_FAILED) {
        mapped_ = static_cast<const char*>(at);
        return;
      }
    }
    // A pipe, an empty or special file, or a file that cannot be mapped.
    char chunk[1 << 16];
    for (;;) {
      ssize_t got = ::read(fd_, chunk, sizeof chunk);
      // An interrupted read is retried; any other error ends the load.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Fail("cannot read the design file");
      if (got == 0) break;
      read_.append(chunk, static_cast<std::size_t>(got));
      // A text read through this path is held to the same 4 GiB limit as a mapped file.
      if (read_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        errno = EFBIG;
        Fail("the design is larger than 4 GiB");
      }
    }
  }
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() {
    if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
    if (fd_ >= 0) ::close(fd_);
  }
  std::string_view Text() const { return mapped_ ? std::string_view(mapped_, size_) : std::string_view(read_); }
  // Gives back the pages of a stretch of a mapped text: they are read in
  // again (from the kernel's cache) only if something reads them.  A large
  // design then never holds its whole text beside the whole model.
  void Done(std::size_t begin, std::size_t end) const {
    if (!mapped_) return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Only pages lying wholly inside the stretch are dropped. With 4096-byte pages, [5000, 20000)
    // drops only [8192, 16384).
    begin = (begin + page - 1) / page * page;
    end = end / page * page;
    if (end > begin) ::madvise(const_cast<char*>(mapped_) + begin, end - begin, MADV_DONTNEED);
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    // errno is saved before close, which may change it.
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    throw DesignError(path_ + ": " + what + ": " + std::strerror(error));
  }
  std::string path_;
  int fd_ = -1;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::string read_;
};

}  // namespace

std::unique_ptr<DesignState> LoadDesignFile(const std::string& path) {
  FileText file(path);
  // The file object lives until Load returns, and each done stretch gives its pages back through
  // FileText::Done.
  return Load(file.Text(), path, [&file](std::size_t begin, std::size_t end) { file.Done(begin, end); });
}

}  // namespace refhost
