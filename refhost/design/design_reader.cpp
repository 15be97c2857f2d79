#include "design/design_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "design/design_loader.h"
#include "runtime/runtime.h"

namespace refhost::design {

Scaled ScaleDecimal(std::string_view t, int scale, std::int64_t& value) {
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
  auto digit = [&](std::size_t k) { return k < intPart.size() ? intPart[k] : fracPart[k - intPart.size()]; };
  std::size_t first = 0;
  while (first < total && digit(first) == '0') ++first;
  if (first == total) {
    value = 0;
    return Scaled::Ok;
  }
  std::size_t last = total - 1;
  while (digit(last) == '0') --last;
  // value = digits[first..last] * 10^power
  const std::int64_t power =
      scale + exponent - static_cast<std::int64_t>(fracPart.size()) + static_cast<std::int64_t>(total - 1 - last);
  if (power < 0) return Scaled::NotWhole;
  const std::int64_t significant = static_cast<std::int64_t>(last - first + 1);
  if (significant + power > 19) return Scaled::OutOfRange;
  std::uint64_t magnitude = 0;
  for (std::size_t k = first; k <= last; ++k) magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit(k) - '0');
  for (std::int64_t p = 0; p < power; ++p) {
    if (magnitude > std::numeric_limits<std::uint64_t>::max() / 10) return Scaled::OutOfRange;
    magnitude *= 10;
  }
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMaxPositive + 1) return Scaled::OutOfRange;
    value = magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kMaxPositive) return Scaled::OutOfRange;
    value = static_cast<std::int64_t>(magnitude);
  }
  return Scaled::Ok;
}

void Reader::Fail(NodeId node, const std::string& message) const {
  throw DesignError(source_ + ": " + tree_.PathOf(node) + ": " + message);
}

void Reader::Expected(NodeId node, std::string_view what) const {
  Fail(node, "expected " + std::string(what) + ", found " + tree_.Describe(node));
}

std::string_view Reader::Utf8(NodeId node) const {
  if (tree_.TypeOf(node) != Type::String) Expected(node, "a text (string)");
  return tree_.Text(node);
}

kivo::HostText Reader::Text(NodeId node) const { return Widen(Utf8(node)); }

bool Reader::Bool(NodeId node) const {
  Type t = tree_.TypeOf(node);
  if (t != Type::True && t != Type::False) Expected(node, "true or false");
  return t == Type::True;
}

int Reader::Int(NodeId node, int min, int max) const {
  auto range = [&] { return std::to_string(min) + ".." + std::to_string(max); };
  if (tree_.TypeOf(node) != Type::Number) Expected(node, "a whole number (" + range() + ")");
  std::int64_t v = 0;
  Scaled s = ScaleDecimal(tree_.Text(node), 0, v);
  if (s == Scaled::NotWhole) Fail(node, "expected a whole number (" + range() + "), found " + tree_.Describe(node));
  if (s == Scaled::OutOfRange || v < min || v > max)
    Fail(node, "value " + tree_.Describe(node) + " is out of range " + range());
  return static_cast<int>(v);
}

std::int64_t Reader::Int64(NodeId node) const {
  if (tree_.TypeOf(node) != Type::Number) Expected(node, "a whole number");
  std::int64_t v = 0;
  Scaled s = ScaleDecimal(tree_.Text(node), 0, v);
  if (s == Scaled::NotWhole) Expected(node, "a whole number");
  if (s == Scaled::OutOfRange) Fail(node, "value " + tree_.Describe(node) + " is out of the 64-bit range");
  return v;
}

double Reader::Angle(NodeId node) const {
  if (tree_.TypeOf(node) != Type::Number) Expected(node, "an angle in degrees (number)");
  std::string_view text = tree_.Text(node);
  double v = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    Fail(node, "angle " + tree_.Describe(node) + " is out of range (not a finite double)");
  return v;
}

kivo::Coord Reader::Length(NodeId node) const {
  if (tree_.TypeOf(node) != Type::Number) Expected(node, "a length in mils (number)");
  std::int64_t v = 0;
  Scaled s = ScaleDecimal(tree_.Text(node), 4, v);  // 10000 host units per mil
  if (s == Scaled::NotWhole)
    Fail(node, "length " + tree_.Describe(node) + " mils is not a whole number of host units (10000 per mil)");
  if (s == Scaled::OutOfRange || v < std::numeric_limits<kivo::Coord>::min() ||
      v > std::numeric_limits<kivo::Coord>::max())
    Fail(node, "length " + tree_.Describe(node) +
                   " mils is out of range (host units are 32-bit: -214748.3648 .. 214748.3647 mils)");
  return static_cast<kivo::Coord>(v);
}

