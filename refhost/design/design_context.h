// The loader of one design file: reads the JSON tree section by section into
// a new DesignState.  Split across design_loader.cpp (host, workspace and
// flattened design) and design_schematic.cpp (schematic documents and objects).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "design/design_reader.h"
#include "model/host.h"
#include "model/sch_documents.h"
#include "model/sch_objects.h"

namespace refhost::design {

// An object type a design file names (design_schematic.cpp).
struct TypeWord;

// Where an object list lies; components and sheet templates do not nest.
enum class Place { Document, Component, Template };

// The sheet style names a design file may use, with their codes.
const std::vector<EnumWord>& SheetStyleWords();

// Object ids and the handles of the objects they name.  A large design has
// hundreds of thousands of ids, each looked up once or twice, so the table is
// built for few cache misses.  Ids are noted in the order they are given
// (which is also the order of their handles) and indexed all at once when the
// table is first searched: until then an id given twice goes unnoticed, and
// the loader asks for the first such repeat before it reports any error (see
// Loader::CheckIds), which keeps the errors exactly those of checking each id
// as it comes.  Lookups mostly follow the order the ids were given, so the
// records just after the last matches are tried before the index.  (A
// std::unordered_map of the same ids, checked as they come, measured about
// 1.6 times the whole load of the benchmark design: a cache miss or two per
// id noted and per id looked up.)
class IdTable {
 public:
  // Ids up to this length are copied into the table; a longer one must stay
  // where it is while the table lives.
  static constexpr std::size_t kCopiedLength = 16;
  // Room for `count` ids.
  void Reserve(std::size_t count) { records_.reserve(count); }
  // Notes an id whose text lies at `where` in the design.  Once the table is
  // indexed, a repeat is refused (false); before, FirstRepeat finds it.
  bool Add(std::string_view id, kivo::ObjectHandle handle, std::uint32_t where);
  struct Repeat {
    std::string_view id;
    std::uint32_t where;  // the later of the two
  };
  // Indexes the table if that is still to do, and gives the first id given
  // twice (the one whose second time came first), or false.
  bool FirstRepeat(Repeat& repeat);
  // 0 when no object has the id.  Only after FirstRepeat found none.
  kivo::ObjectHandle Find(std::string_view id);

 private:
  struct Slot {
    std::uint32_t tag;     // the upper half of the id's hash
    std::uint32_t record;  // the record's index + 1; 0: empty slot
  };
  struct Record {
    std::uint32_t length;
    std::uint32_t handle;  // a text under 4 GB has fewer than 2^32 objects
    std::uint32_t where;
    union {
      char text[kCopiedLength];
      const char* external;
    };
    std::string_view Id() const { return {length <= kCopiedLength ? text : external, length}; }
  };
  static constexpr std::size_t kNoRepeat = ~std::size_t{0};
  static constexpr std::size_t kNear = 8;  // records tried after each of the last matches
  // Builds the index over all records, stopping at the first repeat.
  void Index();
  // Enters record `k` into the index; false when its id is there already.
  bool Enter(std::size_t k);
  std::vector<Slot> slots_;
  std::vector<Record> records_;
  bool indexed_ = false;
  std::size_t repeat_ = kNoRepeat;  // the record found repeating an earlier one
  std::size_t near_[2] = {0, 0};    // just after the last two matches, the latest first
};

class Loader {
 public:
  // Told of each stretch of the text the loader is done with, [begin, end)
  // (a file's pages can then go back until an error message reads them).
  using TextDone = std::function<void(std::size_t begin, std::size_t end)>;

  // The loader gives back the check's notes of what it has read (see
  // json::Document::Forget): `doc` serves one load.
  Loader(json::Document& doc, std::string source, TextDone done = {});
  std::unique_ptr<DesignState> Load();

 private:
  // design_loader.cpp
  // Reports what the JSON syntax allows and a design does not: a number
  // beyond a double, a NUL or a lone low surrogate written as an escape.
  void CheckValues();
  void ReadClient(Value node);
  void ReadPreferences(Value node);
  void ReadFonts(Value node);
  void ReadDocument(Value node);
  void ReadWorkspace(Value node);
  void ReadProject(Value node);
  void ReadFlattened(Value node, ProjectObject& project);
  void DeriveFlattened(ProjectObject& project);
  FlatComponentObject& ReadFlatComponent(Value node);
  NetObject& ReadNet(Value node);
  void ReadNetItems(Fields& fields, const Fields::Name& name, Text kindName, NetObject::Items& items);
  kivo::ObjectHandle ReadHandleRef(Value node);
  // The document of the project being read that a path names.
  DocumentObject* ProjectDocument(Value node);
  // Reports the first id given twice, if there is one: the loader notes ids
  // without checking them, and calls this before searching them or reporting
  // any other error, so that the repeat is reported as if each id had been
  // checked when it was read.
  void CheckIds();

  // design_schematic.cpp
  void ReadSheetProperties(Value node, SheetProperties& sheet);
  void ReadLibraryProperties(Value node, SchLibObject& library);
  void ReadObjects(Value list, SchNode& container, SchNode& document, Place place);
  SchNode& ReadObject(Value node, SchNode& document, Place place);
  const TypeWord& ReadObjectType(Fields& fields, Place place);
  SchNode& CreateObject(Fields& fields, const TypeWord& type);
  void ReadObjectFields(Fields& fields, const TypeWord& type, SchNode& object, SchNode& document);
  void ReadSheetSymbol(Fields& fields, SchSheetSymbolObject& symbol, SchNode& document);
  void ReadId(Fields& fields, SchNode& object);
  void ReadGraphic(Fields& fields, SchNode& object);
  void ReadTextProperties(Fields& fields, TextProperties& text);
  // A component's parameter also tells whether it is the comment: `isComment`
  // receives that field (no value for a designator, which has none).
  SchParameterObject& ReadParameterRecord(Value node, SchNode& document, int kind, Value* isComment);
  SchLabelObject& ReadSheetSymbolText(Value node, SchNode& document, int kind);
  SchModelLinkObject& ReadModelLink(Value node, SchNode& document);
  void ReadComponent(Fields& fields, SchComponentObject& component, SchNode& document);
  void ReadPin(Fields& fields, SchPinObject& pin);
  // The arena of the schematic objects (A) and of the flattened designs (W).
  Arena& A() { return server_->arena; }
  Arena& W() { return design_->arena; }

  // The values from `first` up to `next` are read: their text and the
  // check's notes of them can go.
  void Done(Value first, Value next);
  // Reports the elements of a long list read so far as done, a stretch at a
  // time, as the loop over them reaches `next`.
  void DoneUpTo(Value next, Value& from);

  Reader r_;
  json::Document& doc_;
  TextDone done_;
  struct Words {
    Text designator, wire, pin, port;
  } words_;
  std::unique_ptr<DesignState> design_;
  SchematicServer* server_ = nullptr;
  // Object ids of the design.
  IdTable ids_;
  // Long ids written with escapes, decoded (the table keeps views of them).
  std::deque<std::string> decodedIds_;
  // Document files by PathKey, and the schematic document of each.
  std::unordered_map<std::wstring, HostDocument*> documents_;
  std::unordered_map<const HostDocument*, SchNode*> schematicOf_;
  // Projects by PathKey, as indexes into the design's list.
  std::unordered_map<std::wstring, std::size_t> projectIndex_;
  // The documents of the project being read: by host document, and by the
  // text of a path as written in the design.
  std::unordered_map<const HostDocument*, DocumentObject*> projectDocuments_;
  std::unordered_map<std::string_view, DocumentObject*> projectDocumentsByText_;
};

}  // namespace refhost::design
