// Alt+Left and Alt+Right, back and forward, in an isolated world of every document.
// The engine counts arrow keys as handled by the page even when no script cancelled
// them, so the keys never come back to the view; this sees the page's verdict instead:
// it listens before any page script can, and looks once the key's dispatch is over.
(() => {
  const handler = window.webkit.messageHandlers.hostHistoryKeys;
  addEventListener("keydown", (event) => {
    if (!event.isTrusted || !event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) return;
    const step = { ArrowLeft: "back", ArrowRight: "forward" }[event.key];
    if (!step) return;
    setTimeout(() => {
      if (!event.defaultPrevented) handler.postMessage(step);
    });
  }, true);
})();
