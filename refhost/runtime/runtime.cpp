/*
 * Implements the runtime declared beside it. It holds the sorted table of host operation names
 * that fault plans are checked against, and it parses fault plan texts. It also provides the fault
 * gate that Call enters once a plan is set or operations are recorded, the one-line trace writer
 * and the fallback display. It converts host texts between wide strings and UTF-8 and widens
 * Windows-1252 bytes. SetFaultPlan resets the call count, so a plan's call numbers count from the
 * moment it is set.
 */
#include "runtime/runtime.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "kivo/core.h"

namespace refhost {

namespace {
// Sorted; generated from the model's operation gates.
constexpr std::string_view kOperations[] = {
#include "operation_names.inc"
};
}  // namespace

bool IsHostOperation(std::string_view name) {
  // binary_search gives correct answers only because the included names are sorted; an
  // out-of-order entry would make valid names fail as op=NAME.
  return std::binary_search(std::begin(kOperations), std::end(kOperations), name);
}

std::span<const std::string_view> HostOperations() { return kOperations; }

std::optional<FaultPlan> FaultPlan::Parse(std::string_view text, std::string& error) {
  FaultPlan plan;
  std::string_view rest = text;
  // Only the first comma splits. "op=INet.GetPin,always" gives the name INet.GetPin with once
  // false, while "call=2,once,x" leaves the mode "once,x" and is refused. Without a comma, once
  // keeps its default, true.
  std::size_t comma = rest.find(',');
  std::string_view what = rest.substr(0, comma);
  if (comma != std::string_view::npos) {
    std::string_view mode = rest.substr(comma + 1);
    if (mode == "once") {
      plan.once = true;
    } else if (mode == "always") {
      plan.once = false;
    } else {
      error = "expected \",once\" or \",always\" after the fault, found \"" + std::string(mode) + "\"";
      return std::nullopt;
    }
  }
  if (what.starts_with("call=")) {
    std::string_view n = what.substr(5);
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), plan.atCall);
    // from_chars must consume the whole text and give a positive number. "call=12x" stops before x
    // and "call=0" is not positive, so both are refused.
    if (ec != std::errc() || end != n.data() + n.size() || plan.atCall <= 0) {
      error = "expected a call number of 1 or more after \"call=\", found \"" + std::string(n) + "\"";
      return std::nullopt;
    }
  } else if (what.starts_with("op=") && what.size() > 3) {
    plan.operation = std::string(what.substr(3));
    if (!IsHostOperation(plan.operation)) {
      // The message quotes the first sorted name as an example, which needs the table to hold at
      // least one name.
      error = "no host operation is called \"" + plan.operation + "\" (names are Interface.Operation, e.g. " +
              std::string(kOperations[0]) + ")";
      return std::nullopt;
    }
  } else {
    // A bare "op=" also lands here, because the size test above turns it away.
    error = "expected \"call=N\" or \"op=NAME\", found \"" + std::string(what) + "\"";
    return std::nullopt;
  }
  return plan;
}

// Constant-initialized: host objects made by other static initializers may
// count their calls before this file's dynamic initializers run.
constinit Runtime Runtime::instance_;

void Runtime::SetFaultPlan(const FaultPlan& plan) {
  plan_ = plan;
  planSpent_ = false;
  // The count and the recorded names restart with each plan, so call=N counts from here and
  // FaultFired reflects only this plan.
  calls_ = 0;
  ops_.clear();
  // When this is false, Call skips Watch entirely and only counts.
  watching_ = recordOps_ || !plan_.Empty();
}

void Runtime::Watch(const char* operation) {
  // Recording comes before the plan test, so names are still recorded with no plan or after a once
  // plan has fired.
  if (recordOps_) ops_.emplace_back(operation);
  if (plan_.Empty() || (plan_.once && planSpent_)) return;
  bool hit =
      plan_.atCall > 0 ? (plan_.once ? calls_ == plan_.atCall : calls_ >= plan_.atCall) : plan_.operation == operation;
  if (!hit) return;
  planSpent_ = true;
  std::string message =
      std::string("Host operation ") + operation + " failed (injected fault at call " + std::to_string(calls_) + ")";
  // The trace line is written before the throw, so the trace names the failing call even though
  // the operation never completes.
  Trace("fault " + std::string(operation) + " call " + std::to_string(calls_));
  throw kivo::EHostError(message);
}

void Runtime::Trace(std::string_view line) {
  if (!trace_) return;
  // One entry, one line: line breaks inside a text are written as \r and \n.
  for (std::size_t at; (at = line.find_first_of("\r\n")) != std::string_view::npos; line.remove_prefix(at + 1))
    *trace_ << line.substr(0, at) << (line[at] == '\r' ? "\\r" : "\\n");
  *trace_ << line << '\n';
  // Flushing after each entry leaves every line written so far in the output, even if the process
  // ends abruptly afterwards.
  trace_->flush();
}

Display& Runtime::GetDisplay() {
  // A Display whose methods do nothing stands in when none is set, so callers never test for null.
  static Display quiet;
  return display_ ? *display_ : quiet;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Standard UTF-8 by code point range. For example, U+00E9 becomes 0xC0|(0xE9>>6) = 0xC3, then
    // 0x80|(0xE9&0x3F) = 0xA9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring Widen(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the count of continuation bytes: 110xxxxx gives 1, 1110xxxx gives 2,
    // 11110xxx gives 3. A stray continuation byte or any other pattern gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // For a lead byte with extra bytes, the test catches a sequence cut off by the end of the
    // text. For a single-byte character, the added one makes the test never true.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      out += static_cast<wchar_t>(0xFFFD);  // not UTF-8: keep going, mark it
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
    // bytes. For example, bytes C3 A9 give (0x03<<6)|0x29 = 0xE9.
    std::uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    // A bad continuation byte replaces only the lead byte; decoding restarts at the next byte, so
    // a following valid character is still read.
    if (!ok) {
      out += static_cast<wchar_t>(0xFFFD);
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::wstring WidenWindows1252(std::string_view bytes) {
  // Bytes 0x80..0x9F; the five unused ones stand for themselves.
  static constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::wstring out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes outside 0x80..0x9F keep their own value as the code point; only those 32 bytes go
    // through the table.
    out += static_cast<wchar_t>(b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b);
  }
  return out;
}

}  // namespace refhost
