'use strict';
// Links that ask for a new window (target "_blank", or Ctrl or Shift held) to a web,
// mail or telephone address are not followed in the page: the host is asked to open
// them with the system's handler instead. Everything else is left to the web view.
// The host wraps this text in a function, so nothing here becomes a page global.
const openedProtocols = ['http:', 'https:', 'mailto:', 'tel:'];

function linkTarget(link) {
  if (link.hasAttribute('target')) {
    return link.getAttribute('target');
  }
  const base = link.ownerDocument.querySelector('base[target]');
  return base ? base.getAttribute('target') : null;
}

// When the host does not open the address, the click goes on as a navigation of the
// window, which the navigation policy judges like any other (an outside address still
// reaches the browser), instead of leaving a link that does nothing. The anchor is our
// own and never in a document, so no listener sees its click, this one included.
function followInWindow(link, url) {
  const anchor = link.ownerDocument.createElement('a');
  anchor.href = url.href;
  anchor.target = '_top';
  for (const name of ['download', 'rel', 'referrerpolicy']) {
    if (link.hasAttribute(name)) {
      anchor.setAttribute(name, link.getAttribute(name));
    }
  }
  anchor.click();
}

window.addEventListener('click', function (event) {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
    return;
  }
  // The composed path reaches into open shadow trees, where event.target does not.
  const link = event.composedPath().find(function (node) {
    return node instanceof Node && node.nodeName.toUpperCase() === 'A';
  });
  if (!link) {
    return;
  }
  if (!link.href || (linkTarget(link) !== '_blank' && !event.ctrlKey && !event.shiftKey)) {
    return;
  }
  // Throws for an address the parser rejects (an SVG link's href object, the raw text
  // of an invalid href): the click then goes on as the web view would handle it.
  const url = new URL(link.href);
  if (!openedProtocols.includes(url.protocol)) {
    return;
  }
  event.preventDefault();
  window.__HOST_INTERNALS__.invoke('plugin:opener|open_url', { url }).then(undefined, function (error) {
    followInWindow(link, url);
    // Still the page's to see, as an unhandled rejection with the host's reason.
    throw error;
  });
});
