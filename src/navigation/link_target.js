// The window shows one site and opens no others: links that name another window, and
// window.open, navigate the document they came from instead, so every top-level
// navigation passes the navigation decision. Runs at the start of every document.
(function () {
  'use strict';

  // Capture phase on the document: runs before the page's own listeners and before
  // the link-opening extension's listener on the window, which then sees "_self".
  document.addEventListener('click', function (event) {
    const target = event.target;
    const anchor = target && typeof target.closest === 'function' ? target.closest('a[target]') : null;
    // A download keeps its target: it is not a navigation of this document.
    if (anchor && anchor.getAttribute('target') !== '_self' && !anchor.hasAttribute('download')) {
      anchor.setAttribute('target', '_self');
    }
  }, true);

  window.open = function (u) {
    if (u) {
      // An address the URL constructor rejects throws its error to the caller.
      location.href = new URL(u, location.href).href;
    }
    return null;
  };
})();
