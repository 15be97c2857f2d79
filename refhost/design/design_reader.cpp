/*
 * Turns the checked JSON tree of a design into typed values, and throws DesignError naming the
 * source and the JSON path when a value does not fit. Reader wraps the json::Document. Each of its
 * accessors first checks the node's type and then converts it: numbers go through ScaleDecimal
 * with no floating point (Angle excepted), and escaped strings are decoded into one reused scratch
 * buffer. Fields reads one object. Its constructor pushes the object's members onto the Reader's
 * shared fields_ stack, Get and Require mark members used, Finish reports a member never asked
 * for, and the destructor pops the members again. Fields objects must therefore end in the reverse
 * order of their creation, as nested scopes do.
 */
#include "design/design_reader.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "design/design_loader.h"
#include "runtime/runtime.h"

namespace refhost::design {

// The result counts units of 10^-scale. For example, "1.5" at scale 4 gives 15000, and "0.00005"
// at scale 4 is NotWhole. Callers pass the document's number text, which has JSON number syntax,
// so the general path below does not check the syntax again.
Scaled ScaleDecimal(std::string_view t, int scale, std::int64_t& value) {
  // Most numbers are plain integers of a few digits: no fraction, no
  // exponent, nothing that can overflow.
  if (scale >= 0) {
    // k skips a leading minus. The digits > 0 test below rejects a lone "-" and an empty text
    // before t[0] is read.
    std::size_t k = !t.empty() && t[0] == '-' ? 1 : 0;
    const std::size_t digits = t.size() - k;
    // At most 18 digits, scale included, keeps the value below 10^18, so neither the digit loop
    // nor the scaling loop can overflow int64.
    if (digits > 0 && digits + static_cast<std::size_t>(scale) <= 18) {
      std::int64_t v = 0;
      for (; k < t.size(); ++k) {
        auto d = static_cast<unsigned>(static_cast<unsigned char>(t[k]) - '0');
        // A '.' or an exponent stops the loop short of the end, and the text then falls through to
        // the general path.
        if (d > 9) break;
        v = v * 10 + d;
      }
      if (k == t.size()) {
        for (int s = 0; s < scale; ++s) v *= 10;
        value = t[0] == '-' ? -v : v;
        return Scaled::Ok;
      }
    }
  }

  // General path: the text is split into integer digits, fraction digits and an exponent, and the
  // result is built exactly from those parts.
  std::size_t i = 0;
  const std::size_t n = t.size();
  bool negative = false;
  if (i < n && t[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t intStart = i;
  while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  const std::string_view intPart = t.substr(intStart, i - intStart);
  std::string_view fracPart;
  if (i < n && t[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    fracPart = t.substr(fracStart, i - fracStart);
  }
  // The exponent saturates far beyond anything that can be in range, so a
  // text like 1e99999999999999999999 cannot overflow the arithmetic below.
  constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;
  std::int64_t exponent = 0;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    for (; i < n && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
      if (exponent < kExponentCap) exponent = exponent * 10 + (t[i] - '0');
    if (negativeExponent) exponent = -exponent;
  }

  // The digits of the integer and fraction parts, read as one sequence.
  const std::size_t total = intPart.size() + fracPart.size();
  // Treats the integer and fraction digits as one sequence, so "12.50" reads as the digits
  // 1,2,5,0.
  auto digit = [&](std::size_t k) { return k < intPart.size() ? intPart[k] : fracPart[k - intPart.size()]; };
  std::size_t first = 0;
  while (first < total && digit(first) == '0') ++first;
  // Only zero digits means zero, whatever the sign or exponent, as in "-0.0" or "0e999".
  if (first == total) {
    value = 0;
    return Scaled::Ok;
  }
  // Trailing zeros are dropped and counted into power instead. For "1200.0" at scale 0 the digits
  // are 1,2,0,0,0, last is 1, and power = 0 + 0 - 1 + 3 = 2, giving 12 * 10^2.
  std::size_t last = total - 1;
  while (digit(last) == '0') --last;
  // value = digits[first..last] * 10^power
  const std::int64_t power =
      scale + exponent - static_cast<std::int64_t>(fracPart.size()) + static_cast<std::int64_t>(total - 1 - last);
  // A negative power means a nonzero digit lies below one unit, as in "1.25" at scale 1.
  if (power < 0) return Scaled::NotWhole;
  const std::int64_t significant = static_cast<std::int64_t>(last - first + 1);
  // A value with more than 19 digits before any further check cannot fit in int64. This test also
  // bounds the loop below, so a huge exponent never loops.
  if (significant + power > 19) return Scaled::OutOfRange;
  std::uint64_t magnitude = 0;
  for (std::size_t k = first; k <= last; ++k) magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit(k) - '0');
  for (std::int64_t p = 0; p < power; ++p) {
    if (magnitude > std::numeric_limits<std::uint64_t>::max() / 10) return Scaled::OutOfRange;
    magnitude *= 10;
  }
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // The negative side holds one more value: a magnitude of 2^63 becomes INT64_MIN, which has no
    // positive int64 counterpart to negate.
    if (magnitude > kMaxPositive + 1) return Scaled::OutOfRange;
    value = magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kMaxPositive) return Scaled::OutOfRange;
    value = static_cast<std::int64_t>(magnitude);
  }
  return Scaled::Ok;
}

// Copies bytes straight into wide characters while they are ASCII. At the first byte of 0x80 or
// more, the partial copy is thrown away and the whole text goes through Widen. out is sized to the
// byte count first, which is its final length only for all-ASCII text.
void AssignWide(kivo::HostText& out, std::string_view utf8) {
  out.resize(utf8.size());
  wchar_t* w = out.data();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      out = Widen(utf8);
      return;
    }
    w[i] = static_cast<wchar_t>(c);
  }
}

