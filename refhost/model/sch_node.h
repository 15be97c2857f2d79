// The common part of every schematic object: its kind, handle, owner document
// and children, and the operations every object answers (ISch_BasicContainer)
// and every graphical object answers (ISch_GraphicalObject).
#pragma once

#include "kivo/sch.h"
#include "model/arena.h"
#include "model/object.h"
#include "model/sch_server.h"

namespace refhost {

class SchNode;

// The children of a container, in host order, with the kind of each beside
// it: an iterator filtering by kind scans the kinds without visiting every
// child object.
class SchChildren {
 public:
  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  SchNode** begin() const { return nodes_.begin(); }
  SchNode** end() const { return nodes_.end(); }
  SchNode* operator[](std::size_t i) const { return nodes_[i]; }
  int KindOf(std::size_t i) const { return kinds_[i]; }

  void Reserve(Arena& arena, std::size_t count) {
    nodes_.Reserve(arena, count);
    kinds_.Reserve(arena, count);
  }
  // `child` has its kind already.
  inline void PushBack(Arena& arena, SchNode* child);

 private:
  ArenaList<SchNode*> nodes_;
  ArenaList<int> kinds_;
};

// The data every schematic object carries, seen without its interfaces.  The
// server owns every node, in its arena (see arena.h: a node holds nothing
// that needs its destructor); child lists only point at them, so one object
// may be listed by two containers (a sheet lists its sheet symbols' texts
// too).
class SchNode {
 public:
  SchNode() = default;
  SchNode(const SchNode&) = delete;
  SchNode& operator=(const SchNode&) = delete;
  virtual ~SchNode() = default;

  // The object as the host hands it out.
  virtual kivo::ISch_BasicContainer* Basic() = 0;
  // The object as a document, or null when it is none.
  virtual kivo::ISch_Document* AsDocument() { return nullptr; }

  SchematicServer* server = nullptr;
  SchNode* ownerDocument = nullptr;  // null for documents
  SchChildren children;              // in host order, in the server's arena
  kivo::ObjectHandle handle = 0;
  int kind = 0;
  // Graphical objects only.
  kivo::TLocation location;
  int ownerPart = 0;
  int ownerDisplayMode = 0;
};

inline void SchChildren::PushBack(Arena& arena, SchNode* child) {
  nodes_.PushBack(arena, child);
  kinds_.PushBack(arena, child->kind);
}

template <class I>
class SchBasic : public HostObject<I>, public SchNode {
 public:
  kivo::ISch_BasicContainer* Basic() override { return this; }

  int GetObjectKind() override {
    HostCall("ISch_BasicContainer.GetObjectKind");
    return kind;
  }
  kivo::ObjectHandle GetHandle() override {
    HostCall("ISch_BasicContainer.GetHandle");
    return handle;
  }
  kivo::Ref<kivo::ISch_Document> GetOwnerDocument() override {
    HostCall("ISch_BasicContainer.GetOwnerDocument");
    return kivo::Ref<kivo::ISch_Document>(ownerDocument ? ownerDocument->AsDocument() : nullptr);
  }
  kivo::Ref<kivo::ISch_Iterator> CreateIterator() override {
    HostCall("ISch_BasicContainer.CreateIterator");
    return server->CreateIterator(*this);
  }
  void DestroyIterator(const kivo::Ref<kivo::ISch_Iterator>& iterator) override {
    HostCall("ISch_BasicContainer.DestroyIterator");
    server->DestroyIterator(*this, iterator.get());
  }
};

template <class I>
class SchGraphic : public SchBasic<I> {
 public:
  kivo::TLocation GetLocation() override {
    HostCall("ISch_GraphicalObject.GetLocation");
    return this->location;
  }
  int GetOwnerPart() override {
    HostCall("ISch_GraphicalObject.GetOwnerPart");
    return this->ownerPart;
  }
  int GetOwnerDisplayMode() override {
    HostCall("ISch_GraphicalObject.GetOwnerDisplayMode");
    return this->ownerDisplayMode;
  }
};

}  // namespace refhost
