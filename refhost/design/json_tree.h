// A checked JSON text for design files, read where it lies.
//
// Parse checks the syntax of the whole text once and notes, for every object
// and array, where it ends and how many values it holds (16 bytes), and for
// every member of an object where its name and value start (12 bytes; the
// members of one object in one run, so a reader finds them without walking
// the text again).  Values are then read straight from the text: strings and
// member names are decoded only when they hold escapes, numbers keep their
// decimal text so lengths convert exactly, and a reader steps over a whole
// object or array at once.  Nothing is stored per scalar value, and the text
// is never copied.  The JSON path of a value is worked out only when an
// error names it, by walking down from the root.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace refhost::json {

enum class Type : std::uint8_t { Null, False, True, Number, String, Array, Object };

// A value of a parsed text: the offset of its first character, and the
// ordinal (in text order) of the first object or array that starts there or
// later, which is how a reader finds where a container ends.  A default
// Value is no value.
struct Value {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t offset = kNone;
  std::uint32_t container = 0;
  explicit operator bool() const { return offset != kNone; }
};

// A member of an object.  The name is as written between its quotes; when it
// holds escapes, Document::Decode gives the name itself.
struct Member {
  std::string_view rawKey;
  bool keyEscaped = false;
  Value value;
};

// A member of an object as the check notes it: where its name and its value
// start.  Twelve bytes: the end of the name is found from the value (back
// over the colon and any spaces to the closing quote).
struct MemberEntry {
  std::uint32_t key;  // just past the opening quote of the name
  std::uint32_t value;
  std::uint32_t container;  // the value's container ordinal (see Value)
  // The name as written between its quotes, escapes and all.
  std::string_view Key(std::string_view text) const {
    std::size_t end = value - 1;
    while (text[end] != ':') --end;
    while (text[--end] != '"') {
    }
    return text.substr(key, end - key);
  }
  Value ValueOf() const { return {value, container}; }
};

// The type of a value from its first character.
struct TypeTable {
  Type type[256];
  constexpr TypeTable() : type{} {
    for (Type& t : type) t = Type::Number;
    type[static_cast<unsigned char>('"')] = Type::String;
    type[static_cast<unsigned char>('{')] = Type::Object;
    type[static_cast<unsigned char>('[')] = Type::Array;
    type[static_cast<unsigned char>('t')] = Type::True;
    type[static_cast<unsigned char>('f')] = Type::False;
    type[static_cast<unsigned char>('n')] = Type::Null;
  }
};
inline constexpr TypeTable kTypeOf;

class Document {
 public:
  // Told of each stretch [begin, end) of the text the check has passed, a
  // megabyte or so at a time (a mapped file's pages can then go back).
  using Passed = std::function<void(std::size_t begin, std::size_t end)>;

  // Checks `text`, which must outlive the document.  On a syntax error
  // returns false and sets `error` to "line:column: what" (both from 1, the
  // column counted in characters).
  bool Parse(std::string_view text, std::string& error, const Passed& passed = {});

  std::string_view Text() const { return text_; }
  // The number of objects in the text.
  std::size_t ObjectCount() const { return objects_; }
  Value Root() const { return root_; }
  // What the syntax allows and a design file does not, for the loader to
  // report with the JSON path (no value when there is none): the first
  // number beyond the range of a double (10e308: its digits and exponent
  // pass the syntax check, its value does not fit), and the first \u escape
  // of a NUL (\u0000) or of a low surrogate with no high one before it.
  // Each Value is the place of the number or escape, for PathOf.
  Value HugeNumber() const { return hugeNumber_; }
  Value UnfitEscape() const { return unfitEscape_; }
  Type TypeOf(Value v) const { return kTypeOf.type[static_cast<unsigned char>(text_[v.offset])]; }

  // The text of a number.
  std::string_view NumberText(Value v) const;
  // A string as written between its quotes, escapes and all.  Equal raw texts
  // are equal strings (the converse need not hold).
  std::string_view RawString(Value v, bool* escaped = nullptr) const;
  // A string's text: a view of the source when it holds no escapes, else
  // decoded into `scratch` (and valid until `scratch` changes).
  std::string_view String(Value v, std::string& scratch) const;
  // Resolves the escapes of a raw string or member name.
  static void Decode(std::string_view raw, std::string& out);

  // Elements of an array and members of an object, in text order:
  //   for (Value e : doc.Elements(array)) ...
  //   for (const Member& m : doc.Members(object)) ...   (walks the text;
  //   MembersOf gives the noted list)
  class ElementIterator;
  class MemberIterator;
  template <class Iterator>
  struct Range {
    Iterator first;
    Iterator begin() const { return first; }
    std::default_sentinel_t end() const { return {}; }
  };
  Range<ElementIterator> Elements(Value array) const;
  Range<MemberIterator> Members(Value object) const;
  // The elements of an array or members of an object, counted while checking.
  std::size_t ChildCount(Value container) const { return containers_[container.container].count; }
  // The members of an object as the check noted them, in text order: no
  // walk of the text.
  std::span<const MemberEntry> MembersOf(Value object) const {
    const ContainerEnd& e = containers_[object.container];
    return {members_.data() + e.firstMember, e.count};
  }

