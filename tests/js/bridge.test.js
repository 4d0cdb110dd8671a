'use strict';
// The bridge's page side in Chromium against the real host: refusals, round trips on
// both transports, the fallback to the message channel, the queue before `ipc`, and
// local content.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { openSession, waitFor, useBrowserAndSite } = require('./harness');

const shared = useBrowserAndSite({ before, after }, (site) => {
  site.page('/blank', '<!doctype html><title>blank</title>');
});

async function withSession(options, body) {
  const session = await openSession(shared.browser, options);
  try {
    await body(session);
  } finally {
    await session.close();
  }
}

test('the permission gate refuses every extension command a page calls', async () => {
  await withSession({}, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    for (const cmd of ['plugin:opener|open_url', 'plugin:window|internal_toggle_maximize', 'plugin:test|echo']) {
      const result = await session.call(cmd, "({ url: new URL('https://example.com/') })");
      assert.deepEqual(result, { ok: false, error: `Command ${cmd} not allowed by ACL` });
    }
    assert.deepEqual(session.host.shellOpens, []);
  });
});

test('a granted command round-trips over the custom scheme', async () => {
  await withSession({ grant: true }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const payload = `({
      text: 'quote " backslash \\\\ é',
      map: new Map([['k', [1, 2]], ['m', new Map([['deep', true]])]]),
      bytes: new Uint8Array([0, 7, 255]),
      buffer: new Uint8Array([9, 8]).buffer,
      custom: { __HOST_SERIALIZE__() { return 'serialised'; } },
      nothing: null,
    })`;
    // Names the transport sets itself are dropped in any spelling.
    const options = `({ headers: { 'X-Extra': 'yes', 'host-invoke-key': 'forged', 'Content-Type': 'text/plain',
      'host-callback': '1', 'HOST-ERROR': '2' } })`;
    const result = await session.call('plugin:test|echo', payload, options);
    assert.deepEqual(result, {
      ok: true,
      value: {
        text: 'quote " backslash \\ é',
        map: { k: [1, 2], m: { deep: true } },
        bytes: [0, 7, 255],
        buffer: [9, 8],
        custom: 'serialised',
        nothing: null,
      },
    });

    const [request] = session.callsTo('plugin:test|echo');
    assert.equal(request.method, 'POST');
    assert.equal(request.url, 'http://hostcall.localhost/plugin%3Atest%7Cecho');
    assert.equal(request.headers['content-type'], 'application/json');
    assert.equal(request.headers['host-invoke-key'], session.key);
    assert.equal(request.headers['x-extra'], 'yes');
    assert.match(request.headers['host-callback'], /^\d+$/);
    assert.match(request.headers['host-error'], /^\d+$/);
    assert.notEqual(request.headers['host-callback'], request.headers['host-error']);

    // Bytes go as bytes and come back as an ArrayBuffer; a plain array goes as the bytes
    // of its values.
    assert.deepEqual(await session.call('plugin:test|echo', 'new Uint8Array([0, 1, 2, 255])'),
      { ok: true, value: { bytes: [0, 1, 2, 255] } });
    assert.deepEqual(await session.call('plugin:test|echo', '[3, 4, 5]'), { ok: true, value: { bytes: [3, 4, 5] } });
    assert.deepEqual(await session.call('plugin:test|echo', 'new Uint8Array([6, 7]).buffer'),
      { ok: true, value: { bytes: [6, 7] } });
    const bytesRequests = session.callsTo('plugin:test|echo').slice(1).map((entry) => entry.headers['content-type']);
    assert.deepEqual(bytesRequests, ['application/octet-stream', 'application/octet-stream', 'application/octet-stream']);

    // A command's own error value, and a payload JSON cannot write, both reject.
    assert.deepEqual(await session.call('plugin:test|fail', "({ message: 'boom' })"), { ok: false, error: 'boom' });
    const cyclic = await session.call('plugin:test|echo', '(() => { const a = {}; a.self = a; return a; })()');
    assert.equal(cyclic.ok, false);
    assert.match(cyclic.error, /^thrown TypeError/);
    // Both callbacks of every settled call are gone.
    assert.equal(await session.page.evaluate(() => window.__HOST_INTERNALS__.callbacks.size), 0);
  });
});

