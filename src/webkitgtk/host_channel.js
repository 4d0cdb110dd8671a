// Page world, every frame, before the page's own scripts: the message channel to the
// host. The page sees `hostChannel.postMessage(string)`; the text travels to our script
// in the host's isolated world, which adds who posted it (a page cannot reach that
// world, so it cannot speak for another document).
//
// The text carries the bridge's invoke key, so it must never pass where a page script
// could listen. It goes as an event on a node of our own that is in no document: such
// an event reaches no listener but the ones on that node. The isolated world learns the
// node from a handshake event on the document while the document-start scripts run,
// before any page script can listen. The engine runs the two worlds' scripts in no set
// order, so whichever comes second starts the handshake: this script at once, or the
// isolated world by asking for it.
(function () {
  if (Object.getOwnPropertyDescriptor(window, "hostChannel")) return; // document.open() runs us again
  const apply = Reflect.apply;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const rootElement = Object.getOwnPropertyDescriptor(Document.prototype, "documentElement").get;
  const firstChild = Object.getOwnPropertyDescriptor(Node.prototype, "firstChild").get;
  const HostEvent = CustomEvent;
  const Handshake = MouseEvent;
  const toText = String;
  const doc = document;
  const port = doc.createElement("span");
  // Set once the isolated world has taken the node (it cancels the handshake).
  let adopted = false;

  const offer = function () {
    const handshake = new Handshake("__moorhaven_port__", { relatedTarget: port, cancelable: true });
    adopted = !apply(dispatch, doc, [handshake]);
  };
  // The engine runs the document-start scripts as soon as the root element exists,
  // before it has any child. Asked only then, no page script can have run yet to ask,
  // or to overhear the answer.
  const parsing = function () {
    const root = apply(rootElement, doc, []);
    return root !== null && apply(firstChild, root, []) !== null;
  };
  const answer = function () {
    apply(unlisten, doc, ["__moorhaven_port_wanted__", answer, true]);
    if (!adopted && !parsing()) offer();
  };
  offer();
  if (!adopted) apply(listen, doc, ["__moorhaven_port_wanted__", answer, true]);

  const postMessage = function postMessage(message) {
    if (!adopted) throw new Error("The message channel to the host is not connected.");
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
