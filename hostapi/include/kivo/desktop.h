// The desktop a plug-in draws on: the standard cursors and modal message
// boxes.  Where the host runs on a windowing system these are the system's;
// the host process here provides them itself and exports them by name.  A
// plug-in that finds them missing falls back to standard error.
#pragma once

extern "C" {
// Icons of a message box.
enum KivoMessageIcon { kKivoIconError = 1, kKivoIconWarning = 2, kKivoIconInformation = 3 };
// Standard cursors.
enum KivoCursor { kKivoCursorArrow = 32512, kKivoCursorWait = 32514 };

// Shows a modal box with one OK button and returns when it is closed.
typedef void (*KivoDesktop_MessageBox_t)(int icon, const char* caption, const char* text);
typedef void (*KivoDesktop_SetCursor_t)(int cursor);
}

namespace kivo {
inline constexpr const char* kDesktopMessageBoxName = "KivoDesktop_MessageBox";
inline constexpr const char* kDesktopSetCursorName = "KivoDesktop_SetCursor";
}  // namespace kivo
