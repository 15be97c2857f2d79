/*
 * Routes the three message kinds through Show, which sets only the icon and checks test mode on
 * every call. IsTestMode asks the platform whether the machine key exists each time instead of
 * caching the answer.
 */
#include "host/messages.h"

#include <cstdio>

#include "platform/platform.h"

namespace morix {

namespace {
void Show(platform::MessageIcon icon, const std::string& message, const std::string& caption) {
  if (IsTestMode()) {
    std::fwrite(caption.data(), 1, caption.size(), stdout);
    std::fputc(' ', stdout);
    std::fwrite(message.data(), 1, message.size(), stdout);
    // Flushing before ExitProcess makes sure the text has been handed to standard output before
    // the process ends.
    std::fflush(stdout);
    platform::ExitProcess(1);
  }
  // ShowMessageBox takes the caption before the message, the reverse of Show's own parameter
  // order.
  platform::ShowMessageBox(icon, caption, message);
}
}  // namespace

bool IsTestMode() { return platform::MachineKeyExists(kTestModeKey); }

void ShowError(const std::string& message, const std::string& caption) {
  Show(platform::MessageIcon::Error, message, caption);
}
void ShowWarning(const std::string& message, const std::string& caption) {
  Show(platform::MessageIcon::Warning, message, caption);
}
void ShowInformation(const std::string& message, const std::string& caption) {
  Show(platform::MessageIcon::Information, message, caption);
}

}  // namespace morix
