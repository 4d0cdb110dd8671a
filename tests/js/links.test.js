'use strict';
// The opener's click script on its own, then together with the link-target script as
// the client injects them: which clicks are cancelled and sent to open_url, which are
// left to the web view, and how link targets and window.open stay in the document.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { openSession, waitFor, useBrowserAndSite } = require('./harness');

const shared = useBrowserAndSite({ before, after });

// A late listener on the window notes whether the click arrived cancelled, then
// cancels it itself so that no case navigates away from the page.
const CLICK_PAGE = `<!doctype html><body><div id="cases"></div><script>
  window.outcomes = [];
  window.addEventListener('click', (event) => {
    const link = event.composedPath().find((node) => node.nodeName && node.nodeName.toUpperCase() === 'A');
    window.outcomes.push({ prevented: event.defaultPrevented, target: link ? link.getAttribute('target') : null });
    event.preventDefault();
  });
</script></body>`;

// Clicks `selector` after putting `html` into the page. Real mouse clicks, except for
// a non-primary button: a synthetic click event can carry any button.
async function clickCase(session, { html, selector = '#link', modifiers = [], button = 0, preventFirst = false }) {
  const { page } = session;
  await page.evaluate(([markup, prevent]) => {
    const cases = document.getElementById('cases');
    cases.innerHTML = markup;
    const host = cases.querySelector('#shadow-host');
    if (host) host.attachShadow({ mode: 'open' }).innerHTML = '<a id="shadow-link" href="https://example.com/shadow" target="_blank">in shadow</a>';
    if (prevent) cases.firstElementChild.addEventListener('click', (event) => event.preventDefault());
  }, [html, preventFirst]);
  const before = session.callsTo('plugin:opener|open_url').length;
  const outcomesBefore = await page.evaluate(() => window.outcomes.length);
  if (button === 0) {
    await page.click(selector, { modifiers });
  } else {
    await page.evaluate(([sel, b]) => {
      document.querySelector(sel).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: b }));
    }, [selector, button]);
  }
  await waitFor(() => page.evaluate((n) => window.outcomes.length > n, outcomesBefore));
  await session.settle();
  const outcome = await page.evaluate(() => window.outcomes[window.outcomes.length - 1]);
  const calls = session.callsTo('plugin:opener|open_url').slice(before).map((call) => call.json);
  return { ...outcome, calls };
}

// Navigations of the top-level page to anywhere the site does not serve are answered
// "204 No Content", so the page stays where it is; their addresses are kept in order,
// and the Referer each was sent with in followed.referers.
async function recordFollowed(session) {
  const followed = [];
  Object.defineProperty(followed, 'referers', { value: [] });
  await session.context.route('**/*', async (route, request) => {
    if (!request.isNavigationRequest() || request.frame() !== session.page.mainFrame() ||
        shared.site.serves(request.url())) {
      await route.fallback();
      return;
    }
    const { referer } = await request.allHeaders();
    followed.push(request.url());
    followed.referers.push(referer);
    await route.fulfill({ status: 204 });
  });
  return followed;
}

// The click is cancelled and handed to the host; refused there, it goes on as a
// navigation of the window to the same address (web addresses only: Chromium leaves
// mail and telephone ones to the system).
async function assertIntercepted(result, url, followed) {
  assert.equal(result.prevented, true, 'the click is cancelled');
  assert.deepEqual(result.calls, [{ url }]);
  if (followed && /^https?:/.test(url)) {
    // A request's address has no fragment.
    const requested = url.split('#')[0];
    await waitFor(() => followed.includes(requested));
    assert.deepEqual(followed.splice(0), [requested]);
  }
}

function assertLeftAlone(result) {
  assert.equal(result.prevented, false, 'the click is not cancelled');
  assert.deepEqual(result.calls, []);
}

