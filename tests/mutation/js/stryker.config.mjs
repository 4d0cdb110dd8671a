// Mutation run of the page scripts over the Chromium tests in tests/js. Run from the
// repository root (run.sh does): Stryker copies only the scripts into its sandbox, and
// each mutant's test run reads them from there (see run-tests.js).
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..', '..');
const scripts = [
  'src/page_scripts/*.js',
  'src/navigation/link_target.js',
  'opener/click.js',
  'src/builtins/*.js',
];
const out = process.env.MUTATION_REPORT_DIR || path.join(root, 'build', 'mutation-js');

export default {
  testRunner: 'command',
  commandRunner: { command: `node ${JSON.stringify(path.join(here, 'run-tests.js'))}` },
  // The command runner cannot tell which test reaches which mutant: every mutant gets
  // the whole run (run-tests.js stops at the first failure).
  coverageAnalysis: 'off',
  // Each test run starts several browsers; the machine is shared.
  concurrency: Number(process.env.MUTATION_CONCURRENCY || 3),
  mutate: scripts,
  // Nothing but the scripts goes into the sandbox: the tests run from tests/js.
  ignorePatterns: ['**', ...scripts.map((pattern) => '!/' + pattern)],
  disableTypeChecks: false,
  tempDirName: path.relative(root, path.join(out, 'sandboxes')),
  timeoutMS: 60000,
  timeoutFactor: 1.5,
  reporters: ['clear-text', 'progress', 'json', 'html'],
  jsonReporter: { fileName: path.join(out, 'mutation.json') },
  htmlReporter: { fileName: path.join(out, 'mutation.html') },
  clearTextReporter: { allowColor: false, logTests: false, maxTestsToLog: 0 },
};
