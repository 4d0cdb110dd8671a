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
    return entry.isDirectory() ? sandboxFiles(full) : full.endsWith('.js') ? [full] : [];
  });
}

function testFiles() {
  if (mutant === undefined) return [];
  const mark = `stryMutAct_9fa48(${JSON.stringify(mutant)})`;
  const file = sandboxFiles().find((name) => fs.readFileSync(name, 'utf8').includes(mark));
  if (!file) return [];
  const relative = path.relative(process.cwd(), file).split(path.sep).join('/');
  const entry = TESTS_OF.find(([prefix]) => relative.startsWith(prefix));
  return entry ? entry[1].map((name) => `${name}.test.js`) : [];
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
    try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
  }
});
child.on('exit', (code) => process.exit(failed || code !== 0 ? 1 : 0));
