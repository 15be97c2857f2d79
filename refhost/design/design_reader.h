// Reading typed values out of a design file's checked JSON text, with errors
// that name the JSON path of the offending value.
#pragma once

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

  const json::Document& doc_;
  std::string source_;
  mutable std::string scratch_;  // escaped strings, decoded
};

// The members of one JSON object, looked up by name.  Members the reader never
// asked for are unknown fields, reported by Finish (names starting with "_"
// are notes and are passed over).
class Fields {
 public:
  // A field name as the loader writes it (a literal), with what a lookup
  // needs worked out when the program is compiled.
  class Name {
   public:
    consteval Name(const char* text)
        : text_(text), size_(Length(text)), signature_(Signature(text, size_)), head_(Head(text, size_)) {}
    std::string_view View() const { return {text_, size_}; }

   private:
    friend class Fields;
    static constexpr std::size_t Length(const char* text) {
      std::size_t n = 0;
      while (text[n]) ++n;
      return n;
    }
    const char* text_;
    std::size_t size_;
    unsigned signature_;
    std::uint64_t head_;
  };

  Fields(const Reader& reader, Value object, std::string_view what);
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  // The member `name`, or no value.  A name given twice is an error.  Inline:
  // most names asked for are not there, which the signatures tell at once.
  Value Get(const Name& name) {
    if (askedCount_ < kAsked) asked_[askedCount_++] = {name.text_, name.size_};
    if (!((signatures_ >> name.signature_) & 1u)) return {};
    return Find(name);
  }
  // The member `name`; an error when it is missing.
  Value Require(const Name& name);
  void Finish() const;
  Value Object() const { return object_; }

 private:
  // Plain data, so that the inline entries cost nothing until used.
  struct Entry {
    std::uint64_t head;
    const char* key;
    std::uint32_t length;
    std::uint32_t offset;
    std::uint32_t container;
    bool used;
    Value value() const { return Value{offset, container}; }
  };
  struct Asked {
    const char* data;
    std::size_t size;
  };
  static constexpr std::size_t kInline = 24;
  static constexpr std::size_t kAsked = 40;  // names listed in an unknown-field message
  // One of 64 bits for a name: a lookup of a name the object does not have
  // (most of them) ends without comparing any text.
  static constexpr unsigned Signature(const char* name, std::size_t size) {
    if (size == 0) return 0;
    return static_cast<unsigned>(size * 7 + static_cast<unsigned char>(name[0]) * 3 +
                                 static_cast<unsigned char>(name[size - 1])) &
           63u;
  }

  Value Find(const Name& name);
  // The first eight bytes of a name, zero-padded: most names are compared
  // whole by comparing this and the length.
  static constexpr std::uint64_t Head(const char* name, std::size_t size) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8 && i < size; ++i)
      head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return head;
  }

  const Reader& reader_;
  Value object_;
  std::uint64_t signatures_ = 0;
  std::uint64_t shared_ = 0;  // signatures of more than one member: a name there may be given twice
  // The member of each signature that is not shared (set along with the
  // signature's bit, read only when that bit is set).
  std::uint8_t bySignature_[64];
  Entry* entries_ = inline_;
  std::size_t count_ = 0;
  Entry inline_[kInline];
  std::vector<Entry> spill_;              // objects with more members
  std::forward_list<std::string> names_;  // member names written with escapes, decoded
  Asked asked_[kAsked];
  std::size_t askedCount_ = 0;
};

}  // namespace refhost::design
