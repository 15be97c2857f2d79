#include "design/json_tree.h"

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace refhost::json {

namespace {

// The syntax errors, with the wording design files have always reported.
enum class Syntax {
  DocumentEmpty,
  RootNotSingular,
  ValueInvalid,
  ObjectMissName,
  ObjectMissColon,
  ObjectMissCommaOrCurlyBracket,
  ArrayMissCommaOrSquareBracket,
  UnicodeEscapeInvalidHex,
  UnicodeSurrogateInvalid,
  EscapeInvalid,
  MissQuotationMark,
  InvalidEncoding,
  NumberTooBig,
  NumberMissFraction,
  NumberMissExponent,
};

const char* Message(Syntax s) {
  switch (s) {
    case Syntax::DocumentEmpty:
      return "the document is empty";
    case Syntax::RootNotSingular:
      return "the document root must not be followed by other values";
    case Syntax::ValueInvalid:
      return "invalid value";
    case Syntax::ObjectMissName:
      return "missing a name for object member";
    case Syntax::ObjectMissColon:
      return "missing a colon after a name of object member";
    case Syntax::ObjectMissCommaOrCurlyBracket:
      return "missing a comma or '}' after an object member";
    case Syntax::ArrayMissCommaOrSquareBracket:
      return "missing a comma or ']' after an array element";
    case Syntax::UnicodeEscapeInvalidHex:
      return "incorrect hex digit after \\u escape in string";
    case Syntax::UnicodeSurrogateInvalid:
      return "the surrogate pair in string is invalid";
    case Syntax::EscapeInvalid:
      return "invalid escape character in string";
    case Syntax::MissQuotationMark:
      return "missing a closing quotation mark in string";
    case Syntax::InvalidEncoding:
      return "invalid encoding in string";
    case Syntax::NumberTooBig:
      return "number too big to be stored in double";
    case Syntax::NumberMissFraction:
      return "miss fraction part in number";
    case Syntax::NumberMissExponent:
      return "miss exponent in number";
  }
  return "unknown error";
}

constexpr bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }

struct Spaces {
  bool is[256] = {};
  constexpr Spaces() {
    for (unsigned char c : {' ', '\n', '\r', '\t'}) is[c] = true;
  }
};
constexpr Spaces kSpace;

// 0 for a plain character of a string; 1 for one that needs a closer look
// (quote, backslash, control character, start of a multi-byte sequence).
struct StringStops {
  bool stop[256] = {};
  constexpr StringStops() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    for (int c = 0x80; c < 0x100; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StringStops kStringStops;

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendUtf8(std::string& out, unsigned cp) {
  if (cp <= 0x7F) {
    out += static_cast<char>(cp);
  } else if (cp <= 0x7FF) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0xFFFF) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// The length of the UTF-8 sequence of two or more bytes at text[i], or 0
// when it is not one: well-formed, shortest form, no surrogates, nothing
// above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
  const unsigned b0 = byte(0);
  std::size_t tail = 0;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    tail = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    tail = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    tail = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t k = 2; k <= tail; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  return tail + 1;
}

// The syntax check: one pass over the text, recording where each object and
// array ends.  It reports the first error at the same place, with the same
// words, as the loader always has: a state machine over the tokens, with an
// explicit stack so that no nesting depth can exhaust the call stack.  The
// position lives in a local variable of Run (a register, not memory); the
// rarer paths are functions that take it and give back where they stopped,
// or null after setting the error.
class Checker {
 public:
  Checker(std::string_view text, std::vector<Document::ContainerEnd>& containers, std::vector<MemberEntry>& members,
          const Document::Passed& passed)
      : begin_(text.data()),
        end_(text.data() + text.size()),
        passed_(passed),
        noticeAt_(passed ? kNoticeStretch : kNever),
        containers_(containers),
        members_(members) {}

  bool Run();
  std::size_t objects = 0;
  Syntax error = Syntax::DocumentEmpty;
  std::size_t errorOffset = 0;
  // Values the syntax allows and a design does not (see Document): the
  // first number beyond a double's range, and the first \u escape of a NUL
  // or of a low surrogate without a high one.
  std::size_t hugeNumber = kNowhere;
  std::size_t unfitEscape = kNowhere;
  static constexpr std::size_t kNowhere = ~std::size_t{0};

 private:
  // The byte at p, or 0 at the end of the text (a NUL inside the text is an
  // error of its own, reported before any other).
  unsigned Peek(const char* p) const { return p < end_ ? static_cast<unsigned char>(*p) : 0u; }
  std::nullptr_t Fail(Syntax s, const char* at) {
    error = s;
    errorOffset = static_cast<std::size_t>(at - begin_);
    return nullptr;
  }
  bool Stop(Syntax s, const char* at) {
    Fail(s, at);
    return false;
  }
  const char* SkipSpace(const char* p) const {
    // Indentation comes in runs of spaces: take eight at a time.  (Word-wise
    // tests for all four whitespace bytes measured slower here.)
    while (end_ - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (w != detail::kOnes * ' ') break;
      p += 8;
    }
    while (p < end_ && kSpace.is[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }
  void Open(bool array) {
    auto ordinal = static_cast<std::uint32_t>(containers_.size());
    containers_.push_back({0, 0, 0, 0});
    open_.push_back({ordinal | (array ? kArrayBit : 0), 0});
  }
  // Closes the innermost container; `end` is just past its closing bracket,
  // and it holds `count` elements or members.
  void Close(const char* end, std::uint32_t count) {
    Document::ContainerEnd& e = containers_[open_.back().ordinal & ~kArrayBit];
    if (open_.back().ordinal & kArrayBit) e.firstMember = static_cast<std::uint32_t>(members_.size());
    e.end = static_cast<std::uint32_t>(end - begin_);
    e.next = static_cast<std::uint32_t>(containers_.size());
    e.count = count;
    open_.pop_back();
  }
  // Closes the innermost container, an object: its members, noted as they
  // came among those of the objects around it, move to the document's list
  // in one run.
  void CloseObject(const char* end, std::uint32_t count) {
    containers_[open_.back().ordinal].firstMember = static_cast<std::uint32_t>(members_.size());
    members_.insert(members_.end(), pending_.end() - count, pending_.end());
    pending_.resize(pending_.size() - count);
    Close(end, count);
  }
  const char* Literal(const char* p, const char* rest);
  // A string whose opening quote is at p.  Inline: it runs for every string
  // and member name.
  [[gnu::always_inline]] inline const char* String(const char* p);
  // The character at p needs a closer look: an escape, a control character,
  // a multi-byte sequence or the end of the text.
  const char* Special(const char* p);
  const char* Utf8Sequence(const char* p);
  const char* Hex4(const char* p, const char* escape, unsigned& cp);
  // A number in steps: its integer part, fraction and exponent, each reading
  // on from where the last stopped and noting what the next one needs.
  struct NumberScan {
    bool minus = false;
    unsigned i = 0;         // the digits while they fit in 32 bits,
    std::uint64_t i64 = 0;  // then while they fit in 64 bits (use64),
    double d = 0.0;         // then as a double (useDouble)
    bool use64 = false;
    bool useDouble = false;
    int significant = 0;  // significant digits read
    std::int64_t fractionExponent = 0;
    std::int64_t exponent = 0;
  };
  const char* Number(const char* p);
  const char* IntegerPart(const char* p, const char* start, NumberScan& n);
  const char* IntegerDigits32(const char* p, NumberScan& n);
  const char* IntegerDigits64(const char* p, NumberScan& n);
  const char* IntegerDigitsDouble(const char* p, const char* start, NumberScan& n);
  const char* Fraction(const char* p, NumberScan& n);
  const char* Exponent(const char* p, const char* start, NumberScan& n);
  void NoteIfBeyondDouble(const char* start, const char* end);

  // Tells `passed_` of the text up to p.
  void Notice(const char* p) {
    const auto at = static_cast<std::size_t>(p - begin_);
    passed_(noticed_, at);
    noticed_ = at;
    noticeAt_ = at + kNoticeStretch;
  }

  static constexpr std::uint32_t kArrayBit = 0x80000000u;
  static constexpr std::size_t kNoticeStretch = 1 << 20;
  static constexpr std::size_t kNever = ~std::size_t{0};

  const char* const begin_;
  const char* const end_;
  const Document::Passed& passed_;
  std::size_t noticed_ = 0;  // offsets into the text
  std::size_t noticeAt_;     // kNever when nobody is told
  std::vector<Document::ContainerEnd>& containers_;
  std::vector<MemberEntry>& members_;
  std::vector<MemberEntry> pending_;  // members of the objects still open, innermost last
  struct OpenContainer {
    std::uint32_t ordinal;  // kArrayBit for an array
    std::uint32_t commas;
  };
  std::vector<OpenContainer> open_;
};

bool Checker::Run() {
  const char* p = SkipSpace(begin_);
  if (p == end_) return Stop(Syntax::DocumentEmpty, p);
  bool root = true;  // the value expected is the root

value:  // a value is expected at p
  switch (Peek(p)) {
    case '{':
      Open(false);
      ++objects;
      p = SkipSpace(p + 1);
      if (Peek(p) == '}') {
        CloseObject(++p, 0);
        goto after_value;
      }
      if (Peek(p) != '"') return Stop(Syntax::ObjectMissName, p);
      goto member;
    case '[':
      Open(true);
      p = SkipSpace(p + 1);
      if (Peek(p) == ']') {
        Close(++p, 0);
        goto after_value;
      }
      root = false;  // an element: a closing bracket now is an invalid value
      goto value;
    case '"':
      p = String(p);
      break;
    case 't':
      p = Literal(p, "rue");
      break;
    case 'f':
      p = Literal(p, "alse");
      break;
    case 'n':
      p = Literal(p, "ull");
      break;
    case ']':
    case '}':
    case ',':
    case ':':
    case 0:
      return Stop(root ? Syntax::DocumentEmpty : Syntax::ValueInvalid, p);
    default:
      p = Number(p);
  }
  if (!p) return false;

after_value:  // a value ended at p
  if (static_cast<std::size_t>(p - begin_) >= noticeAt_) Notice(p);
  p = SkipSpace(p);
  if (open_.empty()) return p == end_ || Stop(Syntax::RootNotSingular, p);
  if (open_.back().ordinal & kArrayBit) {
    if (Peek(p) == ',') {
      ++open_.back().commas;
      p = SkipSpace(p + 1);
      goto value;
    }
    if (Peek(p) == ']') {
      Close(++p, open_.back().commas + 1);
      goto after_value;
    }
    return Stop(Syntax::ArrayMissCommaOrSquareBracket, p);
  }
  if (Peek(p) == ',') {
    ++open_.back().commas;
    p = SkipSpace(p + 1);
    if (Peek(p) != '"') return Stop(Syntax::ObjectMissName, p);
    goto member;
  }
  if (Peek(p) == '}') {
    CloseObject(++p, open_.back().commas + 1);
    goto after_value;
  }
  return Stop(Syntax::ObjectMissCommaOrCurlyBracket, p);

member :  // a member's name starts at p
{
  // Noted with where its value starts, so that a reader finds an
  // object's members without reading the text again.
  MemberEntry& m = pending_.emplace_back();
  m.key = static_cast<std::uint32_t>(p + 1 - begin_);
  p = String(p);
  if (!p) return false;
  p = SkipSpace(p);
  if (Peek(p) != ':') return Stop(Syntax::ObjectMissColon, p);
  p = SkipSpace(p + 1);
  m.value = static_cast<std::uint32_t>(p - begin_);
  m.container = static_cast<std::uint32_t>(containers_.size());
}
  root = false;
  goto value;
}

const char* Checker::Literal(const char* p, const char* rest) {
  ++p;
  for (; *rest; ++rest, ++p)
    if (Peek(p) != static_cast<unsigned char>(*rest)) return Fail(Syntax::ValueInvalid, p);
  return p;
}

inline const char* Checker::String(const char* p) {
  ++p;  // the opening quote
  for (;;) {
    if constexpr (std::endian::native == std::endian::little) {
      while (end_ - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // Quotes, backslashes, control characters and bytes from 0x80 up; the
        // lowest one flagged is exact.
        std::uint64_t stops = detail::ZeroBytes(w ^ (detail::kOnes * '"')) |
                              detail::ZeroBytes(w ^ (detail::kOnes * '\\')) |
                              ((w - detail::kOnes * 0x20) & ~w & detail::kHighs) | (w & detail::kHighs);
        if (stops) {
          p += std::countr_zero(stops) / 8;
          goto stop;
        }
        p += 8;
      }
    }
    while (p < end_ && !kStringStops.stop[static_cast<unsigned char>(*p)]) ++p;
  stop:
    if (p < end_ && *p == '"') return p + 1;
    p = Special(p);
    if (!p) return nullptr;
  }
}

const char* Checker::Special(const char* p) {
  const unsigned c = Peek(p);
  if (c == '\\') {
    const char* escape = p++;
    switch (Peek(p)) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return p + 1;
      case 'u': {
        unsigned cp = 0;
        p = Hex4(p + 1, escape, cp);
        if (!p) return nullptr;
        if ((cp == 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) && unfitEscape == kNowhere)
          unfitEscape = static_cast<std::size_t>(escape - begin_);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (Peek(p) != '\\' || Peek(p + 1) != 'u') return Fail(Syntax::UnicodeSurrogateInvalid, escape);
          unsigned low = 0;
          p = Hex4(p + 2, escape, low);
          if (!p) return nullptr;
          if (low < 0xDC00 || low > 0xDFFF) return Fail(Syntax::UnicodeSurrogateInvalid, escape);
        }
        return p;
      }
      default:
        return Fail(Syntax::EscapeInvalid, escape);
    }
  }
  if (c < 0x20) return Fail(c == 0 ? Syntax::MissQuotationMark : Syntax::EscapeInvalid, p);
  return Utf8Sequence(p);
}

const char* Checker::Hex4(const char* p, const char* escape, unsigned& cp) {
  cp = 0;
  for (int i = 0; i < 4; ++i, ++p) {
    int h = HexValue(static_cast<unsigned char>(Peek(p)));
    if (h < 0) return Fail(Syntax::UnicodeEscapeInvalidHex, escape);
    cp = (cp << 4) | static_cast<unsigned>(h);
  }
  return p;
}

// A multi-byte UTF-8 sequence starting at p.
const char* Checker::Utf8Sequence(const char* p) {
  const std::size_t length = SequenceLength(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)),
                                            static_cast<std::size_t>(p - begin_));
  if (length == 0) return Fail(Syntax::InvalidEncoding, p);
  return p + length;
}