// Produces messages of the form "<source>: <JSON path>: <message>", as the DesignError examples
// show.
void Reader::Fail(Value node, const std::string& message) const {
  throw DesignError(source_ + ": " + doc_.PathOf(node) + ": " + message);
}

void Reader::Expected(Value node, std::string_view what) const {
  Fail(node, "expected " + std::string(what) + ", found " + doc_.Describe(node));
}

// The view may point into scratch_. A later Utf8 or EnumOf call on an escaped string overwrites
// it, so callers copy the result at once, as Copy and Text do.
std::string_view Reader::Utf8(Value node) const {
  if (doc_.TypeOf(node) != Type::String) Expected(node, "a text (string)");
  return doc_.String(node, scratch_);
}

// Needs no scratch buffer, so the view always lies in the design text.
std::string_view Reader::RawUtf8(Value node) const {
  if (doc_.TypeOf(node) != Type::String) Expected(node, "a text (string)");
  return doc_.RawString(node);
}

bool Reader::Bool(Value node) const {
  Type t = doc_.TypeOf(node);
  if (t != Type::True && t != Type::False) Expected(node, "true or false");
  return t == Type::True;
}

// "3", "3.0" and "3e0" all give 3, while "1.5" fails as not whole. A value beyond int64 and a
// value outside min..max get the same out-of-range message, which shows the range.
int Reader::Int(Value node, int min, int max) const {
  auto range = [&] { return std::to_string(min) + ".." + std::to_string(max); };
  if (doc_.TypeOf(node) != Type::Number) Expected(node, "a whole number (" + range() + ")");
  std::int64_t v = 0;
  Scaled s = ScaleDecimal(doc_.NumberText(node), 0, v);
  if (s == Scaled::NotWhole) Fail(node, "expected a whole number (" + range() + "), found " + doc_.Describe(node));
  if (s == Scaled::OutOfRange || v < min || v > max)
    Fail(node, "value " + doc_.Describe(node) + " is out of range " + range());
  return static_cast<int>(v);
}

std::int64_t Reader::Int64(Value node) const {
  if (doc_.TypeOf(node) != Type::Number) Expected(node, "a whole number");
  std::int64_t v = 0;
  Scaled s = ScaleDecimal(doc_.NumberText(node), 0, v);
  if (s == Scaled::NotWhole) Expected(node, "a whole number");
  if (s == Scaled::OutOfRange) Fail(node, "value " + doc_.Describe(node) + " is out of the 64-bit range");
  return v;
}

// from_chars must consume the whole number text. A value beyond the double range makes it report
// an error, and that gives the out-of-range message.
double Reader::Angle(Value node) const {
  if (doc_.TypeOf(node) != Type::Number) Expected(node, "an angle in degrees (number)");
  std::string_view text = doc_.NumberText(node);
  double v = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    Fail(node, "angle " + doc_.Describe(node) + " is out of range (not a finite double)");
  return v;
}

