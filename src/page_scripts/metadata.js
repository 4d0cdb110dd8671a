// Which window and web view the page lives in. The labels are filled in as JSON
// string literals when the script list is assembled.
(function () {
  'use strict';
  const internals = window.__HOST_INTERNALS__;
  if (Object.getOwnPropertyDescriptor(internals, 'metadata') === undefined) {
    Object.defineProperty(internals, 'metadata', {
      value: {
        currentWindow: { label: __PARAM_WINDOW_LABEL__ },
        currentWebview: { label: __PARAM_WEBVIEW_LABEL__ },
      },
    });
  }
})();
