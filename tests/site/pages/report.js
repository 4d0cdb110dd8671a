// Pages tell the test server what they see; the tests read the server's log.
function report(event, data) {
  const body = JSON.stringify(Object.assign({ event: event, page: location.href, top: window === window.top }, data || {}));
  if (!navigator.sendBeacon("/report", body)) fetch("/report", { method: "POST", body: body, keepalive: true });
}
// What the document-start scripts left in this document.
function globals() {
  const internals = window.__HOST_INTERNALS__;
  const channel = Object.getOwnPropertyDescriptor(window, "hostChannel");
  return {
    hostChannel: !!channel && typeof channel.value.postMessage === "function" && Object.isFrozen(channel.value) && !channel.writable,
    isHostApp: window.isHostApp === true,
    invoke: !!internals && typeof internals.invoke === "function",
    metadata: !!internals && !!internals.metadata ? internals.metadata.currentWindow.label : null,
    openReplaced: !/\[native code\]/.test(String(window.open)),
  };
}
function click(id) { document.getElementById(id).click(); }
// A click as the page dispatches it, with modifier keys when asked.
function press(id, init) {
  const link = document.getElementById(id);
  link.dispatchEvent(new MouseEvent("click", Object.assign({ bubbles: true, cancelable: true, button: 0 }, init)));
}
function later(ms, fn) { setTimeout(fn, ms); }
