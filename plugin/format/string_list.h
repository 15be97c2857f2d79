// TStringList: the name list the writers keep while one file is written
// (processed names, written symbol names, the power-object registry, the
// field map, the net table, ...), with an optional owned object per entry
// through TObjectList<T>.
//
// Two shapes are needed and both are offered:
//   - an insertion-order list: Add appends, equal strings may stand more than
//     once, a lookup answers the FIRST entry in list order that matches;
//   - a sorted list: entries stay in ascending order, Add of a string that is
//     already present (by the list's comparison) changes nothing and answers
//     the position of the entry that is there.
//
// Comparison. A case-insensitive list folds the ASCII letters a-z/A-Z only;
// every other byte, including those above 127, compares exactly. A
// case-sensitive list compares bytes exactly. Folding only ASCII keeps the
// answers independent of the process locale, and every name the writers put
// into these lists is compared "letters a-z ignoring case" or exactly.
//
// Order of a sorted list. Strings are ordered byte by byte after folding to
// lower case, so '_' and digits come before letters and "A_B" before "AB",
// as in a dictionary. A case-sensitive list breaks ties between strings that
// differ only in letter case at their first differing letter, the lower-case
// one first ("clk" < "Clk" < "CLK"); such strings stay distinct entries.
//
// Lookups go through a hash index keyed by the (folded) string, so Contains
// and Find cost O(1) amortised. IndexOf is O(1) on an insertion-order list
// and a binary search on a sorted one, whose positions shift as entries are
// inserted. Lists only grow, or are cleared as a whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morix {

enum class TListCase { Insensitive, Sensitive };
enum class TListOrder { Insertion, Sorted };

class TStringList {
 public:
  explicit TStringList(TListOrder order = TListOrder::Insertion, TListCase caseRule = TListCase::Insensitive);
  ~TStringList();

  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  TListOrder Order() const { return order_; }
  TListCase CaseRule() const { return case_; }

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::string& Strings(std::size_t index) const;

  // Insertion list: appends and answers the new position.
  // Sorted list: inserts in order, or answers the position of the equal
  // entry already present without adding.
  std::size_t Add(std::string text);

  // Position of the first entry equal to text, or -1.
  std::ptrdiff_t IndexOf(std::string_view text) const;
  bool Contains(std::string_view text) const;

  // Removes every entry and destroys the objects the list owns.
  void Clear();

  // Compares two strings the way this list orders them: negative, zero or
  // positive. Zero means "the same entry" for this list.
  int Compare(std::string_view a, std::string_view b) const;

 protected:
  using ObjectDeleter = void (*)(void*);
  using OwnedObject = std::unique_ptr<void, ObjectDeleter>;

  static OwnedObject NoObject();

  // Adds text with object; when a sorted list already holds the text, the
  // object is destroyed and the existing position is answered.
  std::pair<std::size_t, bool> AddEntry(std::string text, OwnedObject object);
  void* ObjectAt(std::size_t index) const;
  void* FindObject(std::string_view text) const;
  // The object of the first entry whose text equals `text` byte for byte,
  // whatever the list's comparison.
  void* FindExactObject(std::string_view text) const;

 private:
  struct Entry {
    std::string text;
    OwnedObject object;
    // Position in an insertion-order list, where entries never move.
    std::size_t position;
  };

  struct KeyHash {
    bool fold;
    std::size_t operator()(std::string_view key) const;
  };
  struct KeyEqual {
    bool fold;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  const Entry* FindEntry(std::string_view text) const;
  std::size_t SortedPosition(std::string_view text) const;

  TListOrder order_;
  TListCase case_;
  // Entries live on the heap so that the index can key on views of their
  // text and point at them while the vector grows or shifts.
  std::vector<std::unique_ptr<Entry>> entries_;
  // Key: view of an entry's text; value: the first entry with that key.
  std::unordered_map<std::string_view, const Entry*, KeyHash, KeyEqual> index_;
  // The same keyed by the exact text, for a list that ignores case; built by
  // the first exact lookup and kept up to date from then on.
  mutable std::unique_ptr<std::unordered_map<std::string_view, const Entry*>> exactIndex_;
};

// A string list whose entries each own an object of type T (possibly none).
template <class T>
class TObjectList : public TStringList {
 public:
  using TStringList::TStringList;

  using TStringList::Add;

  // As TStringList::Add; the list takes ownership of object. When a sorted
  // list already holds text, object is destroyed and nothing is added.
  std::size_t Add(std::string text, std::unique_ptr<T> object) {
    OwnedObject owned(object.release(), &DeleteObject);
    return AddEntry(std::move(text), std::move(owned)).first;
  }

  // The object of the entry at index (nullptr when it has none).
  T* Objects(std::size_t index) const { return static_cast<T*>(ObjectAt(index)); }

  // The object of the first entry equal to text, or nullptr.
  T* Find(std::string_view text) const { return static_cast<T*>(FindObject(text)); }

  // The object of the first entry whose text equals text byte for byte, or
  // nullptr; on a case-sensitive list the same as Find.
  T* FindExact(std::string_view text) const { return static_cast<T*>(FindExactObject(text)); }

 private:
  static void DeleteObject(void* object) { delete static_cast<T*>(object); }
};

}  // namespace morix
