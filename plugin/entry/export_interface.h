// The plug-in's entry: the host calls Morix16Saver with a parameter string.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
// "FileName=<output>|FileType=SCH|ProjectFileName=<project>"; always returns 0.
// A failing host operation leaves the call as an exception after the clean-up.
__attribute__((visibility("default"))) std::int32_t Morix16Saver(const char* Params);
}

namespace morix {

// Looks `name` up in a "Name=Value|..." string: names match ignoring the case
// of a-z and surrounding control characters, the first match wins, values are
// trimmed.  False and an empty value when the string is null or empty or the
// name is absent.
bool GetParameterValue(const char* params, const std::string& name, std::string& value);

void ExportProject(const std::string& projectFileName, const std::string& fileName);
void ExportLibrary(const std::string& projectFileName, const std::string& fileName);

}  // namespace morix
