// Modal message boxes, and the test mode in which they end the process
// instead of waiting for a user.
#pragma once

#include <string>

namespace morix {

// The machine-wide switch of the test mode: on while this key exists.
inline constexpr const char* kTestModeKey = "\\Software\\Dorvane\\TestMode";
bool IsTestMode();

// Show a box with the caption "Error", "Warning" or "Information" unless one
// is given.  In test mode: the caption, a space and the message go to standard
// output and the process ends with exit code 1.
void ShowError(const std::string& message, const std::string& caption = "Error");
void ShowWarning(const std::string& message, const std::string& caption = "Warning");
void ShowInformation(const std::string& message, const std::string& caption = "Information");

}  // namespace morix
