#!/usr/bin/env bash
# A whole run of the batch runner on the largest model against the durable
# floor (bench/process/durable_floor.cpp: start, open the CP932 converter,
# read the model, write a file of the results file's size beside the
# target, flush it, rename it over the target, flush the folder), timed by
# hyperfine in alternating rounds (the machine is shared, so neither command
# gets the quiet minutes alone), then the ratio of the medians of all runs.
#
#   bench/batch_floor.sh [OUTPUT_DIR] [ROUNDS]   (default build/out, 10 rounds of 10 runs)
#
# OUTPUT_DIR should be on the disk the results are meant for: most of both
# runs is the wait for the two flushes. A tmpfs folder such as /dev/shm
# shows the cost of the work alone. PLANEFRAME_BUILD names another build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${PLANEFRAME_BUILD:-build}"
out="${1:-$build/out}"
rounds="${2:-10}"
mkdir -p "$out"
model=bench/models/largest.rix
batch="$build/src/app/planeframe-batch $model $out/pf-batch.csv"
"$build/src/app/planeframe-batch" "$model" "$out/pf-batch.csv" 2>/dev/null
size=$(stat -c %s "$out/pf-batch.csv")
floor="$build/bench/process/durable_floor $model $out/pf-floor.csv $size"
json=$(mktemp -d)
trap 'rm -rf "$json"' EXIT
for ((r = 0; r < rounds; ++r)); do
  hyperfine -N -w 2 -r 10 --export-json "$json/batch-$r.json" "$batch" >/dev/null 2>&1
  hyperfine -N -w 2 -r 10 --export-json "$json/floor-$r.json" "$floor" >/dev/null 2>&1
done
python3 - "$json" <<'PY'
import glob, json, statistics, sys
def times(kind):
    return [t for f in glob.glob(f"{sys.argv[1]}/{kind}-*.json") for t in json.load(open(f))["results"][0]["times"]]
batch, floor = statistics.median(times("batch")), statistics.median(times("floor"))
print(f"planeframe-batch {batch * 1000:.2f} ms, durable floor {floor * 1000:.2f} ms, ratio of medians {batch / floor:.2f}")
PY
