// The loader of one design file: reads the JSON tree section by section into
// a new DesignState.  Split across design_loader.cpp (host, workspace and
// flattened design) and design_schematic.cpp (schematic documents and objects).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "design/design_reader.h"
#include "model/host.h"
#include "model/sch_documents.h"
#include "model/sch_objects.h"

namespace refhost::design {

// Where an object list lies; components and sheet templates do not nest.
enum class Place { Document, Component, Template };

// The sheet style names a design file may use, with their codes.
const std::vector<EnumWord>& SheetStyleWords();

// Object ids and the objects they name: an open-addressing table, since a
// large design has hundreds of thousands of ids, each looked up once or twice.
class IdTable {
 public:
  // False when the id is taken already.
  bool Insert(std::string_view id, SchNode* object);
  SchNode* Find(std::string_view id) const;

 private:
  struct Slot {
    std::string_view id;
    SchNode* object = nullptr;  // null: empty slot
    std::size_t hash = 0;
  };
  void Grow();
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

class Loader {
 public:
  Loader(const json::Tree& tree, std::string source);
  std::unique_ptr<DesignState> Load();

 private:
  // design_loader.cpp
  void ReadClient(NodeId node);
  void ReadPreferences(NodeId node);
  void ReadFonts(NodeId node);
  void ReadDocument(NodeId node);
  void ReadWorkspace(NodeId node);
  void ReadProject(NodeId node);
  void ReadFlattened(NodeId node, ProjectObject& project);
  void DeriveFlattened(ProjectObject& project);
  std::unique_ptr<FlatComponentObject> ReadFlatComponent(NodeId node);
  std::unique_ptr<NetObject> ReadNet(NodeId node, ProjectObject& project);
  void ReadNetItems(Fields& fields, std::string_view name, const wchar_t* kindName, NetObject::Items& items,
                    ProjectObject& project);
  kivo::ObjectHandle ReadHandleRef(NodeId node);

  // design_schematic.cpp
  void ReadSheetProperties(NodeId node, SheetProperties& sheet);
  void ReadLibraryProperties(NodeId node, SchLibObject& library);
  void ReadObjects(NodeId list, SchNode& container, SchNode& document, Place place);
  SchNode& ReadObject(NodeId node, SchNode& document, Place place);
  void ReadId(Fields& fields, SchNode& object);
  void ReadGraphic(Fields& fields, SchNode& object);
  void ReadTextProperties(Fields& fields, TextProperties& text);
  SchParameterObject& ReadParameterRecord(NodeId node, SchNode& document, int kind, bool inComponent);
  SchLabelObject& ReadSheetSymbolText(NodeId node, SchNode& document, int kind);
  SchModelLinkObject& ReadModelLink(NodeId node, SchNode& document);
  void ReadComponent(Fields& fields, SchComponentObject& component, SchNode& document);
  void ReadPin(Fields& fields, SchPinObject& pin);

  Reader r_;
  std::unique_ptr<DesignState> design_;
  SchematicServer* server_ = nullptr;
  // Object ids of the design; views into the tree's text.
  IdTable ids_;
  // Document files by PathKey, and the schematic document of each.
  std::unordered_map<std::wstring, HostDocument*> documents_;
  std::unordered_map<const HostDocument*, SchNode*> schematicOf_;
  // The owner document the last net item named.
  std::string_view lastItemPath_;
  DocumentObject* lastItemDocument_ = nullptr;
};

}  // namespace refhost::design
