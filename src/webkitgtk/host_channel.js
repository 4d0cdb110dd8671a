// Page world, every frame, before the page's own scripts: the message channel to the
// host. The page sees `hostChannel.postMessage(string)`; the text travels as a DOM
// event to our script in the host's isolated world, which adds who posted it (a page
// cannot reach that world, so it cannot speak for another document).
(function () {
  if (Object.getOwnPropertyDescriptor(window, "hostChannel")) return; // document.open() runs us again
  const dispatch = EventTarget.prototype.dispatchEvent;
  const HostEvent = CustomEvent;
  const doc = document;
  const postMessage = function postMessage(message) {
    dispatch.call(doc, new HostEvent("__moorhaven_host__", { detail: "m" + String(message) }));
  };
  Object.defineProperty(window, "hostChannel", {
    value: Object.freeze({ postMessage: postMessage }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
