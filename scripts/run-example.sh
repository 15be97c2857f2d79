#!/usr/bin/env bash
# Installs what is needed, builds the host, the plug-in and the output checker
# (nothing else) and exports the bundled example: the design as
# out/example-design.sch and its schematic library as out/example-library.lia,
# each with its log beside it.
# Reports each export's real outcome; the exit status is kivo-host's first
# failing status (0 when both exports wrote their files and clean logs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# A folder of its own, so that the test build (scripts/run-tests.sh) is never
# reconfigured to another build type and built again.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DMORIX_BUILD_TESTS=OFF -DMORIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target kivo-host morix16 kivo_workspace velt-check
mkdir -p out

result=0
export_one() {
  local output="$1" type="$2" status=0
  build-release/bin/kivo-host --output "$output" --type "$type" examples/example-design.json || status=$?
  if [ "$status" -eq 0 ]; then
    echo "Written: $output (log: ${output%.*}.log)"
  else
    echo "Not written: $output (kivo-host exit status $status; see the messages above and kivo-host --help)" >&2
    [ "$result" -ne 0 ] || result=$status
  fi
}
export_one out/example-design.sch SCH
export_one out/example-library.lia LIA
exit "$result"