// A number, with the checks design files have always had: JSON syntax, and a
// value within the range of a double as the significand and exponent are
// read (a number that cannot be a double is a syntax error).  A few numbers
// pass those checks and still lie beyond a double (10e308): they are noted
// for the loader to report.
const char* Checker::Number(const char* p) {
  const char* const start = p;
  NumberScan n;
  n.minus = Peek(p) == '-';
  if (n.minus) ++p;
  const char* const digits = p;
  if (!(p = IntegerPart(p, start, n))) return nullptr;
  const std::int64_t integerDigits = p - digits;
  if (!(p = Fraction(p, n))) return nullptr;
  if (!(p = Exponent(p, start, n))) return nullptr;
  // Only a number near 1e308 can lie past the largest double and still have
  // passed the checks above.
  if (integerDigits + n.exponent >= 300 && hugeNumber == kNowhere) NoteIfBeyondDouble(start, p);
  return p;
}

// The digits before the point: no leading zero, at least one digit.
const char* Checker::IntegerPart(const char* p, const char* start, NumberScan& n) {
  const unsigned c = Peek(p);
  if (c == '0') return p + 1;
  if (c < '1' || c > '9') return Fail(Syntax::ValueInvalid, p);
  n.i = c - '0';
  p = IntegerDigits32(p + 1, n);
  if (n.use64) p = IntegerDigits64(p, n);
  if (n.useDouble) p = IntegerDigitsDouble(p, start, n);
  return p;
}

