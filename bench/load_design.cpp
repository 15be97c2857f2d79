// load-design FILE: loads a design file into the reference host and exits,
// as kivo-host does before its export: the load alone as a whole process.
#include <cstdio>
#include <exception>

#include "design/design_loader.h"
#include "model/host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load-design FILE\n");
    return 2;
  }
  try {
    refhost::Host::Get().Install(refhost::LoadDesignFile(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "load-design: %s\n", e.what());
    return 1;
  }
  return 0;
}
