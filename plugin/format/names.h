// Name and text operations applied to every name and text the writers put
// into a Velt ASCII file. All texts are 8-bit, one byte per character; byte
// values are compared as unsigned codes. None of these functions throws other
// than std::bad_alloc; none asks the host (the host-bound ConvertOverbar is in
// host/sch_server.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morix {

class TStringList;

// Puts a backslash before every '"' and every '\'.
std::string EscapeQuoted(const std::string& text);

// How a text stands between the double quotes of a record.
enum class TQuoting {
  // Every '"' and '\' escaped (EscapeQuoted).
  Escaped,
  // As it is, for the names and texts the format takes verbatim (designators,
  // net and sheet names, style and face names, titles ...), unless it would
  // not read back as itself: a '"', two backslashes in a row or a trailing
  // backslash; such a text is escaped, so every record stays well-formed.
  Verbatim,
  // Already escaped by the caller (a name escaped, then cut to a limit, ...).
  PreEscaped,
};

// The one quoting point of the format: text between double quotes.
std::string Quoted(std::string_view text, TQuoting quoting);
// The text that Quoted puts between the quotes.
std::string QuotedBody(std::string_view text, TQuoting quoting);

// Cuts name to at most maxLen characters: every '\' becomes '_'; a name longer
// than maxLen keeps its first maxLen - 2 characters followed by a two-digit
// upper-case hexadecimal check value of the whole original name.
std::string ShortenName(const std::string& name, std::size_t maxLen);

// An attribute name in its quoted form: escaped, then cut to the format's 20
// characters; the cut turns every backslash, the escaping ones included, into
// '_'.  A double quote in the name would then stand bare and end the name
// early, so the cut name is escaped once more: "a\"b" reads back as a_"b, the
// '_' standing where the escape was, as it does for a backslash ("a\b" gives
// a__b).  A name without a double quote comes out of the cut with neither
// quote nor backslash, and this second escape leaves it as it is.
std::string AttributeName(const std::string& name);

// Replaces every character outside codes 33, 35-38 and 40-126 by '_'.
std::string FilterName(const std::string& text);

// Replaces the first occurrence of oldText, again and again, searching from
// the start each time, until none is left or the number of replacements
// exceeds the current length of text; a replacement longer than what it
// replaces also stops once the count exceeds the length text had on entry, so
// every call ends. An empty oldText replaces nothing.
void ReplaceAll(std::string& text, const std::string& oldText, const std::string& newText);

// The text with every blank turned into '_', as symbol, component and alias
// names are written.
std::string BlanksToUnderscores(std::string text);

// A net name reduced to letters, digits and '_': trimmed, a leading '+' or '-'
// turned into "P" / "M" throughout, every other character '_', and
// "UNDEFINED" when nothing is left.
std::string CleanNetName(const std::string& name);

// Turns the host's overbar notation (a backslash after a character overbars
// it) into '~' switches. With singleBackslashOverbar, a name starting with '\'
// is overbarred as a whole.
std::string ConvertOverbar(const std::string& name, bool singleBackslashOverbar);

// name, or, while names contains it (by the list's own comparison), the name
// with its trailing number counted up ("U1" -> "U2", "R09" -> "R10",
// "X" -> "X2"). A null list leaves name unchanged.
std::string UniqueName(const std::string& name, const TStringList* names);

}  // namespace morix