describe('the click script on its own', () => {
  let session;
  let followed;
  before(async () => {
    session = await openSession(shared.browser, { omit: ['link_target'] });
    followed = await recordFollowed(session);
    await session.page.goto(shared.site.page('/clicks/page', CLICK_PAGE));
  });
  after(() => session.close());

  const blank = (href) => `<a id="link" href="${href}" target="_blank">link</a>`;
  const intercepted = [
    ['a plain click on a _blank link, with its address resolved', { html: blank('sub/doc?q=1#part') }, () => shared.site.origin + '/clicks/sub/doc?q=1#part'],
    ['an https link', { html: blank('https://example.com/a') }, () => 'https://example.com/a'],
    ['a scheme written in capitals', { html: blank('HTTPS://EXAMPLE.COM/Up') }, () => 'https://example.com/Up'],
    ['a click on an element inside the link', { html: '<a href="https://example.com/n" target="_blank"><span id="inner">x</span></a>', selector: '#inner' }, () => 'https://example.com/n'],
    ['a link inside an open shadow root', { html: '<div id="shadow-host"></div>', selector: '#shadow-link' }, () => 'https://example.com/shadow'],
    ['Ctrl on a _self link', { html: '<a id="link" href="https://example.com/c" target="_self">c</a>', modifiers: ['Control'] }, () => 'https://example.com/c'],
    ['Shift on a link without target', { html: '<a id="link" href="https://example.com/s">s</a>', modifiers: ['Shift'] }, () => 'https://example.com/s'],
  ];
  for (const [name, options, url] of intercepted) {
    test(`intercepts ${name}`, async () => assertIntercepted(await clickCase(session, options), url(), followed));
  }
  // Chromium hands these to the system, and afterwards it delivered no more input to
  // that page (Chromium 156): each gets a page of its own, so the cases after it still
  // get their clicks.
  for (const [name, url] of [['a mail link', 'mailto:someone@example.com'], ['a telephone link', 'tel:+441234']]) {
    test(`intercepts ${name}`, async () => {
      const own = await openSession(shared.browser, { omit: ['link_target'] });
      try {
        await own.page.goto(shared.site.page('/clicks/page', CLICK_PAGE));
        await assertIntercepted(await clickCase(own, { html: blank(url) }), url);
      } finally {
        await own.close();
      }
    });
  }

  const leftAlone = [
    ['a link without target', '<a id="link" href="https://example.com/">x</a>', {}],
    ['a _top link', '<a id="link" href="https://example.com/" target="_top">x</a>', {}],
    ['a link to a named frame', '<a id="link" href="https://example.com/" target="side">x</a>', {}],
    ['Alt held', blank('https://example.com/'), { modifiers: ['Alt'] }],
    ['Meta held', blank('https://example.com/'), { modifiers: ['Meta'] }],
    ['a non-primary button', blank('https://example.com/'), { button: 1 }],
    ['an ftp link', blank('ftp://example.com/f'), {}],
    ['a file link', blank('file:///etc/hosts'), {}],
    ['a javascript link', blank('javascript:void(0)'), {}],
    ['a data link', blank('data:text/plain,x'), {}],
    ['an about link', blank('about:blank'), {}],
    ['an anchor without href', '<a id="link" target="_blank">x</a>', {}],
  ];
  for (const [name, html, options] of leftAlone) {
    test(`leaves alone ${name}`, async () => {
      assertLeftAlone(await clickCase(session, { html, ...options }));
      assert.deepEqual(followed, []);
    });
  }

  test('leaves alone a click the page already cancelled', async () => {
    const result = await clickCase(session, { html: blank('https://example.com/'), preventFirst: true });
    assert.deepEqual(result.calls, []);
  });

  test('lets the click go on when the address cannot be parsed', async () => {
    for (const html of [
      '<a id="link" href="http://[" target="_blank">bad</a>',
      '<svg width="60" height="20"><a id="link" href="https://example.com/svg" target="_blank"><text y="15">svg</text></a></svg>',
    ]) {
      const errors = session.record.pageErrors.length;
      assertLeftAlone(await clickCase(session, { html }));
      assert.match(session.record.pageErrors.slice(errors).join('\n'), /Invalid URL/);
    }
  });

  test('a refused link goes on with its own download, rel and referrer policy', async () => {
    const referrers = [['', shared.site.origin + '/'], ['rel="noreferrer"', undefined],
      ['referrerpolicy="no-referrer"', undefined], ['rel="noopener noreferrer"', undefined]];
    for (const [attributes, referer] of referrers) {
      followed.referers.splice(0);
      const html = `<a id="link" href="https://example.com/r" target="_blank" ${attributes}>r</a>`;
      await assertIntercepted(await clickCase(session, { html }), 'https://example.com/r', followed);
      assert.deepEqual(followed.referers, [referer], attributes);
    }
    // Same-origin, so the browser honours the attribute: a download, not a navigation.
    const download = session.page.waitForEvent('download', { timeout: 5000 });
    const result = await clickCase(session, { html: '<a id="link" href="file.bin" target="_blank" download>d</a>' });
    await assertIntercepted(result, shared.site.origin + '/clicks/file.bin');
    assert.equal((await download).url(), shared.site.origin + '/clicks/file.bin');
    assert.deepEqual(followed, []);
  });

  test('takes the target from the first base element that has one', async () => {
    const page = shared.site.page('/clicks/base', CLICK_PAGE.replace('<body>', '<base href="/x/"><base target="_blank"><base target="_self"><body>'));
    await session.page.goto(page);
    await assertIntercepted(await clickCase(session, { html: '<a id="link" href="https://example.com/b">b</a>' }),
      'https://example.com/b', followed);
    // The link's own attribute wins, even when empty.
    assertLeftAlone(await clickCase(session, { html: '<a id="link" href="https://example.com/b" target="">b</a>' }));
  });
});

