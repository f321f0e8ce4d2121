#!/usr/bin/env bash
# Whole-process cost of the batch runner's --diagram and --reactions on the
# largest model: the plain run and the run with both outputs, measured by
# hyperfine in alternating rounds (the machine is shared, so neither command
# gets the quiet minutes alone), then the ratio of the medians of all runs.
#
#   bench/batch_outputs.sh [OUTPUT_DIR] [ROUNDS]   (default /tmp, 10 rounds of 10 runs)
#
# Every file is flushed to disk before it replaces the old one, so on a disk
# the figure also counts the waits for the disk (three files against one,
# flushed together), which grow with what else the machine writes; give a
# tmpfs folder such as /dev/shm to see the cost of the work alone. PLANEFRAME_BATCH names another build of the runner, to
# compare two versions on the same disk.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp}"
rounds="${2:-10}"
batch="${PLANEFRAME_BATCH:-build/src/app/planeframe-batch}"
model=bench/models/largest.rix
plain="$batch $model $out/pf-plain.csv"
both="$batch --diagram $out/pf-frame.svg --reactions $out/pf-reactions.csv $model $out/pf-both.csv"
json=$(mktemp -d)
trap 'rm -rf "$json"' EXIT
for ((r = 0; r < rounds; ++r)); do
  hyperfine -N -w 2 -r 10 --export-json "$json/plain-$r.json" "$plain" >/dev/null 2>&1
  hyperfine -N -w 2 -r 10 --export-json "$json/both-$r.json" "$both" >/dev/null 2>&1
done
python3 - "$json" <<'PY'
import glob, json, statistics, sys
def times(kind):
    return [t for f in glob.glob(f"{sys.argv[1]}/{kind}-*.json") for t in json.load(open(f))["results"][0]["times"]]
plain, both = statistics.median(times("plain")), statistics.median(times("both"))
print(f"plain {plain * 1000:.2f} ms, with --diagram and --reactions {both * 1000:.2f} ms, ratio of medians {both / plain:.2f}")
PY
