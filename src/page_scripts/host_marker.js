// Runs first in every document: tells pages they are inside the desktop client and
// creates the object the bridge's other scripts fill in. WebKitGTK runs the
// document-start scripts again after document.open(), so an object that is already
// there is kept as it is.
(function () {
  'use strict';
  window.isHostApp = true;
  if (!window.__HOST_INTERNALS__) {
    window.__HOST_INTERNALS__ = { plugins: {} };
  }
})();
