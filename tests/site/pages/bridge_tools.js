// What the bridge scenarios share: a call's outcome as plain data, and a race against
// a deadline for calls that must never settle. Promise is taken now: a hostile page
// may replace it later.
const OwnPromise = Promise;
function outcome(promise) {
  return promise.then((value) => ({ ok: true, value: value }),
    (error) => ({ ok: false, error: error instanceof Error ? error.name + ": " + error.message : error }));
}
function within(promise, ms) {
  return OwnPromise.race([promise, new OwnPromise((resolve) => setTimeout(() => resolve({ settled: false }), ms))]);
}
// Array payloads that are not bytes: each must be refused before it leaves the page.
const NOT_BYTES = [[1, 256], ["a"], [1.5], [-1]];
function sendNotBytes() {
  return OwnPromise.all(NOT_BYTES.map((payload) => outcome(window.__HOST_INTERNALS__.invoke("plugin:opener|open_url", payload))));
}
