// Loading a design file: the JSON description of everything the reference
// host holds (client record, status bar, documents with their schematic
// content, schematic preferences and fonts, workspace projects and their
// flattened designs).  The format is described in docs/design-format.md.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/host.h"

namespace refhost {

// A design that cannot be loaded.  The message names the source and either
// "line:column" of a syntax error or the JSON path of the offending value:
//   design.json:3:14: syntax error: missing a comma or '}' after an object member
//   design.json: $.documents[2].objects[5].radius: expected a length in mils (number), found "ten"
class DesignError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads a design file.  Throws DesignError when the file cannot be read or
// is not a valid design.  Never writes anything.
std::unique_ptr<DesignState> LoadDesignFile(const std::string& path);

// Loads a design from text; `sourceName` names it in error messages.
std::unique_ptr<DesignState> LoadDesignText(std::string_view text, const std::string& sourceName);

}  // namespace refhost
