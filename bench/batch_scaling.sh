#!/usr/bin/env bash
# The batch runner on grid frames of a building's size (tests/support/
# grid_frames.h: a column line every 6 m, a floor every 3.5 m, fixed bases,
# gravity at every node and a sway load at every floor), from the model file
# to the checked results file: the median wall time of whole runs and the
# peak resident memory of the process (getrusage of the child, as
# /usr/bin/time -v reports it), then the growth exponent between the
# 1,000-node and the 10,000-node frame.
#
#   bench/batch_scaling.sh [OUTPUT_DIR] [RUNS]   (default /dev/shm/planeframe-scaling, 7 runs a size)
#
# The model files are written by bench/grids/grid_frame through the
# model-file writer; PLANEFRAME_SIZES="10x10 32x32" runs other grids
# (LINESxLEVELS). OUTPUT_DIR on a tmpfs (/dev/shm) shows the cost of the
# work without the disk's flushes. PLANEFRAME_BUILD names another build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${PLANEFRAME_BUILD:-build}"
out="${1:-/dev/shm/planeframe-scaling}"
runs="${2:-7}"
mkdir -p "$out"
read -r -a sizes <<<"${PLANEFRAME_SIZES:-10x10 32x32 50x50 71x71 100x100}"
for s in "${sizes[@]}"; do
  "$build/bench/grids/grid_frame" "${s%x*}" "${s#*x}" "$out/grid-$s.rix" >/dev/null
done
python3 - "$build/src/app/planeframe-batch" "$out" "$runs" "${sizes[@]}" <<'PY'
import math, os, statistics, sys, time

batch, out, runs, sizes = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def run(model, results):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        err = os.open(os.path.join(out, "stderr.txt"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        os.dup2(err, 2)
        os.execv(batch, [batch, model, results])
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{model}: " + open(os.path.join(out, "stderr.txt")).read().strip())
    return seconds, usage.ru_maxrss  # kB on Linux

rows = []
for s in sizes:
    lines, levels = map(int, s.split("x"))
    nodes, members = lines * levels, 2 * lines * levels - lines - levels
    model, results = f"{out}/grid-{s}.rix", f"{out}/grid-{s}.csv"
    run(model, results)  # warm the page cache
    samples = [run(model, results) for _ in range(runs)]
    t = statistics.median(x[0] for x in samples)
    mem = max(x[1] for x in samples) / 1024
    rows.append((s, nodes, members, t, mem))

print("| grid | nodes | members | time (median) | peak memory |")
print("|---|---:|---:|---:|---:|")
for s, n, m, t, mem in rows:
    print(f"| {s} | {n:,} | {m:,} | {t * 1000:.1f} ms | {mem:.1f} MB |")
by = {n: t for _, n, _, t, _ in rows}
if 1024 in by and 10000 in by:
    k = math.log(by[10000] / by[1024]) / math.log(10000 / 1024)
    print(f"\ngrowth from 1,024 to 10,000 nodes: time ~ n^{k:.2f}")
PY
