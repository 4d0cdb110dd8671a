'use strict';
// The script list as a whole: the order it runs in, every frame getting it, the
// bridge members it defines, running it twice, and values written into it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { openSession, renderScripts, waitFor, useBrowserAndSite } = require('./harness');

const ORDER = ['host_channel', 'host_marker', 'invoke', 'metadata', 'core', 'opener_click', 'path', 'listeners',
  'drag_region', 'link_target'];

const shared = useBrowserAndSite({ before, after });

// Runs first in each test document: what the page finds before its own code.
const FIRST_LOOK = `<script>
  window.firstLook = (() => {
    const internals = window.__HOST_INTERNALS__;
    const members = {};
    for (const name of Object.getOwnPropertyNames(internals)) {
      const { writable, enumerable, configurable } = Object.getOwnPropertyDescriptor(internals, name);
      members[name] = { writable, enumerable, configurable };
    }
    return {
      order: window.__scriptOrder.slice(),
      isHostApp: window.isHostApp,
      members,
      metadata: JSON.parse(JSON.stringify(internals.metadata)),
      convert: [internals.convertFileSrc('a b/c?', 'hostcall'), internals.convertFileSrc('x')],
      channelFrozen: Object.isFrozen(window.hostChannel),
    };
  })();
</script>`;

test('every document-start script runs in order in every frame, before the page', async () => {
  const frameUrl = shared.site.page('/order/frame', `<!doctype html>${FIRST_LOOK}
    <a id="download" href="https://example.com/f" target="_blank" download>f</a>`);
  const url = shared.site.page('/order/top', `<!doctype html>${FIRST_LOOK}
    <iframe id="cross" src="${frameUrl.replace(shared.site.origin, shared.site.otherOrigin)}"></iframe>
    <iframe id="srcdoc" srcdoc="<!doctype html><p>srcdoc</p>"></iframe>`);
  const session = await openSession(shared.browser, { probes: true });
  try {
    await session.page.goto(url);
    await waitFor(() => session.page.frames().length === 3 &&
      session.page.frames().every((frame) => frame.url() !== 'about:blank'));
    const [top, cross, srcdoc] = [
      session.page.mainFrame(),
      session.page.frames().find((frame) => frame.url().startsWith(shared.site.otherOrigin)),
      session.page.frames().find((frame) => frame.url() === 'about:srcdoc'),
    ];

    const expectedMember = { writable: false, enumerable: false, configurable: false };
    for (const frame of [top, cross]) {
      const look = await frame.evaluate(() => window.firstLook);
      assert.deepEqual(look.order, ORDER);
      assert.equal(look.isHostApp, true);
      assert.deepEqual(look.metadata, { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } });
      assert.deepEqual(look.convert, ['http://hostcall.localhost/a%20b%2Fc%3F', 'http://asset.localhost/x']);
      assert.equal(look.channelFrozen, true);
      for (const name of ['invoke', 'transformCallback', 'unregisterCallback', 'runCallback', 'callbacks',
        'convertFileSrc', 'ipc', 'postMessage', 'metadata']) {
        assert.deepEqual(look.members[name], expectedMember, name);
      }
      assert.equal(look.members.plugins.enumerable, true, 'plugins is an ordinary member');
    }
    assert.deepEqual(await srcdoc.evaluate(() => window.__scriptOrder), ORDER);

    // The cross-origin frame calls the host over the custom scheme under its own origin.
    assert.deepEqual(await session.call('plugin:opener|open_url', "({ url: 'https://example.com/' })", undefined, cross),
      { ok: false, error: 'Command plugin:opener|open_url not allowed by ACL' });
    await cross.click('#download');
    await waitFor(() => session.callsTo('plugin:opener|open_url').length === 2);
    const calls = session.callsTo('plugin:opener|open_url');
    assert.ok(calls.every((call) => call.headers.origin === shared.site.otherOrigin));
    assert.deepEqual(calls[1].json, { url: 'https://example.com/f' });
  } finally {
    await session.close();
  }
});

test('running the scripts again in the same window keeps everything and breaks nothing', async () => {
  const session = await openSession(shared.browser, { grant: true });
  try {
    await session.page.goto(shared.site.page('/again', '<!doctype html><title>again</title>'));
    const rendered = renderScripts(session.key);
    const sources = [rendered.host_channel_webview2, ...rendered.scripts.map((script) => script.source)];
    const result = await session.page.evaluate(async (texts) => {
      const internals = window.__HOST_INTERNALS__;
      const before = [internals, internals.invoke, internals.postMessage, internals.callbacks, internals.plugins.path,
        window.hostChannel, window.__HOST_EVENT_INTERNALS__];
      // A call in flight across the second run must still find its callbacks.
      const pending = internals.invoke('plugin:test|echo', { n: 1 });
      const errors = [];
      for (const text of texts) {
        try { (0, eval)(text); } catch (error) { errors.push(String(error)); }
      }
      const after = [window.__HOST_INTERNALS__, internals.invoke, internals.postMessage, internals.callbacks,
        internals.plugins.path, window.hostChannel, window.__HOST_EVENT_INTERNALS__];
      return {
        errors,
        same: before.map((value, i) => value === after[i]),
        pending: await pending,
        later: await internals.invoke('plugin:test|echo', { n: 2 }),
      };
    }, sources);
    assert.deepEqual(result, { errors: [], same: [true, true, true, true, true, true, true], pending: { n: 1 }, later: { n: 2 } });
  } finally {
    await session.close();
  }
});

// Values written into the scripts stay the values, checked in a bare JavaScript
// context: labels and a key full of quotes, backslashes and a closing script tag.
test('labels and keys stay literals, and the scheme address follows the engine', () => {
  const hostile = 'q"uo\'te \\ </script><script>globalThis.broken = true</script> \u2028 é';
  const rendered = renderScripts(hostile, '{scheme}://localhost', hostile);
  const sent = [];
  const window = {
    fetch(url, init) {
      sent.push({ url, key: init.headers['Host-Invoke-Key'] });
      return new Promise(() => {});
    },
  };
  const context = vm.createContext({ window, crypto: globalThis.crypto, console, setTimeout });
  for (const { name, source } of rendered.scripts) {
    if (['host_marker', 'invoke', 'metadata', 'core'].includes(name)) vm.runInContext(source, context);
  }
  const internals = window.__HOST_INTERNALS__;
  assert.equal(context.broken, undefined);
  assert.equal(internals.metadata.currentWindow.label, hostile);
  assert.equal(internals.metadata.currentWebview.label, hostile);
  assert.equal(internals.convertFileSrc('a/b', 'hostcall'), 'hostcall://localhost/a%2Fb');
  internals.invoke('plugin:test|echo');
  assert.deepEqual(sent, [{ url: 'hostcall://localhost/plugin%3Atest%7Cecho', key: hostile }]);
});