// Scale 4 turns mils into host units exactly. For example, 2.5 mils gives 25000, and 0.00001 mils
// is rejected as not whole rather than rounded.
kivo::Coord Reader::Length(Value node) const {
  if (doc_.TypeOf(node) != Type::Number) Expected(node, "a length in mils (number)");
  std::int64_t v = 0;
  Scaled s = ScaleDecimal(doc_.NumberText(node), 4, v);  // 10000 host units per mil
  if (s == Scaled::NotWhole)
    Fail(node, "length " + doc_.Describe(node) + " mils is not a whole number of host units (10000 per mil)");
  if (s == Scaled::OutOfRange || v < std::numeric_limits<kivo::Coord>::min() ||
      v > std::numeric_limits<kivo::Coord>::max())
    Fail(node, "length " + doc_.Describe(node) +
                   " mils is out of range (host units are 32-bit: -214748.3648 .. 214748.3647 mils)");
  return static_cast<kivo::Coord>(v);
}

kivo::Coord Reader::NonNegativeLength(Value node) const {
  kivo::Coord v = Length(node);
  if (v < 0) Fail(node, "length " + doc_.Describe(node) + " mils must not be negative");
  return v;
}

// Needs exactly two elements. The element iterator is read as giving an empty Value past the last
// element, so [1] and [1, 2, 3] both fall through to Expected, which does not return.
kivo::TLocation Reader::Location(Value node) const {
  Value x, y;
  if (doc_.TypeOf(node) == Type::Array) {
    auto e = doc_.Elements(node).begin();
    x = *e;
    if (x) y = *++e;
    if (y && !*++e) return {Length(x), Length(y)};
  }
  Expected(node, "a location [x, y] in mils");
}

// Array checks the type first, so ChildCount is asked only of an array. The space is reserved once
// before the locations are pushed.
void Reader::Vertices(Value node, Arena& arena, ArenaList<kivo::TLocation>& out) const {
  auto elements = Array(node, "a list of vertices [[x, y], ...] in mils");
  out.Reserve(arena, doc_.ChildCount(node));
  for (Value c : elements) out.PushBack(arena, Location(c));
}

json::Document::Range<json::Document::ElementIterator> Reader::Array(Value node, std::string_view what) const {
  if (doc_.TypeOf(node) != Type::Array) Expected(node, what);
  return doc_.Elements(node);
}

