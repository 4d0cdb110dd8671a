'use strict';
// Runs the client's document-start scripts in Debian's Chromium, the engine family of
// the Windows target, with the real host side of the bridge behind the two local
// origins. The harness plays the engine: it injects the scripts into every frame in
// the client's order, routes http://hostcall.localhost and http://hostapp.localhost to
// bridge_test_host, and carries the message channel to it with the posting frame.
const { chromium } = require('playwright-core');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const readline = require('node:readline');
const { spawn, execFileSync } = require('node:child_process');
const { randomInt } = require('node:crypto');

const BROWSER_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

const Z85 = '0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#';

// A key as the client draws them, forced to hold the characters a script literal must
// escape, so a key that broke out of its literal would show.
function randomKey() {
  const chars = Array.from({ length: 17 }, () => Z85[randomInt(Z85.length)]);
  for (const c of '<&>') chars.splice(randomInt(chars.length + 1), 0, c);
  return chars.join('');
}

function requireEnv(name) {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set: run these tests through CTest, or see tests/js/README.md`);
  }
  return value;
}

// The product's script list, rendered by the product's own code.
function renderScripts(key, schemeOrigin = 'http://{scheme}.localhost', label = 'main') {
  const out = execFileSync(requireEnv('RENDER_PAGE_SCRIPTS'), [
    '--key', key, '--scheme-origin', schemeOrigin, '--window-label', label, '--webview-label', label,
  ]);
  const rendered = JSON.parse(out.toString('utf8'));
  return process.env.PAGE_SCRIPTS_TREE ? swapScriptTexts(rendered, process.env.PAGE_SCRIPTS_TREE) : rendered;
}

// Where each rendered script's text comes from in the source tree.
const SCRIPT_FILES = {
  host_channel_webview2: 'src/page_scripts/host_channel_webview2.js',
  host_marker: 'src/page_scripts/host_marker.js',
  invoke: 'src/page_scripts/transport.js',
  metadata: 'src/page_scripts/metadata.js',
  core: 'src/page_scripts/core.js',
  opener_click: 'opener/click.js',
  path: 'src/builtins/path.js',
  listeners: 'src/builtins/listeners.js',
  drag_region: 'src/builtins/drag_region.js',
  link_target: 'src/navigation/link_target.js',
};
const PLACEHOLDER = /(__PARAM_[A-Z0-9_]+__)/;

// For mutation runs: the built program embeds the script texts, so the copies under
// PAGE_SCRIPTS_TREE (same layout as the source tree) take the built-in texts' places
// in its output, with the values the program filled in and its wrapping kept.
// PAGE_SCRIPTS_PRELUDE, when set, runs at the start of each of them.
function swapScriptTexts(rendered, tree) {
  const root = path.join(__dirname, '..', '..');
  const prelude = process.env.PAGE_SCRIPTS_PRELUDE || '';
  const swap = (name, source) => {
    const original = fs.readFileSync(path.join(root, SCRIPT_FILES[name]), 'utf8');
    const replacement = fs.readFileSync(path.join(tree, SCRIPT_FILES[name]), 'utf8');
    // The original with each placeholder as a capture: matched against the output, it
    // gives the filled-in values.
    const pieces = original.split(PLACEHOLDER);
    const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const pattern = new RegExp(pieces.map((piece, i) => (i % 2 ? '([^\\n]*?)' : escape(piece))).join(''));
    const match = pattern.exec(source);
    if (!match) throw new Error(`the output's ${name} script is not ${SCRIPT_FILES[name]}`);
    const values = new Map(pieces.filter((_, i) => i % 2).map((placeholder, i) => [placeholder, match[i + 1]]));
    const filled = replacement.split(PLACEHOLDER).map((piece, i) => (i % 2 ? values.get(piece) : piece)).join('');
    return prelude + source.slice(0, match.index) + filled + source.slice(match.index + match[0].length);
  };
  return {
    ...rendered,
    host_channel_webview2: swap('host_channel_webview2', rendered.host_channel_webview2),
    scripts: rendered.scripts.map(({ name, source }) => ({ name, source: swap(name, source) })),
  };
}

async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: BROWSER_ARGS,
  });
}

// Two servers on 127.0.0.1 with the same pages: different ports make different
// origins, which is all a cross-origin iframe needs.
async function startSite() {
  const pages = new Map();
  const handler = (request, response) => {
    const page = pages.get(new URL(request.url, 'http://site').pathname);
    if (page === undefined) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
    response.end(page);
  };
  const servers = [http.createServer(handler), http.createServer(handler)];
  await Promise.all(servers.map((server) => new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))));
  const [origin, otherOrigin] = servers.map((server) => `http://127.0.0.1:${server.address().port}`);
  return {
    origin,
    otherOrigin,
    page(pathname, html) {
      pages.set(pathname, html);
      return origin + pathname;
    },
    // Whether `url` is one of the pages above, on either origin.
    serves(url) {
      const parsed = new URL(url);
      return [origin, otherOrigin].includes(parsed.origin) && pages.has(parsed.pathname);
    },
    close() {
      return Promise.all(servers.map((server) => new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      })));
    },
  };
}

