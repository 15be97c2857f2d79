/*
 * Turns the text of a KiCad file into a TNode tree and offers checked reads over it. ParseSexpr
 * runs a Parser that reads the single top-level list without recursion, stamping every node with
 * its file, line and byte column. TNode's accessors then fetch atoms by index and throw a
 * KicadError naming the offending node's place on any mismatch. MmTextToNm turns decimal
 * millimetres into whole nanometres with integer arithmetic only; Nm and SizeNm add the host's
 * range and lower-bound checks on top.
 */
#include "kicad/sexpr.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "design/json_tree.h"

namespace refhost::kicad {

// A TWhere with no file pointer prints "?" in place of the name.
std::string TWhere::Text() const {
  return (file ? *file : std::string("?")) + ":" + std::to_string(line) + ":" + std::to_string(column);
}

KicadError::KicadError(const TWhere& where, const std::string& what) : DesignError(where.Text() + ": " + what) {}

std::string_view TNode::Head() const {
  // A list that starts with a nested list or a quoted string has no head, so a search for a head
  // never matches it.
  if (!isList || items.empty() || items[0].isList || items[0].quoted) return {};
  return items[0].text;
}

// Only direct children are searched, and the first match wins; later duplicates are ignored.
const TNode* TNode::Find(std::string_view head) const {
  for (const TNode& n : items)
    if (n.Head() == head) return &n;
  return nullptr;
}

std::vector<const TNode*> TNode::All(std::string_view head) const {
  std::vector<const TNode*> out;
  for (const TNode& n : items)
    if (n.Head() == head) out.push_back(&n);
  return out;
}

// Starts at index 1 so the list's own head word does not count; a quoted "hide" is text, not a
// flag.
bool TNode::HasWord(std::string_view word) const {
  for (std::size_t i = 1; i < items.size(); ++i)
    if (!items[i].isList && !items[i].quoted && items[i].text == word) return true;
  return false;
}

namespace {
std::string Describe(const TNode& n) {
  if (n.isList) return n.Head().empty() ? std::string("a list") : "(" + std::string(n.Head()) + " ...)";
  return json::Excerpt(n.text, 80);
}
}  // namespace

// Running past the end reports the list's own place, while a list in an atom's slot reports that
// item's place; quoted atoms pass here.
const TNode& TNode::Item(std::size_t i, const char* expected) const {
  if (i >= items.size())
    throw KicadError(where, "expected " + std::string(expected) + " in (" + std::string(Head()) +
                                " ...), found the end of the list");
  if (items[i].isList)
    throw KicadError(items[i].where, "expected " + std::string(expected) + ", found " + Describe(items[i]));
  return items[i];
}

const std::string& TNode::Atom(std::size_t i, const char* expected) const { return Item(i, expected).text; }

// For example "1.5" gives 1'500'000; a quoted "1.5" is refused.
std::int64_t TNode::Nm(std::size_t i) const {
  const TNode& n = Item(i, "a length in millimetres");
  std::int64_t nm = 0;
  if (n.quoted || !MmTextToNm(n.text, nm))
    throw KicadError(n.where, "expected a length in millimetres, found " + Describe(n));
  // The host's coordinates are 32-bit counts of 1/10000 mil: about ±5454 mm.
  if (nm > kLargestNm || nm < -kLargestNm)
    throw KicadError(n.where, "expected a length within ±5454 mm (the host's range), found " + Describe(n));
  return nm;
}

std::int64_t TNode::SizeNm(std::size_t i, std::int64_t least) const {
  const std::int64_t nm = Nm(i);
  // The message says "above" when `least` is positive and "of at least" otherwise, and always
  // names 0 mm.
  if (nm < least)
    throw KicadError(items[i].where, std::string("expected a length ") + (least > 0 ? "above" : "of at least") +
                                         " 0 mm, found " + Describe(items[i]));
  return nm;
}

double TNode::Number(std::size_t i) const {
  const TNode& n = Item(i, "a number");
  double v = 0;
  auto [p, ec] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), v);
  // from_chars accepts "inf" and "nan", so isfinite is what keeps them out; it also refuses a
  // leading '+'.
  if (n.quoted || ec != std::errc() || p != n.text.data() + n.text.size() || !std::isfinite(v))
    throw KicadError(n.where, "expected a number, found " + Describe(n));
  return v;
}

