// The message channel to the host on WebView2: one frozen global whose only method
// hands a string to the engine. The engine's function is taken now, before any page
// script runs, so a page that replaces chrome.webview later cannot read what the
// bridge posts.
(function () {
  'use strict';
  if (Object.getOwnPropertyDescriptor(window, 'hostChannel') !== undefined) {
    return;
  }
  const webview = window.chrome.webview;
  const post = webview.postMessage;
  const apply = Reflect.apply;
  Object.defineProperty(window, 'hostChannel', {
    value: Object.freeze({
      postMessage: function (message) {
        apply(post, webview, [message]);
      },
    }),
  });
})();
