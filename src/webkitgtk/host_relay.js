// Host's isolated world, every frame: relays what the page world asked for to the host,
// with the posting document's origin and address as this world sees them.
(function () {
  const handler = window.webkit.messageHandlers.hostChannel;
  // Messages come only from the page world's channel script, on its own node that is in
  // no document (see host_channel.js), so no page script ever sees their text.
  const message = function (event) {
    const detail = event.detail;
    if (typeof detail !== "string") return;
    handler.postMessage({ kind: "message", body: detail, origin: self.origin, url: location.href });
  };
  // Once per window: the first handshake is the channel script's, made while the
  // document-start scripts run; a later one could only be a page's. Taking the node is
  // said by cancelling the event. The channel script may have run first: ask it again.
  const handshake = function (event) {
    document.removeEventListener("__moorhaven_port__", handshake, true);
    const port = event.relatedTarget;
    if (window.__moorhavenPort || !port || port.isConnected) return;
    window.__moorhavenPort = port;
    port.addEventListener("message", message);
    event.preventDefault();
  };
  if (!window.__moorhavenPort) {
    document.addEventListener("__moorhaven_port__", handshake, true);
    document.dispatchEvent(new Event("__moorhaven_port_wanted__"));
  }
  // Close requests carry nothing secret and may come through the document.
  const relay = function (event) {
    if (event.detail === "c" && window === window.top) {
      handler.postMessage({ kind: "close", body: "", origin: self.origin, url: location.href });
    }
  };
  // A link click that will navigate this top-level document: the host hears of it just
  // before the engine asks about the navigation, which does not say which frame it is
  // for. Registered before any page script, so it runs before the page's own window
  // listeners; the host only uses it for the very next navigation, and only if that
  // navigation goes to this address.
  const topLink = function (event) {
    if (event.defaultPrevented || typeof event.target?.closest !== "function") return;
    const link = event.target.closest("a[href], area[href]");
    if (!link || link.hasAttribute("download")) return;
    const base = document.querySelector("base[target]");
    const target = (link.getAttribute("target") ?? (base ? base.getAttribute("target") : "")).toLowerCase();
    if (target !== "" && target !== "_self" && target !== "_top" && target !== "_parent") return;
    handler.postMessage({ kind: "top-link", body: link.href, origin: self.origin, url: location.href });
  };
  // A form submission that will navigate this top-level document, reported the same way.
  // Its address is what the engine will ask about: the action, and for GET the fields as
  // the query. Where it differs after all (a file field, say), the host falls back to
  // judging the main frame's first response.
  const topForm = function (event) {
    const form = event.target;
    if (event.defaultPrevented || !(form instanceof HTMLFormElement)) return;
    const submitter = event.submitter instanceof HTMLElement ? event.submitter : null;
    const chosen = (name) => (submitter && submitter.hasAttribute("form" + name) ? submitter.getAttribute("form" + name) : null);
    const base = document.querySelector("base[target]");
    const target = (chosen("target") ?? form.getAttribute("target") ?? (base ? base.getAttribute("target") : "")).toLowerCase();
    if (target !== "" && target !== "_self" && target !== "_top" && target !== "_parent") return;
    const method = (chosen("method") ?? form.method).toLowerCase();
    if (method === "dialog") return;
    const address = new URL(submitter && submitter.hasAttribute("formaction") ? submitter.formAction : form.action);
    if (method === "get") address.search = "?" + new URLSearchParams(new FormData(form, submitter)).toString();
    handler.postMessage({ kind: "top-link", body: address.href, origin: self.origin, url: location.href });
  };
  // document.open() drops listeners and runs this script again; never relay twice.
  if (window.__moorhavenRelay) document.removeEventListener("__moorhaven_host__", window.__moorhavenRelay, true);
  window.__moorhavenRelay = relay;
  document.addEventListener("__moorhaven_host__", relay, true);
  if (window === window.top && !window.__moorhavenTopLink) {
    window.__moorhavenTopLink = topLink;
    window.addEventListener("click", topLink, false);
    window.addEventListener("submit", topForm, false);
  }
})();
