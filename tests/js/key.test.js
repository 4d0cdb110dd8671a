'use strict';
// The per-launch invoke key must stay out of reach of page script: not a property of
// anything, not inside any function's text, and not handed to anything a page can
// replace or hook, on either transport.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { openSession, waitFor, useBrowserAndSite } = require('./harness');

const shared = useBrowserAndSite({ before, after });

test('a page that hooks everything it can never sees the invoke key', async (t) => {
  const hunter = fs.readFileSync(path.join(__dirname, 'fixtures/key_hunter.js'), 'utf8');
  const url = shared.site.page('/hunter', `<!doctype html><script>${hunter}</script>
    <a id="download" href="https://example.com/file" target="_blank" download>file</a>`);
  const session = await openSession(shared.browser, { grant: true });
  // The refused download link goes on as a navigation: "No Content" keeps the page.
  await session.context.route('https://example.com/**', (route) => route.fulfill({ status: 204 }));
  try {
    await session.page.goto(url);
    assert.deepEqual(await session.page.evaluate(() => window.tamperResults), [true, true, true, true],
      'the page cannot replace the channel or the bridge members');

    const payload = `({
      map: new Map([['canary-map', new Uint8Array([1])]]),
      bytes: new Uint8Array([2]),
      nested: { text: 'canary-payload' },
      probe: window.keyHunter.serializeProbe,
    })`;
    const options = "({ headers: { 'X-Canary': 'canary-header' } })";
    const viaScheme = await session.call('plugin:test|echo', payload, options);
    assert.equal(viaScheme.ok, true);
    assert.equal(viaScheme.value.probe, 'canary-serialised');
    const refused = await session.call('plugin:opener|open_url', "({ url: 'https://example.com/' })");
    assert.equal(refused.ok, false);
    const thrown = await session.call('plugin:test|echo', '({ probe: window.keyHunter.throwingProbe })');
    assert.equal(thrown.ok, false);
    // The click script calls invoke too.
    await session.page.click('#download');
    await waitFor(() => session.callsTo('plugin:opener|open_url').length === 2);

    session.failSchemeRequests(1);
    const viaFallback = await session.call('plugin:test|echo', payload, options);
    assert.equal(viaFallback.ok, true);
    const viaChannel = await session.call('plugin:test|echo', payload, options);
    assert.equal(viaChannel.ok, true);
    assert.equal(session.record.messages.length, 2);

    const report = await session.page.evaluate(() => window.keyHunter.report());
    // The key did travel: the harness saw it on both transports.
    assert.ok(session.record.schemeRequests.every((entry) => entry.headers['host-invoke-key'] === session.key));
    assert.ok(session.record.messages.every((message) => message.body.includes(session.key)));
    // The hooks were live: they saw the page's own payload, headers and serialiser.
    const seenText = report.seen.join('\n');
    for (const canary of ['canary-payload', 'canary-map', 'canary-header', "throw new Error('probe')"]) {
      assert.ok(seenText.includes(canary), `the hooks saw ${canary}`);
    }
    assert.ok(report.exposed.some((text) => text.startsWith('function postMessage(message)')));
    assert.ok(report.exposed.some((text) => text.startsWith('function invoke(cmd')));
    for (const name of ['invoke', 'postMessage', 'ipc', 'callbacks', 'convertFileSrc', 'transformCallback',
      'unregisterCallback', 'runCallback', 'metadata', 'plugins']) {
      assert.ok(report.internals.includes(name), name);
    }
    t.diagnostic(`searched ${report.seen.length} strings; ${report.exposed.length} exposed functions`);

    const leaks = report.seen.filter((text) => text.includes(session.key));
    assert.deepEqual(leaks, [], 'the key was reachable:\n' + leaks.join('\n---\n'));
    const texts = report.exposed.join('\n---\n');
    assert.ok(!texts.includes(session.key), texts);
  } finally {
    await session.close();
  }
});
