#include "format/names.h"

#include "format/string_list.h"

namespace morix {

namespace {

unsigned char Code(char c) { return static_cast<unsigned char>(c); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNetNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_'; }

// Adds one to a run of decimal digits, keeping its width unless the count
// carries into a new leading digit ("09" -> "10", "99" -> "100"). An empty
// run stands for 1. Working on the text rather than an integer keeps runs of
// any length exact.
std::string NextNumber(std::string digits) {
  if (digits.empty()) return "2";
  std::size_t i = digits.size();
  while (i > 0) {
    --i;
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

}  // namespace

std::string EscapeQuoted(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '"' || c == '\\') result += '\\';
    result += c;
  }
  return result;
}

namespace {
// Whether a text placed between quotes as it is reads back as itself.
bool ReadsBackVerbatim(std::string_view text) {
  return text.find_first_of("\"\r\n") == std::string_view::npos && text.find("\\\\") == std::string_view::npos &&
         (text.empty() || text.back() != '\\');
}

// Line breaks inside a quoted text as the two characters \r and \n, the
// form text frames use: no line of the file ends inside a string.
std::string WithoutLineBreaks(std::string text) {
  if (text.find_first_of("\r\n") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// Whether the text goes between the quotes as it is.
bool StandsAsItIs(std::string_view text, TQuoting quoting) {
  switch (quoting) {
    case TQuoting::Escaped:
      return text.find_first_of("\"\\\r\n") == std::string_view::npos;
    case TQuoting::Verbatim:
      return ReadsBackVerbatim(text);
    case TQuoting::PreEscaped:
      break;
  }
  return text.find_first_of("\r\n") == std::string_view::npos;
}
}  // namespace

std::string QuotedBody(std::string_view text, TQuoting quoting) {
  if (StandsAsItIs(text, quoting)) return std::string(text);
  if (quoting == TQuoting::PreEscaped) return WithoutLineBreaks(std::string(text));
  return WithoutLineBreaks(EscapeQuoted(std::string(text)));
}

std::string Quoted(std::string_view text, TQuoting quoting) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // Most texts need nothing done: they go between the quotes without a body
  // of their own.
  if (StandsAsItIs(text, quoting))
    out += text;
  else
    out += QuotedBody(text, quoting);
  out += '"';
  return out;
}

std::string ShortenName(const std::string& name, std::size_t maxLen) {
  std::string result = name;
  for (char& c : result) {
    if (c == '\\') c = '_';
  }
  if (name.size() <= maxLen) return result;

  unsigned check = static_cast<unsigned>(name.size() % 256);
  for (char c : name) {
    check = ((check << 1) | (check >> 7)) & 0xFFu;
    check ^= Code(c);
  }
  static const char kHex[] = "0123456789ABCDEF";
  // A limit below 2 leaves no room for any character of the name; the check
  // value is still written in full.
  result.resize(maxLen >= 2 ? maxLen - 2 : 0);
  result += kHex[check >> 4];
  result += kHex[check & 0xFu];
  return result;
}

std::string AttributeName(const std::string& name) { return EscapeQuoted(ShortenName(EscapeQuoted(name), 20)); }

std::string FilterName(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    const unsigned char code = Code(c);
    const bool kept = code == 33 || (code >= 35 && code <= 38) || (code >= 40 && code <= 126);
    if (!kept) c = '_';
  }
  return result;
}

void ReplaceAll(std::string& text, const std::string& oldText, const std::string& newText) {
  if (oldText.empty()) return;
  // A replacement that is not longer than what it replaces never lets the
  // text grow, so the count passes the text's length and the loop ends.  A
  // longer one grows the text by at least one character per replacement and
  // may keep forming new occurrences across its edges ("aab", "ab" ->
  // "bbaa"), so the count could never catch up; such a run also stops once
  // the count exceeds the length the text had on entry.
  const bool grows = newText.size() > oldText.size();
  const std::size_t initialLength = text.size();
  std::size_t count = 0;
  for (;;) {
    const std::size_t pos = text.find(oldText);
    if (pos == std::string::npos) return;
    text.replace(pos, oldText.size(), newText);
    ++count;
    if (count > text.size() || (grows && count > initialLength)) return;
  }
}

std::string BlanksToUnderscores(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}

std::string CleanNetName(const std::string& name) {
  std::size_t first = 0;
  std::size_t last = name.size();
  while (first < last && Code(name[first]) <= 32) ++first;
  while (last > first && Code(name[last - 1]) <= 32) --last;
  std::string result = name.substr(first, last - first);

  if (!result.empty() && result.front() == '+') ReplaceAll(result, "+", "P");
  if (!result.empty() && result.front() == '-') ReplaceAll(result, "-", "M");

  for (char& c : result) {
    if (!IsNetNameChar(c)) c = '_';
  }
  return result.empty() ? std::string("UNDEFINED") : result;
}

std::string ConvertOverbar(const std::string& name, bool singleBackslashOverbar) {
  if (name.empty()) return {};

  std::string result;
  result.reserve(name.size() + 2);
  if (singleBackslashOverbar && name.front() == '\\') {
    result += '~';
    for (char c : name) {
      if (c != '\\') result += c;
    }
    return result;
  }

  bool overbarred = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\') continue;
    const bool next = i + 1 < name.size() && name[i + 1] == '\\';
    if (next != overbarred) result += '~';
    overbarred = next;
    result += c;
  }
  return result;
}

std::string UniqueName(const std::string& name, const TStringList* names) {
  std::string result = name;
  if (names == nullptr) return result;
  while (names->Contains(result)) {
    // The first character always belongs to the head, even a digit.
    std::size_t digitsStart = result.size();
    while (digitsStart > 1 && IsDigit(result[digitsStart - 1])) --digitsStart;
    const std::string head = result.substr(0, digitsStart);
    result = head + NextNumber(result.substr(digitsStart));
  }
  return result;
}

}  // namespace morix