test('after one failed custom-scheme request the page keeps to the message channel', async () => {
  await withSession({ grant: true, abortSchemeRequests: 1 }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const payload = "({ map: new Map([['a', 1]]), bytes: new Uint8Array([1, 2]), text: '</script>\"' })";
    const first = await session.call('plugin:test|echo', payload, "({ headers: { 'X-Extra': 'yes' } })");
    assert.deepEqual(first, { ok: true, value: { map: { a: 1 }, bytes: [1, 2], text: '</script>"' } });
    assert.equal(session.record.schemeRequests.length, 1, 'the failed request was the only one');
    assert.ok(session.record.console.some((m) => m.type === 'warning' && /custom-scheme transport failed/.test(m.text)));

    const [posted] = session.record.messages.map((message) => JSON.parse(message.body));
    assert.deepEqual(Object.keys(posted), ['cmd', 'callback', 'error', 'options', 'payload', '__HOST_INVOKE_KEY__']);
    assert.equal(posted.cmd, 'plugin:test|echo');
    assert.equal(posted.__HOST_INVOKE_KEY__, session.key);
    assert.deepEqual(posted.options, { headers: { 'X-Extra': 'yes' }, customProtocolIpcBlocked: true });
    assert.deepEqual(posted.payload, { map: { a: 1 }, bytes: [1, 2], text: '</script>"' });
    assert.equal(typeof posted.callback, 'number');
    assert.equal(typeof posted.error, 'number');

    // Every later call of the page goes straight to the channel, refusals included.
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 2 })'), { ok: true, value: { n: 2 } });
    // A payload JSON writes as nothing goes as null.
    assert.deepEqual(await session.call('plugin:test|echo', '() => 1'), { ok: true, value: null });
    assert.deepEqual(await session.call('plugin:opener|open_url', "({ url: 'https://example.com/' })"),
      { ok: false, error: 'Command plugin:opener|open_url not allowed by ACL' });
    assert.equal(session.record.schemeRequests.length, 1);
    assert.equal(session.record.messages.length, 4);
    assert.ok(session.record.messages.every((message) => JSON.parse(message.body).options.customProtocolIpcBlocked));

    // A new page tries the custom scheme again.
    await session.page.reload();
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 3 })'), { ok: true, value: { n: 3 } });
    assert.equal(session.record.schemeRequests.length, 2);
    assert.equal(session.record.messages.length, 4);
  });
});

test('calls made before ipc exists leave in order once it appears', async () => {
  // Stands in for an `ipc` that appears late: the core then leaves it to the page.
  const lateIpc = `Object.defineProperty(window.__HOST_INTERNALS__, 'ipc', { configurable: true, get() { return undefined; } });`;
  const url = shared.site.page('/queue', `<!doctype html><script>
    const internals = window.__HOST_INTERNALS__;
    window.results = [1, 2, 3].map((n) => internals.invoke('plugin:test|echo', { n }));
    window.defineIpc = () => {
      Object.defineProperty(internals, 'ipc', { value: (message) => internals.postMessage(message) });
      window.results.push(internals.invoke('plugin:test|echo', { n: 4 }));
    };
  </script>`);
  await withSession({ grant: true, before: { core: lateIpc } }, async (session) => {
    await session.page.goto(url);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(session.callsTo('plugin:test|echo').length, 0, 'nothing leaves while ipc is missing');
    await session.page.evaluate(() => window.defineIpc());
    await waitFor(() => session.callsTo('plugin:test|echo').length === 4);
    assert.deepEqual(session.callsTo('plugin:test|echo').map((call) => call.json.n), [1, 2, 3, 4]);
    assert.deepEqual(await session.page.evaluate(() => Promise.all(window.results)),
      [{ n: 1 }, { n: 2 }, { n: 3 }, { n: 4 }]);
  });
});

const arrived = (session) => session.callsTo('plugin:test|echo').map((call) => call.json.n);
const upTo = (count) => Array.from({ length: count }, (_, n) => n);

// Sends 100 echo calls at once from a blank page, their promises kept in window.burst,
// while the harness answers none; returns once 32 have arrived, with the function that
// lets the answers go.
async function holdBurst(session) {
  await session.page.goto(shared.site.origin + '/blank');
  const release = session.holdSchemeRequests();
  await session.page.evaluate(() => {
    const internals = window.__HOST_INTERNALS__;
    window.burst = Array.from({ length: 100 }, (_, n) => internals.invoke('plugin:test|echo', { n }));
  });
  await waitFor(() => arrived(session).length === 32);
  return release;
}

// The burst's values once all have settled, or a note of those that never did.
function burstResults(session) {
  return session.page.evaluate(() => Promise.race([
    Promise.all(window.burst),
    new Promise((resolve) => setTimeout(() => resolve('some calls never settled'), 5000)),
  ]));
}

// Taken by the transport as its fetch: counts the requests in flight, and the most at once.
const COUNTING_FETCH = `(() => {
  const fetch = window.fetch;
  window.inFlight = { now: 0, most: 0 };
  window.fetch = function (...args) {
    window.inFlight.most = Math.max(window.inFlight.most, ++window.inFlight.now);
    const done = () => { window.inFlight.now--; };
    const request = fetch.apply(this, args);
    request.then(done, done);
    return request;
  };
})();`;