const char* Checker::IntegerDigits32(const char* p, NumberScan& n) {
  const unsigned limit = n.minus ? 214748364u : 429496729u;
  const unsigned last = n.minus ? '8' : '5';
  for (unsigned c; IsDigit(c = Peek(p)); ++p, ++n.significant) {
    if (n.i >= limit && (n.i != limit || c > last)) {
      n.i64 = n.i;
      n.use64 = true;
      break;
    }
    n.i = n.i * 10 + (c - '0');
  }
  return p;
}

const char* Checker::IntegerDigits64(const char* p, NumberScan& n) {
  const std::uint64_t limit = n.minus ? 0x0CCCCCCCCCCCCCCCull : 0x1999999999999999ull;
  const unsigned last = n.minus ? '8' : '5';
  for (unsigned c; IsDigit(c = Peek(p)); ++p, ++n.significant) {
    if (n.i64 >= limit && (n.i64 != limit || c > last)) {
      n.d = static_cast<double>(n.i64);
      n.useDouble = true;
      break;
    }
    n.i64 = n.i64 * 10 + (c - '0');
  }
  return p;
}

const char* Checker::IntegerDigitsDouble(const char* p, const char* start, NumberScan& n) {
  for (unsigned c; IsDigit(c = Peek(p)); ++p) {
    if (n.d >= 1.7976931348623157e307) return Fail(Syntax::NumberTooBig, start);
    n.d = n.d * 10 + (c - '0');
  }
  return p;
}

