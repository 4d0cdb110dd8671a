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
  window.__HOST_INTERNALS__.invoke('plugin:opener|open_url', { url });
});
