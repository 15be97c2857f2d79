#!/usr/bin/env bash
# Installs what is needed, builds, and exports the bundled example: the design
# as out/example-design.sch and its schematic library as out/example-library.lia,
# each with its log beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p out
build/bin/kivo-host --output out/example-design.sch --type SCH examples/example-design.json
build/bin/kivo-host --output out/example-library.lia --type LIA examples/example-design.json
echo "Written: out/example-design.sch and out/example-library.lia, each with its .log beside it"
