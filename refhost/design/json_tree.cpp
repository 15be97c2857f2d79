#include "design/json_tree.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "rapidjson/error/en.h"
#include "rapidjson/reader.h"

namespace refhost::json {

// Builds the node array from the reader's events.  The text is parsed in
// place, so strings, keys and number texts are spans of the buffer.
class TreeBuilder {
 public:
  explicit TreeBuilder(Tree& tree) : tree_(tree) {}

  bool Null() { return Leaf(Type::Null, nullptr, 0); }
  bool Bool(bool b) { return Leaf(b ? Type::True : Type::False, nullptr, 0); }
  // Numbers arrive as text (kParseNumbersAsStringsFlag); the typed callbacks
  // are never called.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool) { return Leaf(Type::Number, str, length); }
  bool String(const char* str, rapidjson::SizeType length, bool) { return Leaf(Type::String, str, length); }
  bool StartObject() { return Open(Type::Object); }
  bool Key(const char* str, rapidjson::SizeType length, bool) {
    keyOffset_ = Offset(str);
    keyLength_ = length;
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(Type::Array); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  std::uint32_t Offset(const char* p) const { return static_cast<std::uint32_t>(p - tree_.buffer_.data()); }

  NodeId Add(Type type, const char* text, rapidjson::SizeType length) {
    Node node;
    node.type = type;
    if (!open_.empty()) {
      node.parent = open_.back();
      if (tree_.nodes_[open_.back()].type == Type::Object) {
        node.keyOffset = keyOffset_;
        node.keyLength = keyLength_;
      }
    }
    if (text) {
      node.textOffset = Offset(text);
      node.textLength = length;
    }
    auto id = static_cast<NodeId>(tree_.nodes_.size());
    node.end = id + 1;
    tree_.nodes_.push_back(node);
    return id;
  }
  bool Leaf(Type type, const char* text, rapidjson::SizeType length) {
    Add(type, text, length);
    return true;
  }
  bool Open(Type type) {
    open_.push_back(Add(type, nullptr, 0));
    return true;
  }
  bool Close() {
    tree_.nodes_[open_.back()].end = static_cast<NodeId>(tree_.nodes_.size());
    open_.pop_back();
    return true;
  }

  Tree& tree_;
  std::vector<NodeId> open_;
  std::uint32_t keyOffset_ = 0;
  std::uint32_t keyLength_ = 0;
};

void LineColumn(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
  if (offset > text.size()) offset = text.size();
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {  // count characters, not UTF-8 continuation bytes
      ++column;
    }
  }
}

bool Tree::Parse(std::string_view text, std::string& error) {
  nodes_.clear();
  // Offsets are 32-bit; the parser also stops at a NUL, so one inside the
  // text is an error of its own rather than a silent end.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    error = "1:1: the text is too large (4 GB or more)";
    return false;
  }
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    std::size_t line = 0, column = 0;
    LineColumn(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), line, column);
    error = std::to_string(line) + ":" + std::to_string(column) + ": syntax error: NUL character in the text";
    return false;
  }
  buffer_.assign(text.data(), text.size());
  // Reserved pages cost nothing until touched, and design files hold about
  // one value per 15 bytes: this avoids copying the array as it grows.
  nodes_.reserve(text.size() / 10 + 16);
  TreeBuilder builder(*this);
  rapidjson::InsituStringStream stream(buffer_.data());
  rapidjson::Reader reader;
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag |
                              rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
  rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
  if (result.IsError()) {
    std::size_t line = 0, column = 0;
    LineColumn(text, result.Offset(), line, column);
    std::string what = rapidjson::GetParseError_En(result.Code());
    if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    if (!what.empty() && what.back() == '.') what.pop_back();
    error = std::to_string(line) + ":" + std::to_string(column) + ": syntax error: " + what;
    nodes_.clear();
    return false;
  }
  return true;
}

std::size_t Tree::ChildCount(NodeId id) const {
  std::size_t n = 0;
  for (NodeId c = FirstChild(id); c < End(id); c = Next(c)) ++n;
  return n;
}

namespace {
bool IsPlainKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return !std::isdigit(static_cast<unsigned char>(key[0]));
}

void AppendQuoted(std::string& out, std::string_view text, std::size_t limit) {
  out += '"';
  std::size_t n = 0;
  for (char c : text) {
    if (n++ == limit) {
      out += "...";
      break;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}
}  // namespace

std::string Tree::PathOf(NodeId id) const {
  std::vector<std::string> parts;
  for (NodeId n = id; nodes_[n].parent != kNoNode; n = nodes_[n].parent) {
    NodeId parent = nodes_[n].parent;
    std::string part;
    if (nodes_[parent].type == Type::Object) {
      std::string_view key = Key(n);
      if (IsPlainKey(key)) {
        part = ".";
        part += key;
      } else {
        part = "[";
        AppendQuoted(part, key, 60);
        part += "]";
      }
    } else {
      std::size_t index = 0;
      for (NodeId c = FirstChild(parent); c != n; c = Next(c)) ++index;
      part = "[";
      part += std::to_string(index);
      part += "]";
    }
    parts.push_back(std::move(part));
  }
  std::string path = "$";
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += *it;
  return path;
}

std::string Tree::Describe(NodeId id) const {
  switch (nodes_[id].type) {
    case Type::Null:
      return "null";
    case Type::False:
      return "false";
    case Type::True:
      return "true";
    case Type::Number: {
      std::string_view t = Text(id);
      return t.size() > 40 ? std::string(t.substr(0, 40)) + "..." : std::string(t);
    }
    case Type::String: {
      std::string out;
      AppendQuoted(out, Text(id), 40);
      return out;
    }
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
  }
  return "a value";
}

}  // namespace refhost::json
