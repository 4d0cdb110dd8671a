'use strict';
// Removal of event listeners that a page registered through the bridge's event
// facility: each listener is recorded by event name and listener id with the id of
// the bridge callback it delivers to. This program grants no page the facility's
// listen command, so nothing is ever recorded and removal finds nothing to do.
if (Object.getOwnPropertyDescriptor(window, '__HOST_EVENT_INTERNALS__') === undefined) {
  const listeners = new Map();
  Object.defineProperty(window, '__HOST_EVENT_INTERNALS__', {
    value: Object.freeze({
      unregisterListener: function (event, id) {
        const ofEvent = listeners.get(event);
        const listener = ofEvent ? ofEvent.get(id) : undefined;
        // The record stays: a late event for it must still find where it went.
        if (listener) {
          window.__HOST_INTERNALS__.unregisterCallback(listener.handlerId);
        }
      },
    }),
  });
}
