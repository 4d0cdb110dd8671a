// Page world, every frame, before the page's own scripts: the message channel to the
// host. The page sees `hostChannel.postMessage(string)`; the text travels to our script
// in the host's isolated world, which adds who posted it (a page cannot reach that
// world, so it cannot speak for another document).
//
// The text carries the bridge's invoke key, so it must never pass where a page script
// could listen. It goes as an event on a node of our own that is in no document: such
// an event reaches no listener but the ones on that node. The isolated world learns the
// node once, from an event dispatched now, while no page script has run yet to listen.
(function () {
  if (Object.getOwnPropertyDescriptor(window, "hostChannel")) return; // document.open() runs us again
  const dispatch = EventTarget.prototype.dispatchEvent;
  const apply = Reflect.apply;
  const HostEvent = CustomEvent;
  const Handshake = MouseEvent;
  const toText = String;
  const port = document.createElement("span");
  apply(dispatch, document, [new Handshake("__moorhaven_port__", { relatedTarget: port })]);
  const postMessage = function postMessage(message) {
    // Nothing looked up now: a page may have replaced Function.prototype.call and the rest.
    apply(dispatch, port, [new HostEvent("message", { detail: toText(message) })]);
  };
  Object.defineProperty(window, "hostChannel", {
    value: Object.freeze({ postMessage: postMessage }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
