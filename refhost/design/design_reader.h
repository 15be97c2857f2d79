// Reading typed values out of a design file's JSON tree, with errors that name
// the JSON path of the offending value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/json_tree.h"
#include "kivo/core.h"

namespace refhost::design {

using json::kNoNode;
using json::NodeId;
using json::Type;

// A word a design file may use for an enumerated value.
struct EnumWord {
  const char* word;
  int value;
};

// The outcome of turning a decimal number text into an integer count of
// 10^-scale units.
enum class Scaled { Ok, NotWhole, OutOfRange };
// Exact decimal conversion: `text` (JSON number syntax) times 10^scale, which
// must be a whole number within the 64-bit range.
Scaled ScaleDecimal(std::string_view text, int scale, std::int64_t& value);

class Reader {
 public:
  Reader(const json::Tree& tree, std::string source) : tree_(tree), source_(std::move(source)) {}

  const json::Tree& Tree() const { return tree_; }
  [[noreturn]] void Fail(NodeId node, const std::string& message) const;
  // "expected <what>, found <the value>"
  [[noreturn]] void Expected(NodeId node, std::string_view what) const;

  bool IsNull(NodeId node) const { return tree_.TypeOf(node) == Type::Null; }
  std::string_view Utf8(NodeId node) const;
  kivo::HostText Text(NodeId node) const;
  bool Bool(NodeId node) const;
  // A whole number in min..max.
  int Int(NodeId node, int min, int max) const;
  std::int64_t Int64(NodeId node) const;
  // Degrees, any finite number.
  double Angle(NodeId node) const;
  // Mils, converted exactly to host units.
  kivo::Coord Length(NodeId node) const;
  kivo::Coord NonNegativeLength(NodeId node) const;
  kivo::TLocation Location(NodeId node) const;
  std::vector<kivo::TLocation> Vertices(NodeId node) const;
  // One of `words` (letters compared without regard to case) or any whole
  // number.
  template <class Words>
  int Enum(NodeId node, const Words& words, std::string_view what) const {
    return EnumOf(node, words.data(), words.size(), what);
  }
  // Checks that `node` is an array and returns it.
  NodeId Array(NodeId node, std::string_view what) const;

 private:
  int EnumOf(NodeId node, const EnumWord* words, std::size_t count, std::string_view what) const;

  const json::Tree& tree_;
  std::string source_;
};

// The members of one JSON object, looked up by name.  Members the reader never
// asked for are unknown fields, reported by Finish (names starting with "_"
// are notes and are passed over).
class Fields {
 public:
  Fields(const Reader& reader, NodeId object, std::string_view what);
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  // The member `name`, or kNoNode.  A name given twice is an error.
  NodeId Get(std::string_view name);
  // The member `name`; an error when it is missing.
  NodeId Require(std::string_view name);
  void Finish() const;
  NodeId Object() const { return object_; }

 private:
  bool Used(std::size_t ordinal) const;
  void MarkUsed(std::size_t ordinal);

  const Reader& reader_;
  NodeId object_;
  std::uint64_t used_ = 0;
  std::vector<bool> usedBeyond_;
  std::array<std::string_view, 40> asked_{};
  std::size_t askedCount_ = 0;
};

}  // namespace refhost::design
