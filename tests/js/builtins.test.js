'use strict';
// The built-in extensions' scripts: path separators, listener removal, drag regions.
const { test, before, after, describe } = require('node:test');
const assert = require('node:assert/strict');
const { openSession, waitFor, useBrowserAndSite } = require('./harness');

const shared = useBrowserAndSite({ before, after });

test('path separators and listener removal', async () => {
  const session = await openSession(shared.browser);
  try {
    await session.page.goto(shared.site.page('/builtins', '<!doctype html><title>builtins</title>'));
    const result = await session.page.evaluate(() => {
      'use strict';
      const internals = window.__HOST_INTERNALS__;
      const descriptor = Object.getOwnPropertyDescriptor(internals.plugins, 'path');
      let assignment = 'kept';
      try { internals.plugins.path = { sep: '/' }; } catch (error) { assignment = error.name; }
      const id = internals.transformCallback(() => {});
      window.__HOST_EVENT_INTERNALS__.unregisterListener('some-event', id);
      return {
        sep: internals.plugins.path.sep,
        delimiter: internals.plugins.path.delimiter,
        writable: descriptor.writable,
        enumerable: descriptor.enumerable,
        assignment,
        eventInternals: Object.keys(window.__HOST_EVENT_INTERNALS__),
        // No listener was ever recorded under that pair, so the callback stays.
        callbackKept: internals.callbacks.has(id),
      };
    });
    assert.deepEqual(result, {
      sep: '\\',
      delimiter: ';',
      writable: false,
      enumerable: false,
      assignment: 'TypeError',
      eventInternals: ['unregisterListener'],
      callbackKept: true,
    });
  } finally {
    await session.close();
  }
});

const DRAG_PAGE = `<!doctype html><style>body { font: 16px sans-serif; } div, p { margin: 8px; }</style>
<div id="deep" data-host-drag-region="deep">
  <span id="deep-span">deep text</span>
  <button id="deep-button">button</button>
  <div id="deep-false" data-host-drag-region="false"><span id="deep-false-span">no</span></div>
  <span id="deep-other" data-host-drag-region="maybe">other <b id="deep-other-child">value</b></span>
  <div id="deep-tab" tabindex="0">tab</div>
  <div id="deep-tab-negative" tabindex="-1">tab -1</div>
  <div id="deep-edit" contenteditable>edit</div>
  <div id="deep-not-edit" contenteditable="false">not edit</div>
  <div id="deep-role" role="switch">role</div>
  <div id="deep-role-other" role="presentation">presentation</div>
  <span id="deep-role-button" role="button">b</span> <span id="deep-role-link" role="link">l</span>
  <span id="deep-role-menuitem" role="menuitem">m</span> <span id="deep-role-tab" role="tab">t</span>
  <span id="deep-role-checkbox" role="checkbox">c</span> <span id="deep-role-radio" role="radio">r</span>
  <span id="deep-role-option" role="option">o</span>
  <a id="deep-a">anchor</a> <label id="deep-label">label</label> <input id="deep-input">
  <select id="deep-select"><option>o</option></select> <textarea id="deep-textarea"></textarea>
  <details><summary id="deep-summary">summary</summary></details>
  <div id="shadow-host"></div>
</div>
<div id="self" data-host-drag-region><span id="self-child">child</span> region text</div>
<div id="true" data-host-drag-region="true">a region marked true with some text</div>
<p id="plain">plain text that can be selected</p>
<script>
  window.seen = [];
  window.rejections = [];
  window.addEventListener('unhandledrejection', (event) => window.rejections.push(event.reason));
  document.getElementById('shadow-host').attachShadow({ mode: 'open' }).innerHTML =
    '<span id="in-shadow" data-host-drag-region>in shadow</span> <span id="in-shadow-plain">plain</span>';
  // On the element: runs before the document's listeners, so it sees every press.
  for (const id of ['deep', 'self', 'true', 'plain']) {
    document.getElementById(id).addEventListener('mousedown', () => window.seen.push('element'));
  }
  // Added after the drag-region script: a press on a region must not reach these.
  document.addEventListener('mousedown', () => window.seen.push('document'));
  window.addEventListener('mousedown', () => window.seen.push('window'));
</script>`;