  // The offset just past a value.
  std::uint32_t EndOf(Value v) const { return After(v).offset; }
  // The place just past `v`, with the ordinal of the next container there.
  Value After(Value v) const;

  // The reader is done with the values from `first` up to `next`: elements
  // of one list (or members of one object) and the spaces and commas between
  // them, all read.  The notes the check took of the objects and arrays in
  // that stretch go back to the system, whole pages at a time, so that a
  // large design never holds its whole index beside its whole model.
  // Nothing in the stretch may be read again, and `first` must no longer be
  // needed to step to the next element; PathOf still names any value, by
  // checking the text again.
  void Forget(Value first, Value next);
  // "$.documents[2].objects[5].radius"
  std::string PathOf(Value v) const;
  // A short description of a value for messages: "ten" in quotes, the number
  // text, true, an object, ...
  std::string Describe(Value v) const;

 private:
  struct ContainerEnd {
    std::uint32_t end;    // one past the closing bracket
    std::uint32_t next;   // the ordinal of the first container after it
    std::uint32_t count;  // elements or members
    // An object's: its first in members_.  An array's: the size of members_
    // when it closed (what Forget needs to find a stretch's members).
    std::uint32_t firstMember;
  };
  friend class Checker;

  std::uint32_t SkipSpace(std::uint32_t at) const;
  Value FirstElement(Value array) const;
  Value NextElement(Value element) const;
  bool FirstMember(Value object, Member& m) const;
  bool NextMember(Member& m) const;
  // Reads the member whose name starts (at its quote) at `at`.
  void ReadMember(std::uint32_t at, std::uint32_t container, Member& m) const;

  std::string_view text_;
  Value root_;
  std::vector<ContainerEnd> containers_;
  std::vector<MemberEntry> members_;  // the members of each object, in a run
  std::size_t objects_ = 0;
  bool forgotten_ = false;  // some notes were given back (see Forget)
  Value hugeNumber_;
  Value unfitEscape_;
};

class Document::ElementIterator {
 public:
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  ElementIterator() = default;
  ElementIterator(const Document* doc, Value first) : doc_(doc), value_(first) {}
  Value operator*() const { return value_; }
  ElementIterator& operator++() {
    value_ = doc_->NextElement(value_);
    return *this;
  }
  bool operator==(std::default_sentinel_t) const { return !value_; }

 private:
  const Document* doc_ = nullptr;
  Value value_;
};

class Document::MemberIterator {
 public:
  using value_type = Member;
  using difference_type = std::ptrdiff_t;
  MemberIterator() = default;
  MemberIterator(const Document* doc, Value object) : doc_(doc) {
    if (!doc->FirstMember(object, member_)) member_.value = Value{};
  }
  const Member& operator*() const { return member_; }
  const Member* operator->() const { return &member_; }
  MemberIterator& operator++() {
    if (!doc_->NextMember(member_)) member_.value = Value{};
    return *this;
  }
  bool operator==(std::default_sentinel_t) const { return !member_.value; }

 private:
  const Document* doc_ = nullptr;
  Member member_;
};

inline Document::Range<Document::ElementIterator> Document::Elements(Value array) const {
  return {ElementIterator(this, FirstElement(array))};
}
inline Document::Range<Document::MemberIterator> Document::Members(Value object) const {
  return {MemberIterator(this, object)};
}

// ---- the hot part of reading, inline: it runs for every value of a design ----------

namespace detail {
inline bool IsSpace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
// Bytes that end a number or a literal in a checked text.
struct ValueEnds {
  bool end[256];
  constexpr ValueEnds() : end{} {
    for (unsigned char c : {' ', '\n', '\r', '\t', ',', ']', '}', ':'}) end[c] = true;
  }
};
inline constexpr ValueEnds kValueEnds;

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;
// The high bit of each byte of `w` that is zero; the lowest one set is exact.
inline std::uint64_t ZeroBytes(std::uint64_t w) { return (w - kOnes) & ~w & kHighs; }
// The high bit of each byte of `w` above `limit` (below 0x80); exact for
// every byte, since no carry crosses from one byte to the next.
inline std::uint64_t BytesAbove(std::uint64_t w, unsigned char limit) {
  return (((w & ~kHighs) + kOnes * (0x7F - limit)) | w) & kHighs;
}
// The high bit of each byte of `w` that is zero, exact for every byte.
inline std::uint64_t ExactZeroBytes(std::uint64_t w) { return ~(((w & ~kHighs) + ~kHighs) | w) & kHighs; }

// The first '"' or '\\' at or after `p`, which the caller knows is there
// before `end`.  Eight bytes at a time: a byte loop whose next step waits on
// the byte just read is several times slower.
inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      std::uint64_t hits = ZeroBytes(w ^ (kOnes * '"')) | ZeroBytes(w ^ (kOnes * '\\'));
      if (hits) return p + std::countr_zero(hits) / 8;
      p += 8;
    }
  }
  while (*p != '"' && *p != '\\') ++p;
  return p;
}
}  // namespace detail

