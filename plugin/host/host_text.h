// The one conversion between host texts (wide) and the plug-in's 8-bit texts.
//
// The 8-bit texts are Windows-1252, the code page of the files' readers: one
// byte per character; a character the code page cannot hold becomes '?'.
#pragma once

#include <string>
#include <string_view>

#include "kivo/core.h"

namespace morix {

std::string FromHost(const kivo::HostText& text);
kivo::HostText ToHost(std::string_view text);

}  // namespace morix
