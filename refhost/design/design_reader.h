// Reading typed values out of a design file's checked JSON text, with errors
// that name the JSON path of the offending value.
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "design/json_tree.h"
#include "kivo/core.h"
#include "model/arena.h"

namespace refhost::design {

using json::Type;
using json::Value;

// A word a design file may use for an enumerated value.
struct EnumWord {
  std::string_view word;
  int value;
};

// The outcome of turning a decimal number text into an integer count of
// 10^-scale units.
enum class Scaled { Ok, NotWhole, OutOfRange };
// Exact decimal conversion: `text` (JSON number syntax) times 10^scale, which
// must be a whole number within the 64-bit range.
Scaled ScaleDecimal(std::string_view text, int scale, std::int64_t& value);

// UTF-8 to a host text, as Widen does, without going character by character
// through the general decoder when the text is plain ASCII.
void AssignWide(kivo::HostText& out, std::string_view utf8);

// One member of an object being read, as Fields notes it.
struct FieldEntry {
  std::string_view name;  // decoded
  std::uint64_t head;     // its first eight bytes, zero-padded (see Fields::Head)
  Value value;
  bool used = false;
};

class Reader {
 public:
  Reader(const json::Document& doc, std::string source) : doc_(doc), source_(std::move(source)) {}

  const json::Document& Doc() const { return doc_; }
  [[noreturn]] void Fail(Value node, const std::string& message) const;
  // "expected <what>, found <the value>"
  [[noreturn]] void Expected(Value node, std::string_view what) const;

  Type TypeOf(Value node) const { return doc_.TypeOf(node); }
  bool IsNull(Value node) const { return doc_.TypeOf(node) == Type::Null; }
  // The text of a string: a view of the design text, or (for a string
  // written with escapes) of a buffer that the next call reuses.
  std::string_view Utf8(Value node) const;
  // A string as written, escapes and all: equal raw texts are equal strings.
  std::string_view RawUtf8(Value node) const;
  // Whether a view lies in the design text (and so lives as long as it).
  bool InText(std::string_view s) const {
    std::string_view text = doc_.Text();
    return s.data() >= text.data() && s.data() + s.size() <= text.data() + text.size();
  }
  kivo::HostText Text(Value node) const {
    kivo::HostText out;
    AssignWide(out, Utf8(node));
    return out;
  }
  // Text(node) into `out` in place (no temporary to move from).
  void Text(Value node, kivo::HostText& out) const { AssignWide(out, Utf8(node)); }
  // A string copied into `arena`, as the model keeps its texts.
  refhost::Text Copy(Value node, Arena& arena) const { return arena.Copy(Utf8(node)); }
  bool Bool(Value node) const;
  // A whole number in min..max.
  int Int(Value node, int min, int max) const;
  std::int64_t Int64(Value node) const;
  // Degrees, any finite number.
  double Angle(Value node) const;
  // Mils, converted exactly to host units.
  kivo::Coord Length(Value node) const;
  kivo::Coord NonNegativeLength(Value node) const;
  kivo::TLocation Location(Value node) const;
  void Vertices(Value node, Arena& arena, ArenaList<kivo::TLocation>& out) const;
  // One of `words` (letters compared without regard to case) or any whole
  // number.
  template <class Words>
  int Enum(Value node, const Words& words, std::string_view what) const {
    return EnumOf(node, words.data(), words.size(), what);
  }
  // Checks that `node` is an array and returns its elements.
  json::Document::Range<json::Document::ElementIterator> Array(Value node, std::string_view what) const;
  std::size_t Count(Value array) const { return doc_.ChildCount(array); }
  // The elements of `node` if it is an array, else 0 (what it is gets
  // checked when it is read).
  std::size_t CountIfArray(Value node) const { return node && TypeOf(node) == Type::Array ? Count(node) : 0; }

 private:
  int EnumOf(Value node, const EnumWord* words, std::size_t count, std::string_view what) const;

  friend class Fields;
  const json::Document& doc_;
  std::string source_;
  mutable std::string scratch_;  // escaped strings, decoded
  mutable std::vector<FieldEntry> fields_;  // the members of the objects being read, innermost last
};

// The members of one JSON object, looked up by name.  Members the reader never
// asked for are unknown fields, reported by Finish (names starting with "_"
// are notes and are passed over).
//
// The members are noted on the reader's stack of fields (one vector for the
// whole load: objects nest, so the Fields of an inner object come and go
// above those of the outer one) rather than in a container of their own.
class Fields {
 public:
  // A field name as the loader writes it (a literal), with its signature
  // worked out when the program is compiled.
  class Name {
   public:
    consteval Name(const char* text)
        : text_(text), signature_(Signature(std::string_view(text))), head_(Head(std::string_view(text))) {}
    std::string_view View() const { return text_; }

   private:
    friend class Fields;
    std::string_view text_;
    unsigned signature_;
    std::uint64_t head_;
  };

  Fields(const Reader& reader, Value object, std::string_view what);
  ~Fields();
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  // The member `name`, or no value.  A name given twice is an error.  Inline:
  // most names asked for are not there, which the signatures tell at once.
  Value Get(const Name& name) {
    if (askedCount_ < asked_.size()) asked_[askedCount_++] = {name.text_.data(), name.text_.size()};
    if (!((signatures_ >> name.signature_) & 1u)) return {};
    return Find(name);
  }
  // The member `name`; an error when it is missing.
  Value Require(const Name& name);
  void Finish() const;
  Value Object() const { return object_; }

 private:
  // One of 64 bits for a name: a lookup of a name the object does not have
  // (most of them) ends without comparing any text.
  static constexpr unsigned Signature(std::string_view name) {
    if (name.empty()) return 0;
    return static_cast<unsigned>(name.size() * 7 + static_cast<unsigned char>(name.front()) * 3 +
                                 static_cast<unsigned char>(name.back())) &
           63u;
  }
  // The first eight bytes of a name, zero-padded: most names are compared
  // whole by comparing this and the length.
  static constexpr std::uint64_t Head(std::string_view name) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8 && i < name.size(); ++i)
      head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return head;
  }
  static bool Same(const FieldEntry& e, const Name& name) {
    return e.head == name.head_ && e.name.size() == name.text_.size() &&
           (e.name.size() <= 8 || e.name.substr(8) == name.text_.substr(8));
  }
  Value Find(const Name& name);
  FieldEntry& At(std::size_t k) const { return reader_.fields_[first_ + k]; }
  // The text of the member's name, where it lies or (written with escapes)
  // decoded.
  std::string_view NameOf(std::string_view raw, bool escaped);

  const Reader& reader_;
  Value object_;
  std::size_t first_;  // this object's first entry on the reader's stack
  std::size_t count_ = 0;
  std::uint64_t signatures_ = 0;
  std::uint64_t shared_ = 0;  // signatures of more than one member: a name there may be given twice
  // The member of each signature that is not shared (set along with the
  // signature's bit, read only when that bit is set).
  std::array<std::uint8_t, 64> bySignature_;
  std::forward_list<std::string> decoded_;  // member names written with escapes
  // Names asked for, listed in an unknown-field message.  Plain pointers and
  // sizes, not views: an array of views would be cleared for every object.
  struct Asked {
    const char* data;
    std::size_t size;
    std::string_view View() const { return {data, size}; }
  };
  std::array<Asked, 40> asked_;
  std::size_t askedCount_ = 0;
};

}  // namespace refhost::design
