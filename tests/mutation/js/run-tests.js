'use strict';
// TEMPORARY two-phase runner for the measurement: frozen tests first, then live ones.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const readline = require('node:readline');

const frozenDir = '/tmp/mutjs/frozen/tests/js';
const liveDir = path.resolve(__dirname, '..', '..', 'js');
const env = { ...process.env, PAGE_SCRIPTS_TREE: process.cwd() };
const mutant = process.env.__STRYKER_ACTIVE_MUTANT__;
if (mutant !== undefined) {
  env.PAGE_SCRIPTS_PRELUDE =
    `(globalThis.__stryker__ = globalThis.__stryker__ || {}).activeMutant = ${JSON.stringify(mutant)};\n`;
}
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
function testFiles() {
  const entry = script && TESTS_OF.find(([prefix]) => script.startsWith(prefix));
  return entry ? entry[1].map((name) => `${name}.test.js`) : [];
}
function run(testsDir) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath,
      ['--test', '--test-reporter=tap', `--test-concurrency=${process.env.MUTATION_TEST_CONCURRENCY || 2}`, ...testFiles()],
      { cwd: testsDir, env, stdio: ['ignore', 'pipe', 'inherit'], detached: true });
    let failed = null;
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      process.stdout.write(line + '\n');
      if (!failed && /^\s*not ok /.test(line)) {
        failed = line.trim();
        try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
      }
    });
    child.on('exit', (code) => resolve(failed || (code === 0 ? null : 'exit ' + code)));
  });
}
(async () => {
  const dir = process.env.MUTATION_REPORT_DIR;
  const before = await run(frozenDir);
  let after = before;
  if (!before && mutant !== undefined) after = await run(liveDir);
  if (mutant !== undefined && dir) {
    fs.appendFileSync(path.join(dir, 'outcomes.tsv'),
      [mutant, script, before ? 'killed' : 'survived', after ? 'killed' : 'survived', after || ''].join('\t') + '\n');
  }
  process.exit(after ? 1 : 0);
})();
