/*
 * Implements the schematic server's preferences, font manager, iterators and object handle table.
 * Every host-facing method first calls HostCall with its interface method name, then reads or
 * writes plain member state. Objects made through Create get handles from AdoptNode, and Node and
 * ObjectFromHandle map handles back to objects. Iterators move between two server lists:
 * CreateIterator takes a spare or new one and resets it into iterators_. DestroyIterator marks it
 * destroyed, and Recycle moves it to spare_ once no reference remains, either right away or from
 * the last Release.
 */
#include "model/sch_server.h"

#include <algorithm>

#include "model/host.h"
#include "model/sch_node.h"

namespace refhost {

namespace {
// Converts whole mils to host coordinate units by multiplying by kUnitsPerMil, so the table below
// can be written in mils.
constexpr kivo::Coord Mils(int mils) { return mils * kivo::kUnitsPerMil; }
}  // namespace

// The function-local static is built once on the first call and shared by reference. Its codes run
// 0..12, and A and Letter have the same size under different codes.
const std::vector<SheetStyleInfo>& StandardSheetStyles() {
  // Landscape sizes in whole mils: the ISO sizes rounded to the mil, the
  // ANSI and US paper sizes exact.
  static const std::vector<SheetStyleInfo> styles = {
      {0, "A4", Mils(11693), Mils(8268)},        {1, "A3", Mils(16535), Mils(11693)},
      {2, "A2", Mils(23386), Mils(16535)},       {3, "A1", Mils(33110), Mils(23386)},
      {4, "A0", Mils(46811), Mils(33110)},       {5, "A", Mils(11000), Mils(8500)},
      {6, "B", Mils(17000), Mils(11000)},        {7, "C", Mils(22000), Mils(17000)},
      {8, "D", Mils(34000), Mils(22000)},        {9, "E", Mils(44000), Mils(34000)},
      {10, "Letter", Mils(11000), Mils(8500)},   {11, "Legal", Mils(14000), Mils(8500)},
      {12, "Tabloid", Mils(17000), Mils(11000)},
  };
  return styles;
}

// ---- preferences --------------------------------------------------------------

SchPreferencesObject::SchPreferencesObject() {
  // Copies the standard table into a map keyed by code, so a design can later replace or add
  // entries without touching the shared table.
  for (const auto& s : StandardSheetStyles()) sheetStyles[s.code] = {s.width, s.height};
}

bool SchPreferencesObject::GetSingleBackslashOverbar() {
  HostCall("ISch_Preferences.GetSingleBackslashOverbar");
  return singleBackslashOverbar;
}

bool SchPreferencesObject::GetResolveReferences() {
  HostCall("ISch_Preferences.GetResolveReferences");
  return resolveReferences;
}

void SchPreferencesObject::SetResolveReferences(bool value) {
  HostCall("ISch_Preferences.SetResolveReferences");
  resolveReferences = value;
}

kivo::Coord SchPreferencesObject::GetSheetStyleWidth(int style) {
  HostCall("ISch_Preferences.GetSheetStyleWidth");
  auto it = sheetStyles.find(style);
  // A code missing from the map throws. For example, style 13 fails unless a design added it.
  if (it == sheetStyles.end())
    throw kivo::EHostError("ISch_Preferences.GetSheetStyleWidth: no sheet style " + std::to_string(style));
  return it->second.width;
}

kivo::Coord SchPreferencesObject::GetSheetStyleHeight(int style) {
  HostCall("ISch_Preferences.GetSheetStyleHeight");
  auto it = sheetStyles.find(style);
  if (it == sheetStyles.end())
    throw kivo::EHostError("ISch_Preferences.GetSheetStyleHeight: no sheet style " + std::to_string(style));
  return it->second.height;
}

// ---- fonts --------------------------------------------------------------------

SchFontManagerObject::SchFontManagerObject() { fonts[1] = FontSpec{}; }

void SchFontManagerObject::GetFontSpec(int fontId, int& size, int& rotation, bool& underline, bool& italic, bool& bold,
                                       bool& strikeOut, kivo::HostText& faceName) {
  HostCall("ISch_FontManager.GetFontSpec");
  // Font 0, what a document without a font setting reports, is the host's
  // default font unless the design lists a font 0.
  static const FontSpec kDefaultFont;
  // The lookup has three outcomes. An id found in the map uses its entry, including a design's own
  // font 0. Id 0 not in the map uses kDefaultFont (size 10, Times New Roman). Any other missing id
  // throws. For example, with only font 1 listed, id 0 gives the default and id 7 throws.
  auto it = fonts.find(fontId);
  if (it == fonts.end() && fontId != 0)
    throw kivo::EHostError("ISch_FontManager.GetFontSpec: no font with id " + std::to_string(fontId));
  const FontSpec& f = it == fonts.end() ? kDefaultFont : it->second;
  // The outputs are written only after the lookup has succeeded, so a throwing call leaves the
  // caller's variables unchanged.
  size = f.size;
  rotation = f.rotation;
  underline = f.underline;
  italic = f.italic;
  bold = f.bold;
  strikeOut = f.strikeOut;
  faceName = f.faceName;
}

// ---- iterators ----------------------------------------------------------------

void SchIteratorObject::Reset(SchematicServer* server, SchNode* container) {
  // Brings a new or recycled iterator to its starting state: every kind passes, no filter, no
  // option and not destroyed. A spare iterator still holds the settings from its last walk.
  server_ = server;
  container_ = container;
  next_ = 0;
  kinds_ = ~kivo::KindSet{0};
  filtered_ = false;
  optionSet_ = false;
  option_ = 0;
  destroyed_ = false;
}

void SchIteratorObject::CheckUsable(const char* operation) const {
  if (destroyed_) throw kivo::EHostError(std::string(operation) + ": the iterator was destroyed");
}

void SchIteratorObject::SetIteratorMode(int mode) {
  HostCall("ISch_Iterator.SetIteratorMode");
  CheckUsable("ISch_Iterator.SetIteratorMode");
  // Mode 0 is accepted but stores nothing; every other mode throws.
  if (mode != 0) throw kivo::EHostError("ISch_Iterator.SetIteratorMode: unsupported mode " + std::to_string(mode));
}

void SchIteratorObject::SetKindFilter(kivo::KindSet kinds) {
  HostCall("ISch_Iterator.SetKindFilter");
  CheckUsable("ISch_Iterator.SetKindFilter");
  kinds_ = kinds;
  // Advance consults kinds_ only once this flag is set.
  filtered_ = true;
}

void SchIteratorObject::SetIteratorOption(int option) {
  HostCall("ISch_Iterator.SetIteratorOption");
  CheckUsable("ISch_Iterator.SetIteratorOption");
  optionSet_ = true;
  option_ = option;
}

kivo::Ref<kivo::ISch_BasicContainer> SchIteratorObject::Advance() {
  // Reads the container's live child list by index, so children added or removed between calls
  // shift what the next call sees.
  const SchChildren& list = container_->children;
  while (next_ < list.size()) {
    // The index moves past each child before the kind test. A rejected child is therefore skipped
    // for good, and a returned one is not returned again.
    const std::size_t at = next_++;
    // Without a filter every kind passes, those outside 0..63 included; a
    // filter can only name kinds 0..63.
    if (!filtered_ || (kivo::KindBit(list.KindOf(at)) & kinds_) != 0)
      return kivo::Ref<kivo::ISch_BasicContainer>(list[at]->Basic());
  }
  // Past the end the result is an empty Ref. Later NextObject calls keep returning empty because
  // next_ stays at or beyond the list size.
  return {};
}

kivo::Ref<kivo::ISch_BasicContainer> SchIteratorObject::FirstObject() {
  HostCall("ISch_Iterator.FirstObject");
  CheckUsable("ISch_Iterator.FirstObject");
  // Rewinding to 0 lets FirstObject start the walk again with the same filter.
  next_ = 0;
  return Advance();
}

kivo::Ref<kivo::ISch_BasicContainer> SchIteratorObject::NextObject() {
  HostCall("ISch_Iterator.NextObject");
  CheckUsable("ISch_Iterator.NextObject");
  return Advance();
}

void SchIteratorObject::Release() {
  // The reference is dropped first, so the count test sees the final value. An iterator that was
  // destroyed while still held is recycled here, on its last release.
  HostObject::Release();
  if (destroyed_ && RefCount() == 0) server_->Recycle(this);
}

// ---- the server ---------------------------------------------------------------

SchematicServer::SchematicServer() = default;
SchematicServer::~SchematicServer() = default;

kivo::HostText SchematicServer::GetModuleName() {
  HostCall("IServerModule.GetModuleName");
  return L"SCH";
}

kivo::Ref<kivo::ISch_Document> SchematicServer::GetSchDocument(const kivo::HostText& path) {
  HostCall("ISch_Server.GetSchDocument");
  HostDocument* doc = Host::Get().FindDocument(path);
  // Returns no document when the path is unknown, the document is closed or it has no schematic.
  if (!doc || !doc->open || !doc->schematic) return {};
  return kivo::Ref<kivo::ISch_Document>(
      static_cast<kivo::ISch_Document*>(doc->schematic->QueryInterface(kivo::InterfaceId::Sch_Document)));
}

kivo::Ref<kivo::ISch_Preferences> SchematicServer::GetPreferences() {
  HostCall("ISch_Server.GetPreferences");
  // Hands out references to member objects, which live exactly as long as the server.
  return kivo::Ref<kivo::ISch_Preferences>(&preferences);
}

kivo::Ref<kivo::ISch_FontManager> SchematicServer::GetFontManager() {
  HostCall("ISch_Server.GetFontManager");
  return kivo::Ref<kivo::ISch_FontManager>(&fontManager);
}

kivo::Ref<kivo::ISch_BasicContainer> SchematicServer::ObjectFromHandle(kivo::ObjectHandle handle) {
  HostCall("ISch_Server.ObjectFromHandle");
  SchNode* node = Node(handle);
  // Handle 0 and unknown handles give an empty Ref.
  return kivo::Ref<kivo::ISch_BasicContainer>(node ? node->Basic() : nullptr);
}

void SchematicServer::AdoptNode(SchNode& object) {
  object.server = this;
  // The handle is taken before the push, so the first object gets 1 and handle h sits at index
  // h-1, the layout Node reads.
  object.handle = static_cast<kivo::ObjectHandle>(objects_.size()) + 1;
  objects_.push_back(&object);
}

SchNode* SchematicServer::Node(kivo::ObjectHandle handle) const {
  // For example, with 3 objects, handle 3 reads index 2, while handles 4, 0 and negative values
  // give null.
  if (handle <= 0 || static_cast<std::uint64_t>(handle) > objects_.size()) return nullptr;
  return objects_[static_cast<std::size_t>(handle - 1)];
}

kivo::Ref<kivo::ISch_Iterator> SchematicServer::CreateIterator(SchNode& container) {
  std::unique_ptr<SchIteratorObject> iterator;
  // Reuses a recycled iterator when one exists and otherwise allocates a new one; Reset clears
  // whatever it held before.
  if (spare_.empty()) {
    iterator = std::make_unique<SchIteratorObject>();
  } else {
    iterator = std::move(spare_.back());
    spare_.pop_back();
  }
  iterator->Reset(this, &container);
  // Counts every creation, reused iterators included.
  ++created_;
  iterators_.push_back(std::move(iterator));
  return kivo::Ref<kivo::ISch_Iterator>(iterators_.back().get());
}

void SchematicServer::DestroyIterator(SchNode& container, kivo::ISch_Iterator* iterator) {
  if (!iterator) throw kivo::EHostError("ISch_BasicContainer.DestroyIterator: no iterator given");
  // Matches by pointer among the iterators this server still owns. A pointer from another design,
  // or one already recycled, is not found and the call throws.
  auto it = std::find_if(iterators_.begin(), iterators_.end(), [&](const auto& candidate) {
    return static_cast<kivo::ISch_Iterator*>(candidate.get()) == iterator;
  });
  if (it == iterators_.end())
    throw kivo::EHostError("ISch_BasicContainer.DestroyIterator: not an iterator of this design");
  SchIteratorObject& found = **it;
  if (found.destroyed_) throw kivo::EHostError("ISch_BasicContainer.DestroyIterator: the iterator was destroyed");
  if (found.container_ != &container)
    throw kivo::EHostError("ISch_BasicContainer.DestroyIterator: the iterator belongs to another container");
  // When no caller holds a reference, the iterator is recycled now; otherwise Release recycles it
  // after the last reference goes.
  found.destroyed_ = true;
  if (found.RefCount() == 0) Recycle(&found);
}

void SchematicServer::Recycle(SchIteratorObject* iterator) {
  auto it = std::find_if(iterators_.begin(), iterators_.end(),
                         [&](const auto& candidate) { return candidate.get() == iterator; });
  // An iterator not in the list, such as one already recycled, is ignored.
  if (it == iterators_.end()) return;
  // Removal swaps in the last element and pops it, so iterators_ does not keep creation order.
  spare_.push_back(std::move(*it));
  *it = std::move(iterators_.back());
  iterators_.pop_back();
}

int SchematicServer::LiveIterators() const {
  // Destroyed iterators that a caller still holds remain in iterators_ but are not counted.
  return static_cast<int>(
      std::count_if(iterators_.begin(), iterators_.end(), [](const auto& it) { return !it->Destroyed(); }));
}

}  // namespace refhost
