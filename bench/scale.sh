#!/usr/bin/env bash
# Whole processes on generated designs: simdjson-parse reading and parsing
# a file, load-design loading it into the reference host, and kivo-host
# loading and exporting it; CPU time (user + system) and peak memory, for
# the benchmark design at 1/8, 1 and 8 times its size, in both shapes (nets
# beside their parts, and nets across sheets).
#
#   bench/scale.sh [BUILD_DIR] [SCALES...]      (default: build-rel 1/8 1 8)
#
# The designs are written to a scratch folder (mktemp; an x8 design is
# about 650 MB) and removed at the end.
set -euo pipefail
build=${1:-build-rel}
shift || true
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1/8 1 8)
bin="$build/bin"
for tool in generate-design simdjson-parse load-design kivo-host; do
  [ -x "$bin/$tool" ] || { echo "scale.sh: $bin/$tool is missing; build the benchmarks first" >&2; exit 2; }
done
work=$(mktemp -d -t morix-scale-XXXXXX)
trap 'rm -rf "$work"' EXIT

# "seconds of CPU, peak resident MB" of one run of a command.
measure() {
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" > /dev/null 2> "$work/stderr" ||
    { echo "scale.sh: failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.2f %.0f\n", $1 + $2, $3 / 1024 }' "$work/time"
}

echo "| size | shape | JSON MB | simdjson-parse s | load-design s | load / parse | load peak / file | kivo-host s | host / parse | host peak / file |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for scale in "${scales[@]}"; do
  for shape in beside cross; do
    design="$work/design.json"
    if [ "$shape" = cross ]; then "$bin/generate-design" "$scale" cross "$design"; else "$bin/generate-design" "$scale" "$design"; fi
    mb=$(awk -v b="$(stat -c %s "$design")" 'BEGIN { printf "%.1f", b / 1e6 }')
    read -r parse _ < <(measure "$bin/simdjson-parse" "$design")
    read -r load loadPeak < <(measure "$bin/load-design" "$design")
    read -r host hostPeak < <(measure "$bin/kivo-host" -o "$work/design.sch" "$design")
    awk -v s="x$scale" -v sh="$shape" -v mb="$mb" -v p="$parse" -v l="$load" -v lp="$loadPeak" -v h="$host" \
      -v hp="$hostPeak" 'BEGIN { q = p > 0 ? p : 0.01
        printf "| %s | %s | %s | %.2f | %.2f | %.1f | %.2f | %.2f | %.1f | %.2f |\n", s, sh, mb, p, l, l / q, lp / mb, h, h / q, hp / mb }'
    rm -f "$design" "$work/design.sch" "$work"/design.log
  done
done
