// The WebAssembly core against the native batch runner, byte for byte: for
// every kept model (bench/models, tests/fixtures and the model seeds of
// fuzz/corpus/fuzz_open), the batch runner writes its results, reactions and
// diagram and prints its messages; the core, loaded as a page loads it, runs
// the same bytes; every file and the messages must be the same.
//
//   node web/test/core_check.mjs [PATH/TO/planeframe-batch]
//
// (default build/src/app/planeframe-batch; scripts/web --check builds it and
// runs this.) Each difference is printed with where it starts; the exit
// status is 1 when there is any. Nothing is hidden: a diagram whose last
// drawn digit differs (the browser's maths library rounding a sine or
// square root another way than the native one) counts as a difference.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const batch = process.argv[2] ?? join(root, 'build/src/app/planeframe-batch');
if (!existsSync(batch)) {
  console.error(`core_check: no batch runner at ${batch} (build it, or give its path)`);
  process.exit(2);
}
const require = createRequire(import.meta.url);
const PlaneframeCore = require(join(root, 'web/dist/planeframe-core.js'));
const core = await PlaneframeCore();

const PART = { results: 0, reactions: 1, diagram: 2, messages: 3, tables: 4 };
const RAN = 0;

// The core's run on bytes: each part's bytes, copied out before the free.
function runCore(bytes, name, date) {
  const cString = (text) => {
    const size = core.lengthBytesUTF8(text) + 1;
    const at = core._malloc(size);
    core.stringToUTF8(text, at, size);
    return at;
  };
  const model = core._malloc(Math.max(bytes.length, 1));
  core.HEAPU8.set(bytes, model);
  const namePtr = cString(name);
  const datePtr = cString(date);
  const run = core._pf_web_run_model(model, bytes.length, namePtr, datePtr);
  [model, namePtr, datePtr].forEach((p) => core._free(p));
  const out = { status: core._pf_web_status(run) };
  for (const [part, n] of Object.entries(PART)) {
    const at = core._pf_web_data(run, n);
    out[part] = Buffer.from(core.HEAPU8.slice(at, at + core._pf_web_size(run, n)));
  }
  core._pf_web_free(run);
  return out;
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

// The batch runner on model: its files and its stderr, the latter as the
// core says it (a file named without its folder or the runner's name).
function runBatch(model, dir) {
  const files = { results: join(dir, 'results.csv'), reactions: join(dir, 'reactions.csv'), diagram: join(dir, 'frame.svg') };
  for (const f of Object.values(files)) rmSync(f, { force: true });
  const args = ['--diagram', files.diagram, '--reactions', files.reactions, model, files.results];
  const run = spawnSync(batch, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  if (run.status === null) throw new Error(`planeframe-batch ${model}: ${run.error ?? run.signal}`);
  const out = { status: run.status };
  out.messages = Buffer.from(run.stderr.toString('utf8').split(`planeframe-batch: ${dirname(model)}/`).join(''), 'utf8');
  for (const [part, file] of Object.entries(files)) out[part] = existsSync(file) ? readFileSync(file) : Buffer.alloc(0);
  return out;
}

// Where two byte strings part, with a little of each around it.
function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) ++i;
  const around = (buf) => JSON.stringify(buf.subarray(Math.max(0, i - 30), i + 30).toString("utf8"));
  return `at byte ${i} (sizes ${a.length}, ${b.length}):\n      batch ${around(a)}\n      web   ${around(b)}`;
}

const rixIn = (folder) => (existsSync(folder) ? readdirSync(folder).filter((f) => f.endsWith('.rix')).sort().map((f) => join(folder, f)) : []);
const models = [
  ...rixIn(join(root, 'bench/models')),
  ...rixIn(join(root, 'tests/fixtures')),
  ...rixIn(join(root, 'fuzz/corpus/fuzz_open')),
];

const dir = mkdtempSync(join(tmpdir(), 'planeframe-core-check-'));
let differences = 0;
let compared = 0;
let msTotal = 0;
try {
  for (const model of models) {
    const date = today();
    const expected = runBatch(model, dir);
    const started = performance.now();
    const got = runCore(readFileSync(model), basename(model), date);
    msTotal += performance.now() - started;
    if (today() !== date) continue;  // the diagram's day changed under us
    const lines = [];
    if ((got.status === RAN) !== (expected.status === 0)) lines.push(`    status: batch ${expected.status}, web ${got.status}`);
    // The completion message carries the run's seconds on the clock: a
    // batch run that crossed a second says 0分1秒 where the core said 0分0秒.
    const clockFree = (buf) => buf.toString('utf8').replace(/計算時間 \d+分\d+秒/, '計算時間');
    for (const part of ['results', 'reactions', 'diagram', 'messages']) {
      ++compared;
      const same = part === 'messages' ? clockFree(expected[part]) === clockFree(got[part]) : expected[part].equals(got[part]);
      if (!same) lines.push(`    ${part} differs ${firstDifference(expected[part], got[part])}`);
    }
    console.log(`${lines.length ? 'DIFF' : 'same'}  ${model.slice(root.length + 1)}`);
    for (const l of lines) console.log(l);
    differences += lines.length;
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${models.length} models, ${compared} outputs compared, ${differences} differ; the core's runs took ${msTotal.toFixed(0)} ms in all`);
process.exit(differences ? 1 : 0);