// The point and the digits after it, if there is a point.
const char* Checker::Fraction(const char* p, NumberScan& n) {
  if (Peek(p) != '.') return p;
  ++p;
  if (!IsDigit(Peek(p))) return Fail(Syntax::NumberMissFraction, p);
  unsigned c;
  if (!n.useDouble) {
    if (!n.use64) n.i64 = n.i;
    for (; IsDigit(c = Peek(p)); ++p) {
      if (n.i64 > 0x1FFFFFFFFFFFFFull) break;  // 2^53 - 1
      n.i64 = n.i64 * 10 + (c - '0');
      --n.fractionExponent;
      if (n.i64 != 0) ++n.significant;
    }
    n.d = static_cast<double>(n.i64);
    n.useDouble = true;
  }
  for (; IsDigit(c = Peek(p)); ++p) {
    if (n.significant < 17) {
      n.d = n.d * 10.0 + (c - '0');
      --n.fractionExponent;
      if (n.d > 0.0) ++n.significant;
    }
  }
  return p;
}

// The exponent, if there is one; a positive one that takes the number past
// 1e308 is too big.
const char* Checker::Exponent(const char* p, const char* start, NumberScan& n) {
  if (Peek(p) != 'e' && Peek(p) != 'E') return p;
  ++p;
  bool negative = false;
  if (Peek(p) == '+') {
    ++p;
  } else if (Peek(p) == '-') {
    negative = true;
    ++p;
  }
  if (!IsDigit(Peek(p))) return Fail(Syntax::NumberMissExponent, p);
  std::int64_t exponent = *p++ - '0';
  unsigned c;
  if (negative) {
    while (IsDigit(c = Peek(p))) {
      exponent = exponent * 10 + (c - '0');
      ++p;
      if (exponent >= 214748364)
        while (IsDigit(Peek(p))) ++p;
    }
    return p;
  }
  const std::int64_t maxExponent = 308 - n.fractionExponent;
  while (IsDigit(c = Peek(p))) {
    exponent = exponent * 10 + (c - '0');
    ++p;
    if (exponent > maxExponent) return Fail(Syntax::NumberTooBig, start);
  }
  n.exponent = exponent;
  return p;
}

