// The desktop functions the host process provides to its plug-ins: message
// boxes and cursors go to the runtime's display and trace.
#include "kivo/desktop.h"

#include "runtime/runtime.h"

extern "C" {

__attribute__((visibility("default"))) void KivoDesktop_MessageBox(int icon, const char* caption, const char* text) {
  const char* kind = icon == kKivoIconError ? "error" : icon == kKivoIconWarning ? "warning" : "information";
  std::string c = caption ? caption : "";
  std::string t = text ? text : "";
  refhost::Runtime::Get().Trace(std::string("message-box ") + kind + " [" + c + "] " + t);
  refhost::Runtime::Get().GetDisplay().MessageBox(kind, c, t);
}

__attribute__((visibility("default"))) void KivoDesktop_SetCursor(int cursor) {
  std::string shape = cursor == kKivoCursorWait    ? "wait"
                      : cursor == kKivoCursorArrow ? "arrow"
                                                   : std::to_string(cursor);
  refhost::Runtime::Get().Trace("cursor " + shape);
  refhost::Runtime::Get().GetDisplay().Cursor(shape);
}
}
