// Host's isolated world, every frame: relays what the page world asked for to the host,
// with the posting document's origin and address as this world sees them.
(function () {
  const handler = window.webkit.messageHandlers.hostChannel;
  const relay = function (event) {
    const detail = event.detail;
    if (typeof detail !== "string" || detail.length === 0) return;
    if (detail[0] === "m") {
      handler.postMessage({ kind: "message", body: detail.slice(1), origin: self.origin, url: location.href });
    } else if (detail === "c" && window === window.top) {
      handler.postMessage({ kind: "close", body: "", origin: self.origin, url: location.href });
    }
  };
  // document.open() drops listeners and runs this script again; never relay twice.
  if (window.__moorhavenRelay) document.removeEventListener("__moorhaven_host__", window.__moorhavenRelay, true);
  window.__moorhavenRelay = relay;
  document.addEventListener("__moorhaven_host__", relay, true);
})();
