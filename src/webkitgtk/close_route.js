// Page world, every frame: WebKit only honours window.close() while the history holds
// one entry, so the request travels to the host itself, which decides what a close
// means. Only the top-level document's request counts (see host_relay.js).
(function () {
  const dispatch = EventTarget.prototype.dispatchEvent;
  const HostEvent = CustomEvent;
  const doc = document;
  window.close = function close() {
    dispatch.call(doc, new HostEvent("__moorhaven_host__", { detail: "c" }));
  };
})();
