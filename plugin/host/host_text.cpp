/*
 * Converts between host wide text and 8-bit Windows-1252 text one character at a time, so the
 * output always has the input's length. Both directions share the 32-entry table for bytes
 * 0x80..0x9F. Every other value below 0x100 maps to the number it already is.
 */
#include "host/host_text.h"

#include <array>

namespace morix {

namespace {
// Code points of bytes 0x80..0x9F in Windows-1252; 0 where the byte is unused.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToByte(wchar_t wc) {
  auto c = static_cast<std::uint32_t>(wc);
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<char>(0x80 + i);
  // The five unused bytes map to themselves, as the system conversion does.
  if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0) return static_cast<char>(c);
  // Anything outside the identity ranges and absent from the table becomes '?'; for example,
  // U+0100 is above 0xFF and not a table entry.
  return '?';
}
}  // namespace

std::string FromHost(const kivo::HostText& text) {
  std::string out;
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = ToByte(text[i]);
  return out;
}

kivo::HostText ToHost(std::string_view text) {
  kivo::HostText out;
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    wchar_t c = b;
    // A zero table entry keeps the byte as its own code point, which is the same pairing ToByte
    // uses on the way back.
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) c = static_cast<wchar_t>(kHigh[b - 0x80]);
    out[i] = c;
  }
  return out;
}

}  // namespace morix