// bridge_test_host over JSON lines. Responses are matched by id; eval lines (replies on
// the message channel) go to `onEval` whenever they come.
class TestHost {
  constructor(args) {
    this.process = spawn(requireEnv('BRIDGE_TEST_HOST'), args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.nextId = 1;
    this.pending = new Map();
    this.onEval = () => {};
    this.shellOpens = [];
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    readline.createInterface({ input: this.process.stdout }).on('line', (line) => {
      const message = JSON.parse(line);
      if (message.type === 'eval') {
        this.onEval(message.script);
      } else if (message.type === 'shell_open') {
        this.shellOpens.push(message.target);
      } else if (message.type === 'response') {
        const resolve = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (resolve) resolve(message);
      }
    });
  }

  send(message) {
    const id = this.nextId++;
    this.process.stdin.write(JSON.stringify({ id, ...message }) + '\n');
    return id;
  }

  request(message) {
    return new Promise((resolve) => this.pending.set(this.send(message), resolve));
  }

  async close() {
    this.process.stdin.end();
    const timer = setTimeout(() => this.process.kill(), 5000);
    await this.exited;
    clearTimeout(timer);
  }
}

// Stands in for WebView2's window.chrome.webview: its postMessage hands the string to
// the harness, which learns the posting frame and its origin from the request. Only
// the browser's own fetch, taken before any page script, carries it: a page must not
// be able to hook the engine's side of the channel (a Playwright binding would run
// page-replaceable JSON.stringify on the message). The client's own hostChannel
// script runs on top of this.
const CHANNEL_URL = 'http://hostchannel.localhost/';
const FAKE_WEBVIEW = `(() => {
  const post = window.fetch;
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage(message) { post(${JSON.stringify(CHANNEL_URL)}, { __proto__: null, method: 'POST', body: message }); },
  };
})();`;

function probe(name) {
  return `(window.__scriptOrder = window.__scriptOrder || []).push(${JSON.stringify(name)});`;
}

function decodeBody(entry) {
  return entry.body ? entry.body.toString('utf8') : '';
}

// One browser context with the client's scripts, routes and channel, and a page in it.
//   grant: the host grants the test extension's commands to local and 127.0.0.1 pages
//   omit: names of product scripts left out (to look at one script on its own), or
//         'host_channel' for a page without the message channel
//   before: { name: script } test scripts injected just before a product script
//   probes: record the order in which the scripts ran in window.__scriptOrder
//   abortSchemeRequests: how many custom-scheme requests fail as if blocked
//   cutReplyBodies: how many custom-scheme answers lose their body after the headers
async function openSession(browser, options = {}) {
  const key = options.key || randomKey();
  const rendered = renderScripts(key);
  const hostArgs = ['--key', key];
  if (options.grant) hostArgs.push('--grant-test-commands', '--remote-pattern', 'http://127.0.0.1:*/*');
  const host = new TestHost(hostArgs);
  const context = await browser.newContext();
  const record = { schemeRequests: [], messages: [], contentRequests: [], console: [], pageErrors: [] };
  let page;
  let aborts = options.abortSchemeRequests || 0;
  let cuts = options.cutReplyBodies || 0;
  let held = null;

  host.onEval = (script) => {
    // The engine evaluates replies in the top-level document, as WebView2 does.
    if (page) page.mainFrame().evaluate(script).catch(() => {});
  };

  await context.route(CHANNEL_URL, async (route, request) => {
    const body = request.postData() || '';
    const origin = (await request.allHeaders()).origin || 'null';
    const url = request.frame().url();
    record.messages.push({ body, origin, url });
    host.send({ type: 'message', body, origin, url });
    await route.fulfill({ status: 204, headers: { 'Access-Control-Allow-Origin': '*' } }).catch(() => {});
  });

  await context.route('http://hostcall.localhost/**', async (route, request) => {
    // Recorded before the first await, so the record keeps the order of arrival.
    const entry = {
      method: request.method(),
      url: request.url(),
      headers: request.headers(),
      body: request.postDataBuffer(),
      frameUrl: request.frame().url(),
    };
    record.schemeRequests.push(entry);
    let done;
    entry.ready = new Promise((resolve) => { done = resolve; });
    entry.headers = await request.allHeaders();
    done();
    await held;
    if (aborts > 0) {
      aborts -= 1;
      await route.abort('blockedbyclient');
      return;
    }
    const response = await host.request({
      type: 'scheme',
      method: entry.method,
      url: entry.url,
      headers: entry.headers,
      body_base64: entry.body ? entry.body.toString('base64') : '',
    });
    let body = Buffer.from(response.body_base64, 'base64');
    if (cuts > 0) {
      // The host answered, and the command ran; only the reading of its answer fails.
      cuts -= 1;
      body = body.subarray(0, 1);
    }
    await route.fulfill({ status: response.status, headers: response.headers, body }).catch(() => {});
  });

  await context.route('http://hostapp.localhost/**', async (route, request) => {
    const headers = await request.allHeaders();
    record.contentRequests.push(request.url());
    const response = await host.request({ type: 'content', url: request.url(), origin: headers.origin || 'null' });
    await route.fulfill({
      status: response.status,
      headers: response.headers,
      body: Buffer.from(response.body_base64, 'base64'),
    }).catch(() => {});
  });

  const omit = new Set(options.omit || []);
  const before = options.before || {};
  await context.addInitScript({ content: FAKE_WEBVIEW });
  if (!omit.has('host_channel')) await context.addInitScript({ content: rendered.host_channel_webview2 });
  if (options.probes) await context.addInitScript({ content: probe('host_channel') });
  for (const { name, source } of rendered.scripts) {
    if (before[name]) await context.addInitScript({ content: before[name] });
    if (omit.has(name)) continue;
    await context.addInitScript({ content: source });
    if (options.probes) await context.addInitScript({ content: probe(name) });
  }

  page = await context.newPage();
  page.on('console', (message) => record.console.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => record.pageErrors.push(error.message));

  return {
    key,
    page,
    // Custom-scheme requests get no answer until the returned function is called.
    holdSchemeRequests() {
      let release;
      held = new Promise((resolve) => { release = resolve; });
      return () => {
        held = null;
        release();
      };
    },
    // The next `count` custom-scheme requests fail as if the engine had blocked them.
    failSchemeRequests(count) {
      aborts = count;
    },
    context,
    host,
    record,
    // Calls that reached the custom scheme for one command, with their JSON bodies.
    callsTo(command) {
      const suffix = '/' + encodeURIComponent(command);
      return record.schemeRequests
        .filter((entry) => new URL(entry.url).pathname === suffix)
        .map((entry) => ({
          ...entry,
          json: entry.headers['content-type'] === 'application/json' ? JSON.parse(decodeBody(entry) || 'null') : undefined,
        }));
    },
    // Every call made before this one has reached the harness once this returns:
    // calls leave a page in order, so a later marker call arriving closes the window.
    async settle(frame = page.mainFrame()) {
      const marker = 'plugin:test|settle-' + Math.random().toString(36).slice(2);
      await frame.evaluate((cmd) => { window.__HOST_INTERNALS__.invoke(cmd).catch(() => {}); }, marker);
      await waitFor(() => record.schemeRequests.some((entry) => entry.url.endsWith(encodeURIComponent(marker))) ||
        record.messages.some((message) => message.body.includes(marker)));
      await Promise.all(record.schemeRequests.map((entry) => entry.ready));
    },
    // Calls a command from a frame and settles: { ok, value } or { ok: false, error }.
    // Payload and options are JavaScript sources, so Maps and typed arrays can be made
    // in the page; an ArrayBuffer result comes back as { bytes: [...] }.
    call(cmd, payloadSource, optionsSource, frame = page.mainFrame()) {
      return frame.evaluate(callInPage, [cmd, payloadSource, optionsSource]);
    },
    async close() {
      await context.close();
      await host.close();
    },
  };
}

async function callInPage([cmd, payloadSource, optionsSource]) {
  const evaluate = (source) => (source === undefined ? undefined : (0, eval)('(' + source + ')'));
  try {
    const value = await window.__HOST_INTERNALS__.invoke(cmd, evaluate(payloadSource), evaluate(optionsSource));
    return { ok: true, value: value instanceof ArrayBuffer ? { bytes: Array.from(new Uint8Array(value)) } : value };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? 'thrown ' + error.name + ': ' + error.message : error };
  }
}

async function waitFor(condition, { timeout = 15000, interval = 10 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + condition.toString());
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

// One browser and one test site for a whole test file, closed when the file ends.
// Read them as shared.browser and shared.site inside tests; `prepare` may add pages.
function useBrowserAndSite({ before, after }, prepare = () => {}) {
  const shared = {};
  before(async () => {
    shared.browser = await launchBrowser();
    shared.site = await startSite();
    prepare(shared.site);
  });
  after(async () => {
    await shared.site.close();
    await shared.browser.close();
  });
  return shared;
}

module.exports = { launchBrowser, startSite, openSession, renderScripts, randomKey, waitFor, useBrowserAndSite };
