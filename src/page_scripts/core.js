// The page side of the command bridge: callbacks, invoke, and the address of a custom
// scheme as this engine serves it. Each member is added read-only and not
// enumerable, so page scripts can call them but not replace them.
(function () {
  'use strict';
  const internals = window.__HOST_INTERNALS__;
  // Already installed in this window: WebKitGTK runs the scripts again after
  // document.open(), and the callbacks of calls in flight must survive that.
  if (Object.getOwnPropertyDescriptor(internals, 'invoke') !== undefined) {
    return;
  }

  // Where a scheme's name goes in its address on this engine, filled in when the
  // script list is assembled: { beforeName, afterName }.
  const schemeAddress = __PARAM_SCHEME_ADDRESS__;

  const callbacks = new Map();
  // The built-ins are taken now, bound once: a page that replaced them later could
  // otherwise keep freshId's loop from ever ending.
  const fillRandom = crypto.getRandomValues.bind(crypto);
  const isTaken = Map.prototype.has.bind(callbacks);
  const draw = new Uint32Array(1);
  // Calls made before `ipc` exists, oldest first.
  const queued = [];
  let queueTimer = 0;

  function define(name, value) {
    Object.defineProperty(internals, name, { value });
  }

  // Random, so a page cannot predict the ids of calls it did not make; drawn again while
  // taken, since a reply for one call must never reach another's callback.
  function freshId() {
    do {
      fillRandom(draw);
    } while (isTaken(draw[0]));
    return draw[0];
  }

  function transformCallback(callback, once) {
    const id = freshId();
    callbacks.set(id, once
      ? function (data) {
        callbacks.delete(id);
        return callback && callback(data);
      }
      : callback);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        'No callback is registered under id ' + id +
          '; the page was probably reloaded while a command was still running.',
      );
    }
  }

  function ipcReady() {
    return typeof internals.ipc === 'function';
  }

  // A call that cannot be sent rejects its own promise instead of blocking the queue.
  function send(message) {
    try {
      internals.ipc(message);
    } catch (error) {
      runCallback(message.error, error);
    }
  }

  function flushQueue() {
    queueTimer = 0;
    if (!ipcReady()) {
      queueTimer = setTimeout(flushQueue, 50);
      return;
    }
    while (queued.length > 0) {
      send(queued.shift());
    }
  }

  // A call's two callbacks: whichever runs first removes both, so each runs at most
  // once, as `once` registrations would, without a wrapper apiece. Pages send calls by
  // the thousand; every closure less is work saved for the collector.
  function invoke(cmd, payload = {}, options) {
    return new Promise(function (resolve, reject) {
      let error = 0;
      const callback = freshId();
      callbacks.set(callback, function (result) {
        callbacks.delete(callback);
        callbacks.delete(error);
        resolve(result);
      });
      error = freshId();
      callbacks.set(error, function (reason) {
        callbacks.delete(error);
        callbacks.delete(callback);
        reject(reason);
      });
      const message = { cmd, callback, error, payload, options };
      if (queued.length === 0 && ipcReady()) {
        send(message);
        return;
      }
      // Queued behind earlier calls even when `ipc` has appeared meanwhile, so calls
      // leave in the order they were made.
      queued.push(message);
      if (queueTimer === 0) {
        queueTimer = setTimeout(flushQueue, 50);
      }
    });
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return schemeAddress.beforeName + protocol + schemeAddress.afterName + '/' +
      encodeURIComponent(filePath);
  }

  function ipc(message) {
    internals.postMessage(message);
  }

  define('callbacks', callbacks);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('convertFileSrc', convertFileSrc);
  define('invoke', invoke);
  if (Object.getOwnPropertyDescriptor(internals, 'ipc') === undefined) {
    define('ipc', ipc);
  }
})();
