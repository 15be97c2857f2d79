// The schematic server module ("SCH"): the documents it holds, its
// preferences and fonts, the handle table of every schematic object of the
// loaded design, and the iterators handed out over those objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kivo/client.h"
#include "kivo/sch.h"
#include "model/arena.h"
#include "model/object.h"

namespace refhost {

class SchNode;
class SchParameterObject;
class SchematicServer;

// A standard sheet style: its code (what ISch_Document.GetSheetStyle gives),
// its name in design files and its size in landscape orientation.
struct SheetStyleInfo {
  int code;
  const char* name;
  kivo::Coord width;
  kivo::Coord height;
};
// The styles the host knows out of the box, A4 first.
const std::vector<SheetStyleInfo>& StandardSheetStyles();

struct SheetStyleSize {
  kivo::Coord width = 0;
  kivo::Coord height = 0;
};

class SchPreferencesObject final : public HostObject<kivo::ISch_Preferences> {
 public:
  SchPreferencesObject();
  bool singleBackslashOverbar = false;
  bool resolveReferences = false;
  // Sheet sizes by style code; starts as the standard table.
  std::map<int, SheetStyleSize> sheetStyles;

  bool GetSingleBackslashOverbar() override;
  bool GetResolveReferences() override;
  void SetResolveReferences(bool value) override;
  // Unknown style codes are a failing operation.
  kivo::Coord GetSheetStyleWidth(int style) override;
  kivo::Coord GetSheetStyleHeight(int style) override;
};

struct FontSpec {
  int size = 10;  // points
  int rotation = 0;
  bool underline = false;
  bool italic = false;
  bool bold = false;
  bool strikeOut = false;
  kivo::HostText faceName = L"Times New Roman";
};

class SchFontManagerObject final : public HostObject<kivo::ISch_FontManager> {
 public:
  // Font id 1 is the host's default font until a design says otherwise.
  SchFontManagerObject();
  std::map<int, FontSpec> fonts;
  // An id without a font is a failing operation.
  void GetFontSpec(int fontId, int& size, int& rotation, bool& underline, bool& italic, bool& bold, bool& strikeOut,
                   kivo::HostText& faceName) override;
};

// A walk over one container's children.  The iterator reads the container's
// own child list in place; it never copies it.
//
// SetIteratorOption is recorded and changes nothing: a walk always meets the
// children of every part and every display mode, whatever the pin and library
// display flags say.  Modes other than 0 are refused.
class SchIteratorObject final : public HostObject<kivo::ISch_Iterator> {
 public:
  void SetIteratorMode(int mode) override;
  void SetKindFilter(kivo::KindSet kinds) override;
  void SetIteratorOption(int option) override;
  kivo::Ref<kivo::ISch_BasicContainer> FirstObject() override;
  kivo::Ref<kivo::ISch_BasicContainer> NextObject() override;
  // An iterator that its container has destroyed goes back to the server
  // when the last reference to it is released.
  void Release() override;

  SchNode* Container() const { return container_; }
  bool Destroyed() const { return destroyed_; }
  bool OptionSet() const { return optionSet_; }
  int Option() const { return option_; }

 private:
  friend class SchematicServer;
  void Reset(SchematicServer* server, SchNode* container);
  kivo::Ref<kivo::ISch_BasicContainer> Advance();
  void CheckUsable(const char* operation) const;

  SchematicServer* server_ = nullptr;
  SchNode* container_ = nullptr;
  std::size_t next_ = 0;
  kivo::KindSet kinds_ = ~kivo::KindSet{0};
  bool filtered_ = false;
  bool optionSet_ = false;
  int option_ = 0;
  bool destroyed_ = false;
};

class SchematicServer final : public HostObject<kivo::IServerModule, kivo::ISch_Server> {
 public:
  SchematicServer();
  ~SchematicServer() override;

  kivo::HostText GetModuleName() override;
  // The schematic document of an open host document at `path`, or none.
  kivo::Ref<kivo::ISch_Document> GetSchDocument(const kivo::HostText& path) override;
  kivo::Ref<kivo::ISch_Preferences> GetPreferences() override;
  kivo::Ref<kivo::ISch_FontManager> GetFontManager() override;
  kivo::Ref<kivo::ISch_BasicContainer> ObjectFromHandle(kivo::ObjectHandle handle) override;

  // A new object in the server's arena, with the next handle (1, 2, 3, ...).
  template <class T, class... Args>
  T& Create(Args&&... args) {
    T& object = arena.New<T>(std::forward<Args>(args)...);
    AdoptNode(object);
    return object;
  }
  // The object behind a handle, or null (0 and unknown handles).
  SchNode* Node(kivo::ObjectHandle handle) const;
  std::size_t ObjectCount() const { return objects_.size(); }

  // The parameters a document lists directly, by name with letters folded
  // to upper case (the first of each name), for labels that show one.
  // Indexed on first use.
  const std::unordered_map<std::wstring, SchParameterObject*>& ParametersOf(SchNode& document);

  // Iterators of containers of this design.
  kivo::Ref<kivo::ISch_Iterator> CreateIterator(SchNode& container);
  void DestroyIterator(SchNode& container, kivo::ISch_Iterator* iterator);
  // Iterators created and not yet destroyed by their container.
  int LiveIterators() const;
  // Every iterator ever created on this design.
  std::int64_t CreatedIterators() const { return created_; }

  // The objects of this server, their texts and their lists (declared first:
  // it goes last).
  Arena arena;
  SchPreferencesObject preferences;
  SchFontManagerObject fontManager;

 private:
  friend class SchIteratorObject;
  void AdoptNode(SchNode& object);
  void Recycle(SchIteratorObject* iterator);

  std::vector<SchNode*> objects_;  // handle h at h - 1, in the arena
  std::unordered_map<const SchNode*, std::unordered_map<std::wstring, SchParameterObject*>> parametersOf_;
  // Iterators handed out and not yet back: live ones, and destroyed ones a
  // caller still holds.  Only a few at a time, so a list is enough.
  std::vector<std::unique_ptr<SchIteratorObject>> iterators_;
  std::vector<std::unique_ptr<SchIteratorObject>> spare_;
  std::int64_t created_ = 0;
};

}  // namespace refhost
