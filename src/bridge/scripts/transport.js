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
  const reservedHeaders = ['content-type', 'host-callback', 'host-error', 'host-invoke-key'];
  const channelAtStart = window.hostChannel;

  // Set for the rest of this page's life once a custom-scheme request has failed.
  let schemeFailed = false;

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

  // Bytes travel as they are. A plain array goes as the bytes of its values: as text
  // it would arrive as "1,2,3".
  function encodeBody(payload) {
    if (payload instanceof ArrayBuffer || isView(payload)) {
      return { body: payload, type: 'application/octet-stream' };
    }
    if (isArray(payload)) {
      return { body: new Uint8Array(payload), type: 'application/octet-stream' };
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

  async function sendOverScheme(message, encoded) {
    let id;
    let value;
    try {
      const response = await fetchResource(internals.convertFileSrc(message.cmd, 'hostcall'), {
        __proto__: null,
        method: 'POST',
        body: encoded.body,
        headers: requestHeaders(message, encoded.type),
      });
      id = response.headers.get('Host-Response') === 'ok' ? message.callback : message.error;
      const type = (response.headers.get('Content-Type') || '').split(',')[0];
      value = await readBody(response, type);
    } catch (error) {
      console.warn(
        'The custom-scheme transport failed; this page sends its calls over the message channel from now on.',
        error,
      );
      schemeFailed = true;
      sendOverChannel(message);
      return;
    }
    // Outside the try: a callback that throws must not send the call a second time.
    internals.runCallback(id, value);
  }

  function sendOverChannel(message) {
    const options = { ...message.options, customProtocolIpcBlocked: schemeFailed };
    // Written piece by piece so the key goes through no replacer and no toJSON.
    const text =
      '{"cmd":' + json(message.cmd) +
      ',"callback":' + json(message.callback) +
      ',"error":' + json(message.error) +
      ',"options":' + json(options) +
      ',"payload":' + json(message.payload) +
      ',"__HOST_INVOKE_KEY__":' + stringify(key) +
      '}';
    (channelAtStart || window.hostChannel).postMessage(text);
  }

  Object.defineProperty(internals, 'postMessage', {
    value: function postMessage(message) {
      if (schemeFailed) {
        sendOverChannel(message);
        return;
      }
      // Encoded before anything is sent: a payload JSON cannot write (a cycle, a
      // BigInt) throws to the caller instead of being mistaken for a blocked scheme.
      sendOverScheme(message, encodeBody(message.payload));
    },
  });
})();