long TNode::Integer(std::size_t i) const {
  const TNode& n = Item(i, "a whole number");
  long v = 0;
  auto [p, ec] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), v);
  // An out-of-range value sets ec, so overflow is reported as not a whole number.
  if (ec != std::errc() || p != n.text.data() + n.text.size())
    throw KicadError(n.where, "expected a whole number, found " + Describe(n));
  return v;
}

const TNode& TNode::Need(std::string_view head) const {
  const TNode* n = Find(head);
  if (!n) throw KicadError(where, "expected (" + std::string(head) + " ...) in (" + std::string(Head()) + " ...)");
  return *n;
}

bool MmTextToNm(std::string_view t, std::int64_t& nm) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::int64_t whole = 0;
  std::size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    // Refusing a further digit once `whole` passes 1e9 keeps `whole * 1'000'000` well inside
    // int64.
    if (whole > 1'000'000'000) return false;
    whole = whole * 10 + (t[i++] - '0');
    ++digits;
  }
  std::int64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      if (fracDigits < 6) {
        frac = frac * 10 + (t[i] - '0');
        ++fracDigits;
      } else if (fracDigits == 6) {
        // Digits past the seventh are read but ignored. "-2.0000005" gives frac 0 with roundUp
        // set, so nm is 2'000'001 and then -2'000'001.
        roundUp = t[i] >= '5';  // the seventh decimal decides; half away from zero
        ++fracDigits;
      }
      ++i;
      ++digits;
    }
  }
  // `digits` counts both sides of the point, so ".5" and "5." pass while "", "-" and "." fail, as
  // does any trailing character such as "mm".
  if (digits == 0 || i != t.size()) return false;
  // Pads the fraction to six digits: "1.25" has frac 25 with two digits, which becomes 250'000.
  for (int k = std::min(fracDigits, 6); k < 6; ++k) frac *= 10;
  nm = whole * 1'000'000 + frac + (roundUp ? 1 : 0);
  if (negative) nm = -nm;
  return true;
}

namespace {

constexpr std::size_t kMaxDepth = 1000;

class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : t_(text), file_(file) {}

  // The file must be exactly one list; anything but whitespace after its closing ')' is an error.
  TNode Run() {
    SkipSpace();
    if (p_ >= t_.size()) throw KicadError(Here(), "expected '(' starting a KiCad file, found the end of the file");
    if (t_[p_] != '(')
      throw KicadError(Here(), "expected '(' starting a KiCad file, found '" + std::string(1, t_[p_]) + "'");
    TNode root = List();
    SkipSpace();
    if (p_ < t_.size()) throw KicadError(Here(), "expected the end of the file after the closing ')'");
    return root;
  }

 private:
  // Columns count bytes from the start of the line, so a multi-byte character advances the column
  // by its byte length.
  TWhere Here() const { return TWhere{&file_, line_, static_cast<std::uint32_t>(p_ - lineStart_ + 1)}; }

  // Only '\n' starts a new line; '\r' is skipped like a space, so CRLF files give the same line
  // numbers.
  void SkipSpace() {
    while (p_ < t_.size()) {
      char c = t_[p_];
      if (c == '\n') {
        ++line_;
        lineStart_ = ++p_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++p_;
      } else {
        break;
      }
    }
  }