kivo::Coord Reader::NonNegativeLength(NodeId node) const {
  kivo::Coord v = Length(node);
  if (v < 0) Fail(node, "length " + tree_.Describe(node) + " mils must not be negative");
  return v;
}

kivo::TLocation Reader::Location(NodeId node) const {
  if (tree_.TypeOf(node) != Type::Array || tree_.ChildCount(node) != 2) Expected(node, "a location [x, y] in mils");
  NodeId x = tree_.FirstChild(node);
  NodeId y = tree_.Next(x);
  return {Length(x), Length(y)};
}

std::vector<kivo::TLocation> Reader::Vertices(NodeId node) const {
  Array(node, "a list of vertices [[x, y], ...] in mils");
  std::vector<kivo::TLocation> out;
  out.reserve(tree_.ChildCount(node));
  for (NodeId c = tree_.FirstChild(node); c < tree_.End(node); c = tree_.Next(c)) out.push_back(Location(c));
  return out;
}

NodeId Reader::Array(NodeId node, std::string_view what) const {
  if (tree_.TypeOf(node) != Type::Array) Expected(node, what);
  return node;
}

int Reader::EnumOf(NodeId node, const EnumWord* words, std::size_t count, std::string_view what) const {
  auto choices = [&] {
    std::string list;
    for (std::size_t k = 0; k < count; ++k) list += std::string(k ? ", " : "") + words[k].word;
    return list;
  };
  Type t = tree_.TypeOf(node);
  if (t == Type::Number) return Int(node, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (t != Type::String) Expected(node, std::string(what) + " (one of " + choices() + ", or a whole number)");
  std::string_view text = tree_.Text(node);
  for (std::size_t k = 0; k < count; ++k) {
    std::string_view word = words[k].word;
    if (word.size() != text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(word[i])) == std::tolower(static_cast<unsigned char>(text[i]));
    if (same) return words[k].value;
  }
  Fail(node, "unknown " + std::string(what) + " " + tree_.Describe(node) + " (expected one of " + choices() +
                 ", or a whole number)");
}

// ---- fields -------------------------------------------------------------------------

Fields::Fields(const Reader& reader, NodeId object, std::string_view what) : reader_(reader), object_(object) {
  if (reader.Tree().TypeOf(object) != Type::Object) reader.Expected(object, what);
}

bool Fields::Used(std::size_t ordinal) const {
  if (ordinal < 64) return (used_ >> ordinal) & 1u;
  std::size_t k = ordinal - 64;
  return k < usedBeyond_.size() && usedBeyond_[k];
}

void Fields::MarkUsed(std::size_t ordinal) {
  if (ordinal < 64) {
    used_ |= std::uint64_t{1} << ordinal;
    return;
  }
  std::size_t k = ordinal - 64;
  if (usedBeyond_.size() <= k) usedBeyond_.resize(k + 1);
  usedBeyond_[k] = true;
}

NodeId Fields::Get(std::string_view name) {
  if (askedCount_ < asked_.size()) asked_[askedCount_++] = name;
  const json::Tree& tree = reader_.Tree();
  NodeId found = kNoNode;
  std::size_t ordinal = 0;
  for (NodeId c = tree.FirstChild(object_); c < tree.End(object_); c = tree.Next(c), ++ordinal) {
    if (tree[c].keyLength != name.size()) continue;
    std::string_view key = tree.Key(c);
    if (!name.empty() && (key[0] != name[0] || key != name)) continue;
    if (found != kNoNode) reader_.Fail(c, "duplicate field \"" + std::string(name) + "\"");
    found = c;
    MarkUsed(ordinal);
  }
  return found;
}

NodeId Fields::Require(std::string_view name) {
  NodeId n = Get(name);
  if (n == kNoNode) reader_.Fail(object_, "missing required field \"" + std::string(name) + "\"");
  return n;
}

void Fields::Finish() const {
  const json::Tree& tree = reader_.Tree();
  std::size_t ordinal = 0;
  for (NodeId c = tree.FirstChild(object_); c < tree.End(object_); c = tree.Next(c), ++ordinal) {
    if (Used(ordinal)) continue;
    std::string_view key = tree.Key(c);
    if (!key.empty() && key[0] == '_') continue;
    std::string known;
    for (std::size_t k = 0; k < askedCount_; ++k) {
      bool repeated = false;
      for (std::size_t j = 0; j < k && !repeated; ++j) repeated = asked_[j] == asked_[k];
      if (repeated) continue;
      if (!known.empty()) known += ", ";
      known += asked_[k];
    }
    std::string message = "unknown field \"";
    message += key.substr(0, 60);
    message += key.size() > 60 ? "...\"" : "\"";
    if (!known.empty()) message += " (known fields here: " + known + ")";
    reader_.Fail(c, message);
  }
}

}  // namespace refhost::design