void Checker::NoteIfBeyondDouble(const char* start, const char* end) {
  double value = 0.0;
  auto [stop, ec] = std::from_chars(start, end, value);
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && std::isinf(value)))
    hugeNumber = static_cast<std::size_t>(start - begin_);
}

// ---- reading a checked text ---------------------------------------------------------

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

bool Document::Parse(std::string_view text, std::string& error, const Passed& passed) {
  text_ = {};
  root_ = Value{};
  containers_.clear();
  members_.clear();
  objects_ = 0;
  hugeNumber_ = unfitEscape_ = Value{};
  // Offsets are 32-bit.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    error = "1:1: the text is too large (4 GB or more)";
    return false;
  }
  // Design files hold an object or array every 50 bytes or more; reserved
  // pages cost nothing until touched, and this avoids copying the index as
  // it grows.
  containers_.reserve(text.size() / 48 + 16);
  members_.reserve(text.size() / 20 + 16);
  Checker checker(text, containers_, members_, passed);
  if (!checker.Run()) {
    containers_.clear();
    members_.clear();
    std::size_t offset = checker.errorOffset;
    std::string what = std::string("syntax error: ") + Message(checker.error);
    // A NUL anywhere in the text is reported first, wherever it lies: the
    // text ends there for many tools.  A text that checks out has none.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
      offset = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
      what = "syntax error: NUL character in the text";
    }
    std::size_t line = 0, column = 0;
    LineColumn(text, offset, line, column);
    error = std::to_string(line) + ":" + std::to_string(column) + ": " + what;
    return false;
  }
  text_ = text;
  objects_ = checker.objects;
  hugeNumber_ =
      checker.hugeNumber == Checker::kNowhere ? Value{} : Value{static_cast<std::uint32_t>(checker.hugeNumber), 0};
  unfitEscape_ =
      checker.unfitEscape == Checker::kNowhere ? Value{} : Value{static_cast<std::uint32_t>(checker.unfitEscape), 0};
  std::uint32_t at = 0;
  while (at < text_.size() && detail::IsSpace(static_cast<unsigned char>(text_[at]))) ++at;
  root_ = Value{at, 0};
  return true;
}

