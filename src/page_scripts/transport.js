// How one call record reaches the host: first over the custom scheme, and over the
// message channel once that has failed on this page.
//
// The per-launch invoke key lives only in this closure. Nothing a page can reach
// holds it: the one function handed out below names the variable but its text never
// contains the value, and every built-in it hands the key to is taken now, before any
// page script could replace it. Objects that carry the key have no prototype, so a
// getter a page puts on Object.prototype never sees them, and the key never passes
// through the replacer or any other page-visible hook.
(function () {
  'use strict';
  const internals = window.__HOST_INTERNALS__;
  if (Object.getOwnPropertyDescriptor(internals, 'postMessage') !== undefined) {
    return;
  }

  const key = __PARAM_INVOKE_KEY__;
  const fetchResource = window.fetch;
  const stringify = JSON.stringify;
  const ownKeys = Object.keys;
  const isView = ArrayBuffer.isView;
  const isArray = Array.isArray;
  const isInteger = Number.isInteger;
  const reservedHeaders = ['content-type', 'host-callback', 'host-error', 'host-invoke-key'];
  const channelAtStart = window.hostChannel;
  // Taken now, like fetch: a page that replaces Promise.prototype.then later is never
  // handed the transport's reactions.
  const promiseThen = Promise.prototype.then;
  const resolved = Promise.resolve.bind(Promise);
  const rejected = Promise.reject.bind(Promise);
  const apply = Reflect.apply;
  function then(promise, onFulfilled, onRejected) {
    apply(promiseThen, promise, [onFulfilled, onRejected]);
  }

  // Set for the rest of this page's life once a custom-scheme request has failed.
  let schemeFailed = false;

  // At most this many calls wait on the custom scheme at once; later ones queue here, in
  // the order they were made. Each request in flight holds a loader, headers, a body and
  // a reply in two processes: a page that sends ten thousand calls at once would have
  // the engine hold them all together, and its allocators keep much of such a peak for
  // good. A few dozen keep the host busy; more made a burst no faster.
  const inFlightLimit = 32;
  let inFlight = 0;
  // The queue's nodes have no prototype, so no page-made setter sees them go by.
  let firstWaiting = null;
  let lastWaiting = null;

  // JSON.stringify cannot write Maps or bytes; pages also get a hook of their own.
  function replacer(_name, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value);
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (value !== null && typeof value === 'object' && typeof value.__HOST_SERIALIZE__ === 'function') {
      return value.__HOST_SERIALIZE__();
    }
    return value;
  }

  function json(value) {
    const text = stringify(value, replacer);
    return text === undefined ? 'null' : text;
  }

  // A plain array is a payload of bytes, one per value. Anything else in it is refused:
  // storing 256 or "a" into bytes would quietly hand the command other data than the
  // page gave.
  function arrayBytes(values) {
    const bytes = new Uint8Array(values.length);
    for (let i = 0; i < values.length; i++) {
      const value = values[i];
      if (typeof value !== 'number' || !isInteger(value) || value < 0 || value > 255) {
        throw new TypeError(
          'An array payload holds bytes: item ' + i + ' is not an integer from 0 to 255.',
        );
      }
      bytes[i] = value;
    }
    return bytes;
  }

  // Arrays and views of any kind become the bytes they stand for, so both transports
  // send the same values: the custom scheme as a body, the channel as a JSON array.
  function payloadOf(message) {
    const payload = message.payload;
    if (isArray(payload)) {
      return arrayBytes(payload);
    }
    if (isView(payload)) {
      return new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
    }
    return payload;
  }

  // Bytes travel as they are.
  function encodeBody(payload) {
    if (payload instanceof ArrayBuffer || isView(payload)) {
      return { body: payload, type: 'application/octet-stream' };
    }
    return { body: stringify(payload, replacer), type: 'application/json' };
  }

  function requestHeaders(message, type) {
    const headers = { __proto__: null };
    const given = message.options ? message.options.headers : undefined;
    if (given) {
      for (const name of ownKeys(given)) {
        if (!reservedHeaders.includes(String(name).toLowerCase())) {
          headers[name] = given[name];
        }
      }
    }
    headers['Content-Type'] = type;
    headers['Host-Callback'] = message.callback;
    headers['Host-Error'] = message.error;
    headers['Host-Invoke-Key'] = key;
    return headers;
  }

  function readBody(response, type) {
    if (type === 'application/json') {
      return response.json();
    }
    if (type === 'text/plain') {
      return response.text();
    }
    return response.arrayBuffer();
  }

  // Settles the call with the host's answer. The host has answered, so the command has
  // run: from here on a failure settles the call, since sending it again could run the
  // command twice.
  function settle(message, response) {
    const id = response.headers.get('Host-Response') === 'ok' ? message.callback : message.error;
    let body;
    try {
      const type = (response.headers.get('Content-Type') || '').split(',')[0];
      // As await would: whatever the read gives becomes a promise of ours.
      body = resolved(readBody(response, type));
    } catch (error) {
      body = rejected(error);
    }
    // The callback runs outside the read's failure handler: one that throws must not
    // touch the outcome.
    then(body, function (value) {
      internals.runCallback(id, value);
    }, function (error) {
      internals.runCallback(message.error,
        'The reply to ' + message.cmd + ' could not be read: ' + String(error));
    });
  }

  function fallBack(message, payload, error) {
    console.warn(
      'The custom-scheme transport failed; this page sends its calls over the message channel from now on.',
      error,
    );
    schemeFailed = true;
    sendOverChannelOrReject(message, payload);
  }

  // A call that cannot go over the channel either rejects.
  function sendOverChannelOrReject(message, payload) {
    try {
      sendOverChannel(message, payload);
    } catch (error) {
      internals.runCallback(message.error, error);
    }
  }

  // Promise reactions rather than an async function: a page sends calls by the thousand,
  // and each suspended frame is one more object alive until its reply.
  function sendOverScheme(message, payload, encoded) {
    if (inFlight >= inFlightLimit) {
      const node = { __proto__: null, message, payload, encoded, next: null };
      if (lastWaiting === null) {
        firstWaiting = node;
      } else {
        lastWaiting.next = node;
      }
      lastWaiting = node;
      return;
    }
    inFlight++;
    let request;
    try {
      request = fetchResource(internals.convertFileSrc(message.cmd, 'hostcall'), {
        __proto__: null,
        method: 'POST',
        body: encoded.body,
        headers: requestHeaders(message, encoded.type),
      });
    } catch (error) {
      request = rejected(error);
    }
    then(request, function (response) {
      sendNext();
      settle(message, response);
    }, function (error) {
      // After this call, so calls keep their order; those waiting go over the channel too.
      try {
        fallBack(message, payload, error);
      } finally {
        sendNext();
      }
    });
  }

  // A call has its reply: the first one waiting takes its place. Once the scheme has
  // failed, every waiting call goes over the channel at once, since no reply on the
  // scheme may ever come to let the next one go.
  function sendNext() {
    inFlight--;
    while (firstWaiting !== null) {
      const node = firstWaiting;
      firstWaiting = node.next;
      if (firstWaiting === null) {
        lastWaiting = null;
      }
      if (!schemeFailed) {
        sendOverScheme(node.message, node.payload, node.encoded);
        return;
      }
      sendOverChannelOrReject(node.message, node.payload);
    }
  }

  function sendOverChannel(message, payload) {
    const options = { ...message.options, customProtocolIpcBlocked: schemeFailed };
    // Written piece by piece so the key goes through no replacer and no toJSON.
    const text =
      '{"cmd":' + json(message.cmd) +
      ',"callback":' + json(message.callback) +
      ',"error":' + json(message.error) +
      ',"options":' + json(options) +
      ',"payload":' + json(payload) +
      ',"__HOST_INVOKE_KEY__":' + stringify(key) +
      '}';
    // Only the channel that was there before any page script: one a page put up later
    // would be handed the key.
    if (!channelAtStart) {
      throw new Error('The message channel to the host is missing.');
    }
    channelAtStart.postMessage(text);
  }

  Object.defineProperty(internals, 'postMessage', {
    value: function postMessage(message) {
      // Checked and encoded before anything is sent: a payload that cannot be sent (an
      // array of non-bytes, a cycle, a BigInt) throws to the caller, on either
      // transport, instead of being mistaken for a blocked scheme.
      const payload = payloadOf(message);
      if (schemeFailed) {
        sendOverChannel(message, payload);
        return;
      }
      sendOverScheme(message, payload, encodeBody(payload));
    },
  });
})();
