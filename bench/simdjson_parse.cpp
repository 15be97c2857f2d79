// simdjson-parse FILE: reads FILE and parses it into simdjson's DOM, as a
// whole process to compare with kivo-host loading the same file.
#include <simdjson.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: simdjson-parse FILE\n");
    return 2;
  }
  simdjson::padded_string text;
  if (auto error = simdjson::padded_string::load(argv[1]).get(text)) {
    std::fprintf(stderr, "simdjson-parse: %s: %s\n", argv[1], simdjson::error_message(error));
    return 1;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (auto error = parser.parse(text).get(root)) {
    std::fprintf(stderr, "simdjson-parse: %s: %s\n", argv[1], simdjson::error_message(error));
    return 1;
  }
  return root.is_object() ? 0 : 1;
}