test('a burst keeps 32 calls on the custom scheme at once, the first ones first', async () => {
  await withSession({ grant: true, before: { invoke: COUNTING_FETCH } }, async (session) => {
    const release = await holdBurst(session);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(arrived(session).sort((a, b) => a - b), upTo(32), 'the rest wait for a reply');
    release();
    assert.deepEqual(await burstResults(session), upTo(100).map((n) => ({ n })));
    assert.equal(await session.page.evaluate(() => window.inFlight.most), 32, 'each reply lets one more go');
    assert.deepEqual(arrived(session).sort((a, b) => a - b), upTo(100), 'each call went once');
    assert.equal(await session.page.evaluate(() => window.__HOST_INTERNALS__.callbacks.size), 0);
    // The emptied queue takes a second burst as it took the first.
    const second = await session.page.evaluate(() => Promise.race([
      Promise.all(Array.from({ length: 40 }, (_, n) => window.__HOST_INTERNALS__.invoke('plugin:test|echo', { n: 100 + n }))),
      new Promise((resolve) => setTimeout(() => resolve('some calls never settled'), 5000)),
    ]));
    assert.deepEqual(second, upTo(40).map((n) => ({ n: 100 + n })));
  });
});

test('when the custom scheme fails during a burst, the waiting calls go over the channel', async () => {
  await withSession({ grant: true }, async (session) => {
    // More wait than are in flight: each reply must not be what lets one more go.
    const release = await holdBurst(session);
    session.failSchemeRequests(1);
    release();
    assert.deepEqual(await burstResults(session), upTo(100).map((n) => ({ n })));
    assert.equal(arrived(session).length, 32);
    const overChannel = session.record.messages.map((message) => JSON.parse(message.body).payload.n);
    assert.equal(overChannel.length, 69);
    assert.deepEqual(overChannel.slice(1), upTo(100).slice(32), 'the waiting calls, in order');
  });
});

test('callbacks a page registers run once or until removed, and an unknown id is only a warning', async () => {
  await withSession({}, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const result = await session.page.evaluate(() => {
      const internals = window.__HOST_INTERNALS__;
      const seen = [];
      const once = internals.transformCallback((data) => seen.push(['once', data]), true);
      const kept = internals.transformCallback((data) => seen.push(['kept', data]));
      const empty = internals.transformCallback(undefined, true);
      for (const [id, data] of [[once, 1], [once, 2], [kept, 3], [kept, 4], [empty, 5]]) internals.runCallback(id, data);
      const left = [once, kept, empty].map((id) => internals.callbacks.has(id));
      internals.unregisterCallback(kept);
      internals.runCallback(kept, 6);
      return { seen, left, removed: !internals.callbacks.has(kept), unknown: [once, kept] };
    });
    assert.deepEqual(result.seen, [['once', 1], ['kept', 3], ['kept', 4]]);
    assert.deepEqual(result.left, [false, true, false]);
    assert.equal(result.removed, true);
    const expected = result.unknown.map((id) =>
      `No callback is registered under id ${id}; the page was probably reloaded while a command was still running.`);
    await waitFor(() => session.record.console.filter((m) => m.type === 'warning').length >= 2);
    assert.deepEqual(session.record.console.filter((m) => m.type === 'warning').map((m) => m.text), expected);
  });
});

test('without a message channel, a call the custom scheme cannot carry rejects', async () => {
  await withSession({ grant: true, omit: ['host_channel'] }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    session.failSchemeRequests(1);
    const missing = { ok: false, error: 'thrown Error: The message channel to the host is missing.' };
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 1 })'), missing);
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 2 })'), missing, 'the page keeps off the scheme');
    assert.equal(session.callsTo('plugin:test|echo').length, 1);
  });
});

test('the local content origin serves the placeholder page', async () => {
  const placeholder = fs.readFileSync(path.join(__dirname, '../../dist/index.html'), 'utf8');
  await withSession({}, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const fetched = await session.page.evaluate(async () => {
      const response = await fetch('http://hostapp.localhost/');
      return { status: response.status, type: response.headers.get('Content-Type'), text: await response.text() };
    });
    assert.equal(fetched.status, 200);
    assert.match(fetched.type, /^text\/html/);
    assert.equal(fetched.text, placeholder);

    // Loaded as a page it gets the scripts too, and its calls are refused like any other.
    await session.page.goto('http://hostapp.localhost/');
    assert.equal(await session.page.evaluate(() => window.isHostApp), true);
    assert.deepEqual(await session.call('plugin:opener|open_url', "({ url: 'https://example.com/' })"),
      { ok: false, error: 'Command plugin:opener|open_url not allowed by ACL' });
    assert.equal(session.callsTo('plugin:opener|open_url')[0].headers.origin, 'http://hostapp.localhost');
  });
});