// A number skips the word list entirely, and any int is taken. A string must match a word of the
// same length with ASCII letters folded, so "DOTTED" gives 2 from the line styles. The error lists
// the words in table order.
int Reader::EnumOf(Value node, const EnumWord* words, std::size_t count, std::string_view what) const {
  auto choices = [&] {
    std::string list;
    for (std::size_t k = 0; k < count; ++k) {
      if (k) list += ", ";
      list += words[k].word;
    }
    return list;
  };
  Type t = doc_.TypeOf(node);
  if (t == Type::Number) return Int(node, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (t != Type::String) Expected(node, std::string(what) + " (one of " + choices() + ", or a whole number)");
  std::string_view text = doc_.String(node, scratch_);
  // ASCII letters fold; nothing else does (the words are ASCII).
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  for (std::size_t k = 0; k < count; ++k) {
    std::string_view word = words[k].word;
    if (word.size() != text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i) same = fold(word[i]) == fold(text[i]);
    if (same) return words[k].value;
  }
  Fail(node, "unknown " + std::string(what) + " " + doc_.Describe(node) + " (expected one of " + choices() +
                 ", or a whole number)");
}

// ---- fields -------------------------------------------------------------------------

namespace {
// Member names are short: a loop beats a call to memchr.
bool HasBackslash(std::string_view name) {
  // Every JSON escape starts with a backslash, so a name without one is already its own decoded
  // text.
  for (char c : name)
    if (c == '\\') return true;
  return false;
}
}  // namespace

// Each member is noted with its decoded name, its first eight bytes, and its signature bit. A
// signature held by one member records that member's index in bySignature_, and one held by
// several is marked in shared_.
Fields::Fields(const Reader& reader, Value object, std::string_view what)
    : reader_(reader), object_(object), first_(reader.fields_.size()) {
  if (reader.TypeOf(object) != Type::Object) reader.Expected(object, what);
  const std::string_view text = reader.Doc().Text();
  for (const json::MemberEntry& m : reader.Doc().MembersOf(object)) {
    const std::string_view raw = m.Key(text);
    const bool escaped = HasBackslash(raw);
    const std::string_view name = NameOf(raw, escaped);
    std::uint64_t head;
    // The 8-byte load runs only when eight bytes from the name's start still lie inside the text.
    // On little-endian machines byte i lands at bits 8i, the same layout Head builds.
    if (!escaped && name.data() + 8 <= text.data() + text.size() &&
        std::endian::native == std::endian::little) {
      // Eight bytes at once from the text (all of them lie in it), then
      // cut to the name's length.
      std::memcpy(&head, name.data(), 8);
      // Masks off the bytes past the name. For a 2-byte name the mask keeps the low 16 bits, so
      // quote and following bytes never reach the comparison.
      if (name.size() < 8) head &= (std::uint64_t{1} << (8 * name.size())) - 1;
    } else {
      head = Head(name);
    }
    reader_.fields_.push_back({name, head, m.ValueOf(), false});
    const unsigned signature = Signature(name);
    const std::uint64_t bit = std::uint64_t{1} << signature;
    // A second member with the same signature marks it shared. bySignature_ keeps pointing at the
    // first member, but Find no longer uses it for that signature.
    if (signatures_ & bit) {
      shared_ |= bit;
    } else {
      signatures_ |= bit;
      bySignature_[signature] = static_cast<std::uint8_t>(count_);
    }
    // Past 255 members the index no longer fits: every lookup scans.
    if (++count_ > 0xFF) shared_ = ~std::uint64_t{0};
  }
}

// Pops this object's members. Entries pushed by a still-live inner Fields would be cut too, so
// nested Fields must end first.
Fields::~Fields() { reader_.fields_.resize(first_); }

// forward_list keeps each decoded string at a fixed address, so names already noted stay valid as
// more of them are decoded.
std::string_view Fields::NameOf(std::string_view raw, bool escaped) {
  if (!escaped) return raw;
  json::Document::Decode(raw, decoded_.emplace_front());
  return decoded_.front();
}

// Two members with the same name always share a signature, so a signature held by one member can
// never hide a duplicate. That is why this branch skips the duplicate check.
Value Fields::Find(const Name& name) {
  if (!((shared_ >> name.signature_) & 1u)) {
    // The only member with this signature: it is the one, or none is.
    FieldEntry& e = At(bySignature_[name.signature_]);
    if (!Same(e, name)) return {};
    e.used = true;
    return e.value;
  }
  FieldEntry* found = nullptr;
  // Scans every member, either because the signature is shared or because the object has more than
  // 255 members. The second match of a name fails on its own value.
  for (std::size_t k = 0; k < count_; ++k) {
    FieldEntry& e = At(k);
    if (!Same(e, name)) continue;
    if (found) reader_.Fail(e.value, "duplicate field \"" + std::string(name.View()) + "\"");
    found = &e;
    e.used = true;
  }
  return found ? found->value : Value{};
}

Value Fields::Require(const Name& name) {
  Value n = Get(name);
  if (!n) reader_.Fail(object_, "missing required field \"" + std::string(name.View()) + "\"");
  return n;
}

// Fail throws, so only the first unknown member is reported. The list of known fields holds the
// distinct names asked for, up to the 40 that Get records.
void Fields::Finish() const {
  for (std::size_t k = 0; k < count_; ++k) {
    const FieldEntry& e = At(k);
    if (e.used || (!e.name.empty() && e.name[0] == '_')) continue;
    std::string known;
    for (std::size_t a = 0; a < askedCount_; ++a) {
      std::string_view name = asked_[a].View();
      bool repeated = false;
      for (std::size_t j = 0; j < a && !repeated; ++j) repeated = name == asked_[j].View();
      if (repeated) continue;
      if (!known.empty()) known += ", ";
      known += name;
    }
    std::string message = "unknown field " + json::Excerpt(e.name, 60);
    if (!known.empty()) message += " (known fields here: " + known + ")";
    reader_.Fail(e.value, message);
  }
}

}  // namespace refhost::design