describe('the link-target script with the click script', () => {
  let session;
  let followed;
  before(async () => {
    session = await openSession(shared.browser);
    followed = await recordFollowed(session);
  });
  after(() => session.close());

  test('a link to another window is turned into a link to this document', async () => {
    await session.page.goto(shared.site.page('/targets/page', CLICK_PAGE));
    for (const target of ['_blank', '_top', '_parent', 'side']) {
      const result = await clickCase(session, { html: `<a id="link" href="https://example.com/t" target="${target}">t</a>` });
      assert.deepEqual(result, { prevented: false, target: '_self', calls: [] }, target);
    }
    // A download keeps its target, so the click script still takes it.
    const download = await clickCase(session, { html: '<a id="link" href="https://example.com/f" target="_blank" download>f</a>' });
    assert.deepEqual(download, { prevented: true, target: '_blank', calls: [{ url: 'https://example.com/f' }] });
    await assertIntercepted(download, 'https://example.com/f', followed);
    // Before the page's own listeners, so one that stops the click sees the new target too.
    const seen = await session.page.evaluate(async () => {
      document.getElementById('cases').innerHTML = '<a id="own" href="https://example.com/o" target="_blank">o</a>';
      const link = document.getElementById('own');
      return new Promise((resolve) => {
        link.addEventListener('click', (event) => {
          event.stopPropagation();
          event.preventDefault();
          resolve(link.getAttribute('target'));
        });
        link.click();
      });
    });
    assert.equal(seen, '_self');
    // With Ctrl the target becomes _self and the click script intercepts all the same.
    const ctrl = await clickCase(session, { html: '<a id="link" href="https://example.com/k" target="_blank">k</a>', modifiers: ['Control'] });
    assert.deepEqual(ctrl, { prevented: true, target: '_self', calls: [{ url: 'https://example.com/k' }] });
    await assertIntercepted(ctrl, 'https://example.com/k', followed);
  });

  test('a click aimed at the document or the window itself is left alone', async () => {
    await session.page.goto(shared.site.page('/targets/bare', '<!doctype html><title>bare</title>'));
    const errors = session.record.pageErrors.length;
    await session.page.evaluate(() => {
      for (const target of [document, window]) target.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    });
    await session.settle();
    assert.deepEqual(session.record.pageErrors.slice(errors), []);
  });

  test('a plain click on a _blank link navigates the page itself and opens nothing', async () => {
    const landing = shared.site.page('/targets/landing', '<!doctype html><title>landing</title>');
    await session.page.goto(shared.site.page('/targets/real', `<!doctype html><a id="link" href="landing" target="_blank">go</a>`));
    let popups = 0;
    session.context.on('page', () => { popups += 1; });
    await Promise.all([session.page.waitForURL(landing), session.page.click('#link')]);
    assert.equal(popups, 0);
    assert.deepEqual(session.callsTo('plugin:opener|open_url').filter((call) => call.json.url === landing), []);
  });

  test('window.open navigates the document and returns null', async () => {
    const landing = shared.site.page('/targets/opened', '<!doctype html><title>opened</title>');
    await session.page.goto(shared.site.page('/targets/open', '<!doctype html><title>open</title>'));
    const results = await session.page.evaluate(() => {
      const outcome = (f) => { try { return { value: f() }; } catch (error) { return { error: error.name, message: error.message }; } };
      return {
        length: window.open.length,
        none: outcome(() => window.open()),
        empty: outcome(() => window.open('', 'name', 'popup')),
        invalid: outcome(() => window.open('http://[')),
        href: location.href,
      };
    });
    assert.equal(results.length, 1);
    assert.deepEqual(results.none, { value: null });
    assert.deepEqual(results.empty, { value: null });
    assert.equal(results.invalid.error, 'TypeError');
    assert.match(results.invalid.message, /Invalid URL/);
    assert.equal(results.href, shared.site.origin + '/targets/open', 'nothing navigated');

    const [returned] = await Promise.all([
      session.page.evaluate(() => window.open('opened?from=open', '_blank', 'noopener')),
      session.page.waitForURL(landing + '?from=open'),
    ]);
    assert.equal(returned, null);
  });

  test('in a cross-origin frame, _top links and window.open navigate the frame itself', async () => {
    const framed = shared.site.page('/targets/framed', `<!doctype html><a id="top" href="framed-next" target="_top">up</a>`);
    shared.site.page('/targets/framed-next', '<!doctype html><title>next</title>');
    shared.site.page('/targets/framed-opened', '<!doctype html><title>opened</title>');
    const outer = shared.site.page('/targets/outer', `<!doctype html><iframe src="${shared.site.otherOrigin}/targets/framed"></iframe>`);
    await session.page.goto(outer);
    const frame = () => session.page.frames().find((f) => f !== session.page.mainFrame());
    await waitFor(() => frame() && frame().url() === framed.replace(shared.site.origin, shared.site.otherOrigin));
    await frame().click('#top');
    await waitFor(() => frame().url() === shared.site.otherOrigin + '/targets/framed-next');
    await frame().evaluate(() => window.open('framed-opened'));
    await waitFor(() => frame().url() === shared.site.otherOrigin + '/targets/framed-opened');
    assert.equal(session.page.url(), outer, 'the top-level page stays');
  });
});