inline std::uint32_t Document::SkipSpace(std::uint32_t at) const {
  // In a checked text every byte up to 0x20 outside a string is whitespace:
  // one comparison per byte, eight bytes at a time.
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* p = begin + at;
  if (p<end&& static_cast<unsigned char>(*p)> ' ') return at;
  if (p + 1 < end && *p == ' ' && static_cast<unsigned char>(p[1]) > ' ') return at + 1;  // ": " and ", "
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (std::uint64_t other = detail::BytesAbove(w, ' '))
        return static_cast<std::uint32_t>(p - begin) + static_cast<std::uint32_t>(std::countr_zero(other) / 8);
      p += 8;
    }
  }
  while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
  return static_cast<std::uint32_t>(p - begin);
}

inline std::string_view Document::NumberText(Value v) const {
  // A number ends at whitespace, a comma or a closing bracket; the text is
  // checked, so nothing else can follow it.
  const char* const begin = text_.data() + v.offset;
  const char* const end = text_.data() + text_.size();
  const char* p = begin;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      std::uint64_t ends =
          (~detail::BytesAbove(w, ' ') & detail::kHighs) | detail::ExactZeroBytes(w ^ (detail::kOnes * ',')) |
          detail::ExactZeroBytes(w ^ (detail::kOnes * ']')) | detail::ExactZeroBytes(w ^ (detail::kOnes * '}'));
      if (ends) return {begin, static_cast<std::size_t>(p - begin) + std::countr_zero(ends) / 8};
      p += 8;
    }
  }
  while (p < end && !detail::kValueEnds.end[static_cast<unsigned char>(*p)]) ++p;
  return {begin, static_cast<std::size_t>(p - begin)};
}

inline std::string_view Document::RawString(Value v, bool* escaped) const {
  // The text is checked: the closing quote is there, and a backslash always
  // has a character after it.
  const char* start = text_.data() + v.offset + 1;
  const char* const end = text_.data() + text_.size();
  const char* p = start;
  bool any = false;
  for (;;) {
    p = detail::FindQuoteOrBackslash(p, end);
    if (*p == '"') break;
    any = true;
    p += 2;
  }
  if (escaped) *escaped = any;
  return {start, static_cast<std::size_t>(p - start)};
}

inline Value Document::After(Value v) const {
  switch (text_[v.offset]) {
    case '{':
    case '[': {
      const ContainerEnd& e = containers_[v.container];
      return {e.end, e.next};
    }
    case '"': {
      std::string_view raw = RawString(v);
      return {static_cast<std::uint32_t>(raw.data() + raw.size() + 1 - text_.data()), v.container};
    }
    case 't':
    case 'n':
      return {v.offset + 4, v.container};
    case 'f':
      return {v.offset + 5, v.container};
    default:
      return {v.offset + static_cast<std::uint32_t>(NumberText(v).size()), v.container};
  }
}

inline Value Document::FirstElement(Value array) const {
  std::uint32_t at = SkipSpace(array.offset + 1);
  if (text_[at] == ']') return {};
  return {at, array.container + 1};
}

inline Value Document::NextElement(Value element) const {
  Value after = After(element);
  std::uint32_t at = SkipSpace(after.offset);
  if (text_[at] != ',') return {};
  return {SkipSpace(at + 1), after.container};
}

inline void Document::ReadMember(std::uint32_t at, std::uint32_t container, Member& m) const {
  m.rawKey = RawString(Value{at, container}, &m.keyEscaped);
  at = static_cast<std::uint32_t>(m.rawKey.data() + m.rawKey.size() + 1 - text_.data());
  at = SkipSpace(SkipSpace(at) + 1);  // past the colon
  m.value = Value{at, container};
}

inline bool Document::FirstMember(Value object, Member& m) const {
  std::uint32_t at = SkipSpace(object.offset + 1);
  if (text_[at] == '}') return false;
  ReadMember(at, object.container + 1, m);
  return true;
}

inline bool Document::NextMember(Member& m) const {
  Value after = After(m.value);
  std::uint32_t at = SkipSpace(after.offset);
  if (text_[at] != ',') return false;
  ReadMember(SkipSpace(at + 1), after.container, m);
  return true;
}

// The length of the UTF-8 sequence of two or more bytes at text[i], or 0
// when it is not one: well-formed, shortest form, no surrogates, nothing
// above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t i);

// A text for a message: in quotes, at most `limit` characters (then "..."),
// with quotes, backslashes and control characters escaped and bytes that are
// not UTF-8 shown as \xNN, so that nothing unprintable reaches a terminal.
std::string Excerpt(std::string_view text, std::size_t limit);

// Line and column (from 1; the column in characters) of a byte offset.
void LineColumn(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column);

}  // namespace refhost::json