std::string_view Document::String(Value v, std::string& scratch) const {
  bool escaped = false;
  std::string_view raw = RawString(v, &escaped);
  if (!escaped) return raw;
  Decode(raw, scratch);
  return scratch;
}

void Document::Decode(std::string_view raw, std::string& out) {
  out.clear();
  out.reserve(raw.size());
  auto hex4 = [&](std::size_t at) {
    unsigned cp = 0;
    for (std::size_t k = 0; k < 4; ++k) cp = (cp << 4) | static_cast<unsigned>(HexValue(raw[at + k]));
    return cp;
  };
  for (std::size_t i = 0; i < raw.size();) {
    char c = raw[i];
    if (c != '\\') {
      std::size_t run = raw.find('\\', i);
      if (run == std::string_view::npos) run = raw.size();
      out.append(raw.data() + i, run - i);
      i = run;
      continue;
    }
    char e = raw[i + 1];
    i += 2;
    switch (e) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        unsigned cp = hex4(i);
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {  // checked: a low surrogate escape follows
          unsigned low = hex4(i + 2);
          i += 6;
          cp = (((cp - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:  // '"', '\\', '/'
        out += e;
    }
  }
}

namespace {
bool IsPlainKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return !std::isdigit(static_cast<unsigned char>(key[0]));
}

void AppendQuoted(std::string& out, std::string_view text, std::size_t limit) {
  static const char* const hex = "0123456789abcdef";
  auto escaped = [&](const char* prefix, unsigned value) {
    out += prefix;
    out += hex[(value >> 4) & 0xF];
    out += hex[value & 0xF];
  };
  out += '"';
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    if (characters == limit) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      escaped("\\u00", c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (std::size_t n = SequenceLength(text, i); n == 0) {
      escaped("\\x", c);  // not UTF-8: shown as its byte
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      escaped("\\u00", static_cast<unsigned char>(text[i + 1]));  // a C1 control character
      i += 2;
    } else {
      out.append(text.data() + i, n);
      i += n;
    }
  }
  out += '"';
}
}  // namespace

std::string Excerpt(std::string_view text, std::size_t limit) {
  std::string out;
  AppendQuoted(out, text, limit);
  return out;
}

namespace {
// Gives back the whole pages of [first, last) (anonymous memory of the
// process); they read as zeros if touched again.
void GiveBackPages(const void* first, const void* last) {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(first) + page - 1) / page * page;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(last) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}
}  // namespace

void Document::Forget(Value first, Value next) {
  // The containers that start in the stretch are those with ordinals from
  // first's to next's; they all closed in it, so their members (noted as
  // each object closed) are one run of members_, found from the notes.
  const std::uint32_t from = first.container, to = std::min<std::uint32_t>(next.container, containers_.size());
  if (from >= to) return;
  std::uint32_t membersFrom = std::numeric_limits<std::uint32_t>::max(), membersTo = 0;
  for (std::uint32_t k = from; k < to; ++k) {
    const ContainerEnd& e = containers_[k];
    // An array's count is of elements, which are not in members_; its
    // firstMember is a point in members_, which min and max take as it is.
    const bool object = text_[e.end - 1] == '}';
    membersFrom = std::min(membersFrom, e.firstMember);
    membersTo = std::max(membersTo, e.firstMember + (object ? e.count : 0));
  }
  forgotten_ = true;
  GiveBackPages(containers_.data() + from, containers_.data() + to);
  if (membersFrom < membersTo) GiveBackPages(members_.data() + membersFrom, members_.data() + membersTo);
}

std::string Document::PathOf(Value target) const {
  if (forgotten_) {
    // The notes of some values are gone: check the text again for a full set.
    Document whole;
    std::string error;
    whole.Parse(text_, error);
    return whole.PathOf(target);
  }
  // A longer key is quoted, cut short.
  constexpr std::size_t kKeyExcerpt = 60;
  std::string path = "$";
  std::string key;
  Value at = root_;
  while (at.offset != target.offset) {
    bool inside = false;
    auto contains = [&](Value child) { return child.offset <= target.offset && target.offset < After(child).offset; };
    if (TypeOf(at) == Type::Object) {
      for (const Member& m : Members(at)) {
        if (!contains(m.value)) continue;
        if (m.keyEscaped) {
          Decode(m.rawKey, key);
        } else {
          key.assign(m.rawKey);
        }
        if (IsPlainKey(key) && key.size() <= kKeyExcerpt) {
          path += '.';
          path += key;
        } else {
          path += '[';
          AppendQuoted(path, key, kKeyExcerpt);
          path += ']';
        }
        at = m.value;
        inside = true;
        break;
      }
    } else if (TypeOf(at) == Type::Array) {
      std::size_t index = 0;
      for (Value e : Elements(at)) {
        if (contains(e)) {
          path += '[';
          path += std::to_string(index);
          path += ']';
          at = e;
          inside = true;
          break;
        }
        ++index;
      }
    }
    if (!inside) break;  // not a value of this text
  }
  return path;
}

std::string Document::Describe(Value v) const {
  switch (TypeOf(v)) {
    case Type::Null:
      return "null";
    case Type::False:
      return "false";
    case Type::True:
      return "true";
    case Type::Number: {
      std::string_view t = NumberText(v);
      return t.size() > 40 ? std::string(t.substr(0, 40)) + "..." : std::string(t);
    }
    case Type::String: {
      std::string scratch;
      std::string out;
      AppendQuoted(out, String(v, scratch), 40);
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