describe('drag regions', () => {
  let session;
  before(async () => {
    session = await openSession(shared.browser);
    await session.page.goto(shared.site.page('/drag', DRAG_PAGE));
  });
  after(() => session.close());

  async function press(selector, { button = 0, detail = 1 } = {}) {
    const dragging = session.callsTo('plugin:window|start_dragging').length;
    const maximising = session.callsTo('plugin:window|internal_toggle_maximize').length;
    const notCancelled = await session.page.evaluate(([sel, b, d]) => {
      window.seen = [];
      const target = document.querySelector('#shadow-host').shadowRoot.querySelector(sel) || document.querySelector(sel);
      return target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, composed: true, button: b, detail: d }));
    }, [selector, button, detail]);
    await session.settle();
    return {
      cancelled: !notCancelled,
      seen: await session.page.evaluate(() => window.seen),
      dragging: session.callsTo('plugin:window|start_dragging').length - dragging,
      maximising: session.callsTo('plugin:window|internal_toggle_maximize').length - maximising,
    };
  }

  const cases = [
    ['#deep-span', true], ['#deep', true], ['#deep-button', false], ['#deep-false-span', false],
    ['#deep-other', true], ['#deep-other-child', true], ['#deep-tab', false], ['#deep-tab-negative', true], ['#deep-edit', false],
    ['#deep-not-edit', true], ['#deep-role', false], ['#deep-role-other', true], ['#deep-a', false],
    ['#deep-label', false], ['#deep-input', false], ['#deep-summary', false], ['#in-shadow', true], ['#in-shadow-plain', true],
    ['#deep-select', false], ['#deep-textarea', false], ['#deep-role-button', false], ['#deep-role-link', false],
    ['#deep-role-menuitem', false], ['#deep-role-tab', false], ['#deep-role-checkbox', false],
    ['#deep-role-radio', false], ['#deep-role-option', false],
    ['#self', true], ['#self-child', false], ['#true', true], ['#plain', false],
  ];
  test('a press is a drag region exactly where the first deciding element says so', async () => {
    const wrong = [];
    for (const [selector, region] of cases) {
      const result = await press(selector);
      const expected = region
        ? { cancelled: true, seen: ['element'], dragging: 1, maximising: 0 }
        : { cancelled: false, seen: ['element', 'document', 'window'], dragging: 0, maximising: 0 };
      try {
        assert.deepEqual(result, expected);
      } catch {
        wrong.push(`${selector}: ${JSON.stringify(result)}`);
      }
    }
    assert.deepEqual(wrong, []);
    // The host refuses the commands, and the page sees the refusals; nothing else went wrong.
    assert.deepEqual(session.record.pageErrors.filter((error) => !/not allowed by ACL$/.test(error)), []);
  });

  test('a double press toggles maximise; other buttons and counts are left alone', async () => {
    assert.deepEqual(await press('#self', { detail: 2 }), { cancelled: true, seen: ['element'], dragging: 0, maximising: 1 });
    for (const options of [{ detail: 3 }, { detail: 0 }, { button: 1 }, { button: 2 }]) {
      assert.deepEqual(await press('#self', options),
        { cancelled: false, seen: ['element', 'document', 'window'], dragging: 0, maximising: 0 }, JSON.stringify(options));
    }
  });

  test('real presses: no text selection, and the host refuses both commands', async () => {
    const { page } = session;
    async function dragAcross(selector) {
      await page.evaluate(() => window.getSelection().removeAllRanges());
      const box = await page.locator(selector).boundingBox();
      await page.mouse.move(box.x + 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2, { steps: 5 });
      await page.mouse.up();
      return page.evaluate(() => window.getSelection().toString());
    }
    assert.notEqual(await dragAcross('#plain'), '', 'outside a region text is selected');
    assert.equal(await dragAcross('#true'), '', 'inside a region no text is selected');

    await page.evaluate(() => { window.rejections = []; });
    await page.dblclick('#self');
    await waitFor(() => page.evaluate(() => window.rejections.length >= 2));
    assert.deepEqual(await page.evaluate(() => window.rejections.sort()), [
      'Command plugin:window|internal_toggle_maximize not allowed by ACL',
      'Command plugin:window|start_dragging not allowed by ACL',
    ]);
  });
});
