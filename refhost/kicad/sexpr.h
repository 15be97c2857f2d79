// The S-expressions of KiCad's files: a tokenizer and a tree whose every node
// knows the file, line and column it starts at, so each error can say where.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_loader.h"

namespace refhost::kicad {

// A place in a source file (line and column from 1; columns count bytes).
struct TWhere {
  const std::string* file = nullptr;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::string Text() const;  // "file:line:column"
};

// A KiCad file that cannot be read; a DesignError, so callers treat it as
// any design that cannot be loaded.
class KicadError : public DesignError {
 public:
  KicadError(const TWhere& where, const std::string& what);
  explicit KicadError(const std::string& message) : DesignError(message) {}
};

// A list `(head ...)` or an atom (a bare word or a quoted string).
struct TNode {
  bool isList = false;
  bool quoted = false;
  std::string text;  // an atom's text, escapes resolved
  std::vector<TNode> items;
  TWhere where;

  // The head word of a list ("" for an atom or an empty list).
  std::string_view Head() const;
  // The first sub-list with this head, or nullptr.
  const TNode* Find(std::string_view head) const;
  // All sub-lists with this head.
  std::vector<const TNode*> All(std::string_view head) const;
  // Whether an atom `word` stands among the items (flags like `hide`).
  bool HasWord(std::string_view word) const;

  // Checked accessors: item `i` must exist and be an atom.
  const TNode& Item(std::size_t i, const char* expected) const;
  const std::string& Atom(std::size_t i, const char* expected) const;
  // A decimal number of millimetres, exactly, in nanometres.
  std::int64_t Nm(std::size_t i) const;
  // The same for a size, a radius or a length: at least `least` nanometres.
  std::int64_t SizeNm(std::size_t i, std::int64_t least = 0) const;
  double Number(std::size_t i) const;
  long Integer(std::size_t i) const;
  // `(head ...)` that must be present.
  const TNode& Need(std::string_view head) const;
};

// The largest length the host can hold, in nanometres (2^31 - 1 host units).
constexpr std::int64_t kLargestNm = 5'454'608'000;

// Parses one file's text: exactly one top-level list.  `file` must outlive the tree.
TNode ParseSexpr(std::string_view text, const std::string& file);

// Millimetres in decimal text to nanometres (exact up to 6 decimals, rounded
// half away from zero beyond); false when the text is not a number.
bool MmTextToNm(std::string_view text, std::int64_t& nm);

}  // namespace refhost::kicad
