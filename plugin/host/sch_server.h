// The host's schematic server, and the name operation that depends on one of
// its preferences.
#pragma once

#include <string>

#include "kivo/sch.h"

namespace morix {

// The schematic server module ("SCH") seen as ISch_Server, or none when the
// host has no client or the module does not offer the interface.
kivo::Ref<kivo::ISch_Server> SchServer();

// While a scope lives (one export call), the schematic server and its
// single-backslash-overbar preference are asked for once and kept; an export
// asks for them for nearly every object.  Outside a scope every call asks the
// host.  The kept reference is released when the outermost scope ends.
class TSchServerScope {
 public:
  TSchServerScope();
  TSchServerScope(const TSchServerScope&) = delete;
  TSchServerScope& operator=(const TSchServerScope&) = delete;
  ~TSchServerScope();
};

// The schematic object a handle stands for, or none (also without a server).
kivo::Ref<kivo::ISch_BasicContainer> ObjectFromHandle(kivo::ObjectHandle handle);

// ConvertOverbar with the schematic preference "single backslash overbar";
// off when the host offers no schematic server.  An empty name gives "" without
// asking the host.  Host failures raise.
std::string ConvertOverbar(const std::string& name);

}  // namespace morix
