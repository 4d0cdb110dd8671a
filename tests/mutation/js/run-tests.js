'use strict';
// One test run for Stryker's command runner, in a sandbox that holds the mutated
// scripts. The tests in tests/js read the scripts from there (PAGE_SCRIPTS_TREE), and
// the active mutant is switched on in the page before each script runs. Stops at the
// first failing test: one is enough to kill the mutant.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const readline = require('node:readline');

const testsDir = path.resolve(__dirname, '..', '..', 'js');
const env = { ...process.env, PAGE_SCRIPTS_TREE: process.cwd() };
const mutant = process.env.__STRYKER_ACTIVE_MUTANT__;
if (mutant !== undefined) {
  env.PAGE_SCRIPTS_PRELUDE =
    `(globalThis.__stryker__ = globalThis.__stryker__ || {}).activeMutant = ${JSON.stringify(mutant)};\n`;
}

// The test files that load each script and look at what it does; every file loads all
// of them, but a mutant elsewhere would only slow the run down.
const TESTS_OF = [
  ['src/page_scripts/', ['bridge', 'key', 'scripts']],
  ['src/navigation/link_target.js', ['links', 'scripts']],
  ['opener/click.js', ['links', 'scripts']],
  ['src/builtins/', ['builtins', 'scripts']],
];

function sandboxFiles(dir = process.cwd()) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.name === 'node_modules') return [];
    return entry.isDirectory() ? sandboxFiles(full) : full.endsWith('.js') ? [full] : [];
  });
}

function mutatedScript() {
  if (mutant === undefined) return undefined;
  const mark = `stryMutAct_9fa48(${JSON.stringify(mutant)})`;
  const file = sandboxFiles().find((name) => fs.readFileSync(name, 'utf8').includes(mark));
  return file && path.relative(process.cwd(), file).split(path.sep).join('/');
}

const script = mutatedScript();

// Without a mutant (Stryker's first run), every file that loads the scripts.
function testFiles() {
  const entry = script && TESTS_OF.find(([prefix]) => script.startsWith(prefix));
  const names = entry ? entry[1] : [...new Set(TESTS_OF.flatMap(([, files]) => files))];
  return names.map((name) => `${name}.test.js`);
}

// Each mutant's outcome as it comes, with the first test that failed: the run's own
// report is written only at its end.
function note(outcome, detail) {
  if (mutant === undefined || !process.env.MUTATION_REPORT_DIR) return;
  fs.mkdirSync(process.env.MUTATION_REPORT_DIR, { recursive: true });
  fs.appendFileSync(path.join(process.env.MUTATION_REPORT_DIR, 'outcomes.tsv'),
    [mutant, script, outcome, detail].join('\t') + '\n');
}

// Playwright closes its browsers on SIGTERM; a test file still there a few seconds later
// is stopped for good before this run ends.
const stopped = [];
function stop(child) {
  try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
  stopped.push(child.pid);
}

async function finish(code) {
  for (const group of stopped) {
    for (let i = 0; i < 30; i++) {
      try { process.kill(-group, 0); } catch { break; }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    try { process.kill(-group, 'SIGKILL'); } catch { /* gone */ }
  }
  process.exit(code);
}

const child = spawn(process.execPath,
  ['--test', '--test-reporter=tap', `--test-concurrency=${process.env.MUTATION_TEST_CONCURRENCY || 2}`,
    ...testFiles()],
  { cwd: testsDir, env, stdio: ['ignore', 'pipe', 'inherit'], detached: true });
let failed = false;
readline.createInterface({ input: child.stdout }).on('line', (line) => {
  process.stdout.write(line + '\n');
  if (!failed && /^\s*not ok /.test(line)) {
    failed = true;
    note('killed', line.trim());
    stop(child);
  }
});
child.on('exit', (code) => {
  if (!failed) note(code === 0 ? 'survived' : 'killed', 'exit ' + code);
  finish(failed || code !== 0 ? 1 : 0);
});