test('an array payload that is not bytes is refused on both transports, and views go as their bytes', async () => {
  await withSession({ grant: true }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const cases = [['[1, 256]', 1], ["['a']", 0], ['[1.5]', 0], ['[-1]', 0], ['[1, , 3]', 1], ['[1n]', 0]];
    const refuse = async () => {
      for (const [payload, index] of cases) {
        assert.deepEqual(await session.call('plugin:test|echo', payload), {
          ok: false,
          error: `thrown TypeError: An array payload holds bytes: item ${index} is not an integer from 0 to 255.`,
        }, payload);
      }
    };
    await refuse();
    assert.equal(session.record.schemeRequests.length, 0, 'nothing left the page');

    // Any view goes as the bytes it covers: the same values on the custom scheme...
    const view = 'new Uint16Array([300, 2]).subarray(1)';
    assert.deepEqual(await session.call('plugin:test|echo', view), { ok: true, value: { bytes: [2, 0] } });
    // ...and on the message channel.
    session.failSchemeRequests(1);
    assert.deepEqual(await session.call('plugin:test|echo', view), { ok: true, value: [2, 0] });
    assert.deepEqual(await session.call('plugin:test|echo', '[0, 255]'), { ok: true, value: [0, 255] });
    const sent = session.record.messages.length;
    await refuse();
    assert.equal(session.record.messages.length, sent, 'nothing left the page');
  });
});

test('a reply whose body cannot be read settles the call once, with an error', async () => {
  await withSession({ grant: true, cutReplyBodies: 1 }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const cut = await session.call('plugin:test|echo', '({ n: 1 })');
    assert.equal(cut.ok, false);
    assert.match(cut.error, /^The reply to plugin:test\|echo could not be read: SyntaxError/);
    // The call reached the host once, and the page did not give up on the custom scheme.
    assert.equal(session.callsTo('plugin:test|echo').length, 1);
    assert.deepEqual(session.record.messages, []);
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 2 })'), { ok: true, value: { n: 2 } });
    assert.equal(session.callsTo('plugin:test|echo').length, 2);

    // A reader the page broke is a reply that cannot be read, too.
    await session.page.evaluate(() => { Response.prototype.json = () => { throw new Error('broken reader'); }; });
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 3 })'),
      { ok: false, error: 'The reply to plugin:test|echo could not be read: Error: broken reader' });
  });
});

test('a header the page cannot give rejects its call with the page\'s own error', async () => {
  await withSession({ grant: true }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    const options = "({ headers: { get 'X-Broken'() { throw new RangeError('no header'); } } })";
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 1 })', options),
      { ok: false, error: 'thrown RangeError: no header' });
    assert.deepEqual(await session.call('plugin:test|echo', '({ n: 2 })'), { ok: true, value: { n: 2 } });
  });
});

// Stands in for the transport with one that answers every call only once all of them
// were made, so every callback id is live at the same time.
const HELD_IPC = `Object.defineProperty(window.__HOST_INTERNALS__, 'ipc', { value: (message) => window.held.push(message) });
  window.held = [];
  window.answerHeld = () => {
    for (const [i, message] of window.held.entries()) window.__HOST_INTERNALS__.runCallback(message.callback, i);
    window.held = [];
  };`;

async function concurrentCalls(session, count) {
  return session.page.evaluate(async (n) => {
    const internals = window.__HOST_INTERNALS__;
    const settled = [];
    for (let i = 0; i < n; i++) {
      settled.push(internals.invoke('plugin:test|any').then((value) => value === i, () => false));
    }
    const ids = new Set(window.held.flatMap((message) => [message.callback, message.error]));
    window.answerHeld();
    const timeout = new Promise((resolve) => setTimeout(() => resolve(null), 5000));
    const results = await Promise.race([Promise.all(settled), timeout]);
    return {
      distinctIds: ids.size,
      settledRight: results ? results.filter(Boolean).length : 'some calls never settled',
      left: internals.callbacks.size,
    };
  }, count);
}

test('callback ids never collide with a live one', async () => {
  // A generator that repeats itself: every id after the first is drawn again until free.
  const repeating = `(() => {
    const sequence = [7, 7, 7, 7, 8, 8, 9];
    let next = 0;
    crypto.getRandomValues = (array) => { array[0] = sequence[Math.min(next++, sequence.length - 1)]; return array; };
  })();`;
  await withSession({ before: { core: repeating + HELD_IPC } }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    assert.deepEqual(await concurrentCalls(session, 1), { distinctIds: 2, settledRight: 1, left: 0 });
  });
  // With the real generator, 100,000 calls in flight hold 200,000 ids at once.
  await withSession({ before: { core: HELD_IPC } }, async (session) => {
    await session.page.goto(shared.site.origin + '/blank');
    assert.deepEqual(await concurrentCalls(session, 100000), { distinctIds: 200000, settledRight: 100000, left: 0 });
  });
});
