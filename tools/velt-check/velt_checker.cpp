/*
 * Checks a file's bytes in two passes: TReader turns them into tokens, tracking the line number
 * and stopping at the first bad line end or unclosed string. CheckText then walks the tokens as
 * nested records, each opened by a parenthesis and led by a bare keyword. Definition keywords
 * followed by a string add that name to a set kept per keyword, and reference keywords store their
 * name and line. Once the parentheses balance, each stored reference is looked up in the set of
 * its target keyword from kReferences. Structural faults return at once, so no reference is
 * checked after one.
 */
#include "velt_checker.h"

#include <map>
#include <set>
#include <utility>

namespace veltcheck {

namespace {

// One token of the text: a parenthesis, a quoted string (its body, escapes
// removed) or a bare word.
struct TToken {
  enum Kind { Open, Close, String, Word } kind;
  std::string text;
  int line;
};

class TReader {
 public:
  explicit TReader(std::string_view text) : text_(text) {}

  // Fills `tokens`; false with a problem at the first structural fault.
  bool Tokenize(std::vector<TToken>& tokens, TReport& report) {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\r') {
        // A lone CR, or a CR as the last byte, is a fault; CR LF moves past both bytes and counts
        // one line.
        if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n') return Fail(report, "a carriage return without a line feed");
        pos_ += 2;
        ++line_;
      } else if (c == '\n') {
        // CR LF is consumed as a pair above, so any LF reached here has no CR before it.
        return Fail(report, "a line that ends in a bare line feed (CR LF expected)");
      } else if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '(') {
        tokens.push_back({TToken::Open, "(", line_});
        ++pos_;
      } else if (c == ')') {
        tokens.push_back({TToken::Close, ")", line_});
        ++pos_;
      } else if (c == '"') {
        std::string body;
        if (!ReadString(body, report)) return false;
        // Strings cannot span lines, so line_ is still the line the string started on.
        tokens.push_back({TToken::String, std::move(body), line_});
      } else {
        // Every delimiter is handled by an earlier branch, so this word is at least one byte long
        // and the loop always advances.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
        tokens.push_back({TToken::Word, std::string(text_.substr(start, pos_ - start)), line_});
      }
    }
    return true;
  }

 private:
  static bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')' || c == '"'; }

  bool ReadString(std::string& body, TReport& report) {
    const int startLine = line_;
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\r' || c == '\n') {
        line_ = startLine;
        return Fail(report, "a string that is not closed on its line");
      }
      if (c == '\\' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '\\')) {
        body += text_[pos_ + 1];
        pos_ += 2;
        continue;
      }
      body += c;
      ++pos_;
    }
    return Fail(report, "a string that is not closed before the end of the file");
  }

  // Records the fault at the current line_ and returns false, so callers can write return
  // Fail(...).
  bool Fail(TReport& report, const std::string& message) {
    report.problems.push_back({line_, message});
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// The records that define a name (their first string) and the references
// that must name one of them.
const std::map<std::string, std::string> kDefinitions = {
    {"textStyleDef", "text style"}, {"symbolDef", "symbol"}, {"compInst", "component instance"},
    {"fieldSet", "field set"},
};
const std::map<std::string, std::string> kReferences = {
    {"textStyleRef", "textStyleDef"}, {"symbolRef", "symbolDef"}, {"symbolName", "symbolDef"},
    {"node", "compInst"},             {"fieldSetRef", "fieldSet"},
};

}  // namespace

TReport CheckText(std::string_view text) {
  TReport report;
  const std::string_view magic = "MORIX_ASCII \"";
  if (text.substr(0, magic.size()) != magic) report.problems.push_back({1, "the file does not start with MORIX_ASCII \""});

  std::vector<TToken> tokens;
  if (!TReader(text).Tokenize(tokens, report)) return report;

  std::map<std::string, std::set<std::string>> defined;
  struct TReference {
    std::string keyword, name;
    int line;
  };
  std::vector<TReference> references;
  std::vector<int> open;  // lines of the records still open
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TToken& token = tokens[i];
    if (token.kind == TToken::Open) {
      open.push_back(token.line);
      if (i + 1 >= tokens.size() || tokens[i + 1].kind != TToken::Word) {
        report.problems.push_back({token.line, "a record without a keyword"});
        return report;
      }
      ++report.records;
      const std::string& keyword = tokens[i + 1].text;
      // The name must be the token right after the keyword: (symbolRef "R1") names R1, while
      // (symbolRef R1) has no name.
      const bool named = i + 2 < tokens.size() && tokens[i + 2].kind == TToken::String;
      // A definition with no string still counts as a record but defines nothing; a repeated name
      // is stored once.
      if (kDefinitions.contains(keyword) && named) defined[keyword].insert(tokens[i + 2].text);
      if (auto ref = kReferences.find(keyword); ref != kReferences.end()) {
        if (!named) {
          report.problems.push_back({token.line, "a " + keyword + " without a quoted name"});
        } else {
          references.push_back({keyword, tokens[i + 2].text, token.line});
          ++report.references;
        }
      }
    } else if (token.kind == TToken::Close) {
      if (open.empty()) {
        report.problems.push_back({token.line, "a ')' that closes no record"});
        return report;
      }
      open.pop_back();
    }
  }
  if (!open.empty()) {
    // Reports the line of the innermost record left open.
    report.problems.push_back({open.back(), "a record that is never closed"});
    return report;
  }
  for (const TReference& ref : references) {
    // at() finds every entry, since only keywords found in kReferences are stored; if a target was
    // never defined, defined[] adds an empty set for it.
    const std::string& target = kReferences.at(ref.keyword);
    if (!defined[target].contains(ref.name))
      report.problems.push_back(
          {ref.line, ref.keyword + " \"" + ref.name + "\" names no " + kDefinitions.at(target) + " of the file"});
  }
  return report;
}

// Gives one "file:line: message" line per problem, or an empty string when there are none.
std::string FormatReport(const TReport& report, const std::string& fileName) {
  std::string out;
  for (const TProblem& p : report.problems)
    out += fileName + ":" + std::to_string(p.line) + ": " + p.message + "\n";
  return out;
}

}  // namespace veltcheck
