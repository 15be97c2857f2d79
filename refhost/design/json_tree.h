// A read-only JSON tree for design files.  Numbers keep their decimal text so
// lengths convert exactly; every node knows its parent, so an error can name
// the JSON path of any value.  Nodes lie in one array in document order; a
// container's children follow it, and `end` skips its whole subtree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace refhost::json {

enum class Type : std::uint8_t { Null, False, True, Number, String, Array, Object };

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

struct Node {
  std::uint32_t keyOffset = 0;  // member name, for members of an object
  std::uint32_t keyLength = 0;
  std::uint32_t textOffset = 0;  // string value or number text
  std::uint32_t textLength = 0;
  NodeId parent = kNoNode;
  NodeId end = 0;  // one past the last node of the subtree
  Type type = Type::Null;
};

class Tree {
 public:
  // Parses `text`.  On a syntax error returns false and sets `error` to
  // "line:column: what" (both from 1, the column counted in characters).
  bool Parse(std::string_view text, std::string& error);

  NodeId Root() const { return 0; }
  const Node& operator[](NodeId id) const { return nodes_[id]; }
  Type TypeOf(NodeId id) const { return nodes_[id].type; }
  std::string_view Key(NodeId id) const { return {buffer_.data() + nodes_[id].keyOffset, nodes_[id].keyLength}; }
  std::string_view Text(NodeId id) const { return {buffer_.data() + nodes_[id].textOffset, nodes_[id].textLength}; }

  // Children of a container: FirstChild, then Next until End.
  NodeId FirstChild(NodeId id) const { return id + 1; }
  NodeId Next(NodeId child) const { return nodes_[child].end; }
  NodeId End(NodeId id) const { return nodes_[id].end; }
  std::size_t ChildCount(NodeId id) const;

  // "$.documents[2].objects[5].radius"
  std::string PathOf(NodeId id) const;
  // A short description of a value for messages: "ten" in quotes, the number
  // text, true, an object, ...
  std::string Describe(NodeId id) const;

  std::size_t NodeCount() const { return nodes_.size(); }

 private:
  friend class TreeBuilder;
  std::string buffer_;  // the text, decoded in place
  std::vector<Node> nodes_;
};

// Line and column (from 1; the column in characters) of a byte offset.
void LineColumn(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column);

}  // namespace refhost::json