  // Iterative, so that reading does not depend on the depth.
  TNode List() {
    // The stack holds the open lists, innermost last; each ')' moves the finished list into its
    // parent, and emptying the stack ends the read.
    std::vector<TNode> stack;
    TNode first;
    first.isList = true;
    first.where = Here();
    ++p_;
    stack.push_back(std::move(first));
    for (;;) {
      SkipSpace();
      if (p_ >= t_.size())
        throw KicadError(Here(), "expected ')' closing the list opened at " + std::to_string(stack.back().where.line) +
                                     ":" + std::to_string(stack.back().where.column) + ", found the end of the file");
      char c = t_[p_];
      if (c == '(') {
        // The tree is freed and read recursively; KiCad's own files nest a
        // few dozen lists deep.
        if (stack.size() >= kMaxDepth)
          throw KicadError(Here(), "lists nested more than " + std::to_string(kMaxDepth) + " deep");
        TNode n;
        n.isList = true;
        n.where = Here();
        ++p_;
        stack.push_back(std::move(n));
      } else if (c == ')') {
        ++p_;
        TNode done = std::move(stack.back());
        stack.pop_back();
        if (stack.empty()) return done;
        stack.back().items.push_back(std::move(done));
      } else if (c == '"') {
        stack.back().items.push_back(Quoted());
      } else {
        // A bare atom ends at a bracket, whitespace or a quote, so `a"b"` reads as a bare `a`
        // followed by the string "b".
        TNode n;
        n.where = Here();
        std::size_t b = p_;
        while (p_ < t_.size() && t_[p_] != '(' && t_[p_] != ')' && t_[p_] != ' ' && t_[p_] != '\t' && t_[p_] != '\n' &&
               t_[p_] != '\r' && t_[p_] != '"')
          ++p_;
        n.text.assign(t_.substr(b, p_ - b));
        stack.back().items.push_back(std::move(n));
      }
    }
  }

  TNode Quoted() {
    TNode n;
    n.quoted = true;
    n.where = Here();
    ++p_;
    for (;;) {
      // A raw newline inside a string is an error; the error is placed at the opening quote and
      // its text names where reading stopped.
      if (p_ >= t_.size() || t_[p_] == '\n') {
        TWhere w = Here();
        throw KicadError(n.where, "expected '\"' closing the string, found " +
                                      std::string(p_ >= t_.size() ? "the end of the file" : "the end of the line") +
                                      " at " + std::to_string(w.line) + ":" + std::to_string(w.column));
      }
      char c = t_[p_++];
      if (c == '"') return n;
      // Texts reach the host as they are: whole UTF-8 characters, no NUL.
      if (c == '\0') {
        // Stepping back makes the reported column point at the NUL itself.
        --p_;
        throw KicadError(Here(), "expected text, found a NUL character");
      }
      if (static_cast<unsigned char>(c) >= 0x80) {
        const std::size_t length = json::SequenceLength(t_, p_ - 1);
        // A zero length marks an invalid sequence; a valid one is copied whole and skipped past.
        if (length == 0) {
          --p_;
          throw KicadError(Here(), "expected UTF-8 text, found the byte " + json::Excerpt(t_.substr(p_, 1), 1));
        }
        n.text.append(t_.substr(p_ - 1, length));
        p_ += length - 1;
        continue;
      }
      // A backslash as the very last byte falls to the plain branch and is kept, and the next pass
      // then reports the unclosed string.
      if (c == '\\' && p_ < t_.size()) {
        // An escaped character outside ASCII (or a NUL) stands for itself
        // and is checked as one.
        if (t_[p_] == '\0' || static_cast<unsigned char>(t_[p_]) >= 0x80) continue;
        char e = t_[p_++];
        switch (e) {
          case 'n':
            n.text += '\n';
            break;
          case 't':
            n.text += '\t';
            break;
          case 'r':
            n.text += '\r';
            break;
          // Any other escaped character, including '"' and '\\', stands for itself.
          default:
            n.text += e;
            break;
        }
      } else {
        n.text += c;
      }
    }
  }

  std::string_view t_;
  // Every TWhere the parser makes points at this string, so the caller's file name must outlive
  // the tree.
  const std::string& file_;
  std::size_t p_ = 0;
  std::size_t lineStart_ = 0;
  std::uint32_t line_ = 1;
};

}  // namespace

TNode ParseSexpr(std::string_view text, const std::string& file) { return Parser(text, file).Run(); }

}  // namespace refhost::kicad
