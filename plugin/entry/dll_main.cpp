// The library's load step: bind to the host as soon as it loads us.
#include "host/host_binding.h"

namespace {
__attribute__((constructor)) void OnLibraryLoad() { morix::BindHost(); }
}  // namespace
