'use strict';
// The client's URL parser against the reference parser of the URL Standard (the
// whatwg-url package) over a few thousand generated addresses: the same seed gives the
// same inputs on every run. The generator spends its inputs where parsers go wrong:
// scheme kinds, IPv4 in every radix and part count, IPv6, percent-encoding, international
// names, ports at their limits, dot segments and backslashes, tabs, newlines, controls
// and non-ASCII anywhere. Every component the URL API reports must agree, or parsing
// must fail on both sides; a difference is a failure unless a row of EXCEPTIONS explains
// it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { URL: ReferenceURL } = require('whatwg-url');

const SEED = 0x30d1ff;
const CASES = 4000;
const FIELDS = ['href', 'origin', 'protocol', 'username', 'password', 'host', 'hostname',
  'port', 'pathname', 'search', 'hash'];

// xorshift32: small, and the same sequence in every Node.
function random(seed) {
  let state = seed >>> 0 || 1;
  const next = () => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state / 0x100000000;
  };
  const int = (n) => Math.floor(next() * n);
  const pick = (list) => list[int(list.length)];
  const chance = (p) => next() < p;
  return { int, pick, chance };
}

const SPECIAL = ['http', 'https', 'ws', 'wss', 'ftp', 'file', 'HTTP', 'hTtPs', 'FILE'];
const NON_SPECIAL = ['foo', 'sc', 'a+b-c.d', 'mailto', 'data', 'javascript', 'blob', 'about',
  'git+ssh', 'X1'];
const BAD_SCHEME = ['1a', '+a', 'a b', 'é', 'a_b'];
const AFTER_SCHEME = ['://', '://', '://', ':', ':/', ':\\\\', ':///', ':/\\', ':\\/', '://///'];
const USERINFO = ['', '', '', 'user@', 'user:pass@', '@', ':@', 'a:b:c@', 'us%3Aer:p%40ss@',
  'a b:c d@', 'é:ü@', 'x@y@', "u'`{}:p|^@", 'user:@', 'u\u{1d518}x:p\u{1f600}ss@'];
const DOMAINS = ['example.com', 'EXAMPLE.Com', 'a', 'a..b', 'example.com.', '.x', 'localhost',
  'LOCALHOST', 'a-b.c_d', 'x.-y-', 'xn--mnchen-3ya.de', 'XN--MNCHEN-3YA.de', 'xn--', 'xn--a',
  'xn--ls8h', 'xn--zca', 'xn--9ca.example', 'xn--a.xn--nxa', 'xn--abc-.x', 'münchen.de',
  'MÜNCHEN.DE', 'faß.de', 'ΣΊΣΥΦΟΣ.gr', 'ｅｘａｍｐｌｅ．ｃｏｍ', 'a。b', 'a．b', 'a｡b',
  '☃.net', '💩.la', 'ab\u00adc', 'a\u200db', 'a\u200cb', 'مثال.إختبار', 'עברית.a',
  '例子.测试', 'localh\u{1f600}ost', 'ß', 'ẞ', '\u2f00', 'ı.com', 'ﬁ', 'a\u0301', '\u0301a', '\ufffd',
  '%41.com', 'ex%2Eample', '%e2%98%83', '%zz', '%', 'a%00b', 'a%20b', 'a<b', 'a^b', 'a|b',
  'a b', 'a#b', 'a%b', '[', ']', 'a:b', 'a\\b', '\u0000', '\u007f', 'a\u00a0b', 'Ｇｏ.com',
  '\ufe0f', 'x.\u0660', '0.example', 'example.0', 'foo.09', 'foo.0x', 'foo.1.2',
  // Letters newer than Unicode 15.0: U+1C89 (Unicode 16, maps to U+1C8A), U+105C0.
  'a\u1c89b', '\u{105c0}.com'];
const IPV6 = ['[::]', '[::1]', '[1:2:3:4:5:6:7:8]', '[::ffff:1.2.3.4]', '[::FFFF:192.168.0.1]',
  '[1::2::3]', '[::1.2.3]', '[1:2:3:4:5:6:7:8:9]', '[0:0::0:0]', '[AbCd::eF]', '[1:0:0:2::3:0]',
  '[0::0:0:5:0:0]', '[::1.2.3.4.5]', '[::1.2.3.256]', '[::01.2.3.4]', '[1:2:3:4:5:6:1.2.3.4]',
  '[1:2:3:4:5:6:7:1.2.3.4]', '[12345::]', '[:1]', '[1:]', '[]', '[::%31]', '[::1]x',
  '[v1.x]', '[::1%25eth0]', '[fe80::1]', '[1:0::]', '[0:0:0:0:0:0:0:0]', '[::1:0:0:0]'];
const PORTS = ['', '', '', ':', ':0', ':1', ':80', ':443', ':21', ':8080', ':65535', ':65536',
  ':99999999999999999999', ':0080', ':-1', ':1a', ':+1', ': 1', ':0x50', ':00000000000000443'];
const SEGMENTS = ['', '.', '..', '%2e', '%2E', '.%2e', '%2e.', '%2E%2e', '...', 'a', 'b', 'b c',
  'é', '%zz', '%2f', 'C:', 'c|', 'C|', '|', 'a;b', 'a?b', '~', "'`\"<>{}", '%00', '\u0000',
  '\ufeff', 'a\u0301'];
const QUERIES = ['', '', '?', '?a=b', '?a b', "?'\"<>`", '?é', '?%00', '??', '?#', '?a=b&c',
  '?\u0000\u001f\u007f', '?{}|^'];
const FRAGMENTS = ['', '', '#', '#a b', '#`', '#é', '#a#b', '#%zz', '#\u0000', '#"<>{}'];
const NOISE = ['\t', '\n', '\r', ' ', '\u0000', '\u0001', '\u001f', '\u007f', '\u00a0',
  '\u3000', '\ufeff', '\u200b', '\\', '/', '%', '%2', '%41', ':', '@', '[', ']', '.', '#',
  '?', 'é', '€', '𝔘', '\ud83d\ude00'];
const BASES = [null, null, 'http://a/b/c/d;p?q', 'https://user:pw@ex.com:8080/dir/file?q#f',
  'file:///C:/dir/file', 'file://host/share/file', 'file:///', 'sc://h/p/q', 'sc:opaque',
  'sc:/p/q', 'about:blank', 'data:text/plain,x', 'nonspecial:/.//p', 'http://[::1]/x',
  'ws://127.0.0.1:99/', 'blob:https://a.example/0d1f', 'http://%e2%98%83/', 'mailto:x@y'];
const RELATIVE = ['', '.', '..', '../..', './x', '/', '//', '///', '//h', '//h/p', '\\\\h\\p',
  '/\\h', '?q', '#f', 'g', 'g;x?y#s', '../g', '/./g', '/../g', 'C:', 'C|/x', '/C:/', 'c:\\x',
  '//C:/x', '..\\..\\x', 'http:', 'http:g', 'http:/g', 'https:g', 'file:g', 'file:', 'file:..',
  'file:/C|/', 'sc:', 'sc:g', '//[::1]:8/p', '%2e%2E/x', '?'];

function ipv4Part(rng) {
  const value = rng.pick([0, 1, 7, 8, 9, 10, 127, 255, 256, 0xffff, 0x10000, 0xffffff,
    0x1000000, 0xffffffff, 0x100000000, rng.int(256), rng.int(0x10000)]);
  switch (rng.int(6)) {
    case 0: return '0' + value.toString(8);
    case 1: return '0x' + value.toString(16);
    case 2: return '0X' + value.toString(16).toUpperCase();
    case 3: return rng.pick(['0x', '0X', '00', '0', '09', '08', '0x0g', '0xx1', '1e1']);
    default: return String(value);
  }
}

function ipv4(rng) {
  const parts = Array.from({ length: 1 + rng.int(5) }, () => ipv4Part(rng));
  if (rng.chance(0.15)) parts.splice(rng.int(parts.length + 1), 0, '');
  let host = parts.join('.');
  if (rng.chance(0.2)) host += '.';
  if (rng.chance(0.1)) host = rng.pick(['a.', 'foo.', '1.a.']) + host;
  // Numbers reach the IPv4 parser only after percent-decoding and the name mapping, which
  // turns full-width digits, letters and dots into ASCII.
  if (rng.chance(0.1)) host = Array.from(host, (c) => (c === '.' ? '\uff0e' : String.fromCodePoint(c.codePointAt(0) + 0xfee0))).join('');
  else if (rng.chance(0.1)) host = host.replace(/[0-9x.]/, (c) => '%' + c.charCodeAt(0).toString(16));
  return host;
}

function host(rng) {
  switch (rng.int(10)) {
    case 0: case 1: case 2: return ipv4(rng);
    case 3: case 4: return rng.pick(IPV6);
    case 5: return '';
    default: {
      let domain = rng.pick(DOMAINS);
      if (rng.chance(0.25)) domain = rng.pick(DOMAINS) + '.' + domain;
      return domain;
    }
  }
}

function path(rng) {
  const count = rng.int(5);
  let text = '';
  for (let i = 0; i < count; i += 1) text += (rng.chance(0.2) ? '\\' : '/') + rng.pick(SEGMENTS);
  return text;
}

function absolute(rng) {
  const special = rng.chance(0.65);
  const scheme = rng.chance(0.03) ? rng.pick(BAD_SCHEME)
    : rng.pick(special ? SPECIAL : NON_SPECIAL);
  let text = scheme + rng.pick(AFTER_SCHEME) + rng.pick(USERINFO) + host(rng) + rng.pick(PORTS);
  text += path(rng) + rng.pick(QUERIES) + rng.pick(FRAGMENTS);
  return text;
}

function relative(rng) {
  return rng.pick(RELATIVE) + (rng.chance(0.4) ? path(rng) : '') + rng.pick(QUERIES)
    + rng.pick(FRAGMENTS);
}

// Noise at random places: the parser strips tabs and newlines anywhere and C0 controls
// and spaces only at the ends, and most other characters mean something somewhere.
function addNoise(rng, text) {
  const chars = Array.from(text);
  const count = 1 + rng.int(3);
  for (let i = 0; i < count; i += 1) {
    const at = rng.chance(0.3) ? rng.pick([0, chars.length]) : rng.int(chars.length + 1);
    chars.splice(at, 0, rng.pick(NOISE));
  }
  return chars.join('');
}

function generate() {
  const rng = random(SEED);
  const cases = [];
  while (cases.length < CASES) {
    const base = rng.pick(BASES);
    let input = base && rng.chance(0.6) ? relative(rng) : absolute(rng);
    if (rng.chance(0.3)) input = addNoise(rng, input);
    cases.push({ input, base });
  }
  return cases;
}

function reference({ input, base }) {
  try {
    const parsed = base === null ? new ReferenceURL(input) : new ReferenceURL(input, base);
    return Object.fromEntries(FIELDS.map((field) => [field, parsed[field]]));
  } catch (error) {
    if (error instanceof TypeError) return { failure: true };
    throw error;
  }
}

function ours(cases) {
  const cli = process.env.URL_CLI;
  if (!cli) throw new Error('URL_CLI is not set: run these tests through CTest, or see tests/js/README.md');
  const requests = cases.map(({ input, base }) => JSON.stringify(base === null ? { input } : { input, base }));
  const out = execFileSync(cli, { input: requests.join('\n') + '\n', maxBuffer: 64 << 20 });
  const lines = out.toString('utf8').split('\n').filter((line) => line !== '');
  assert.equal(lines.length, cases.length, 'url_cli answers every line');
  return lines.map((line) => {
    const answer = JSON.parse(line);
    if ('failure' in answer) return { failure: true };
    return Object.fromEntries(FIELDS.map((field) => [field, answer[field]]));
  });
}

// Differences that are not faults of the parser, each with why. `applies` sees the case
// and both answers; every row must still be needed by some input, so a row outlives
// neither the difference nor the reason.
const EXCEPTIONS = [
  {
    why: 'an ASCII name is taken as written, lower-cased, as the URL test data the parser is '
      + 'held to (tests/url) and browsers take it; the reference holds its "xn--" labels to '
      + 'valid Punycode that decodes beyond ASCII, and fails',
    applies(item, actual, expected) {
      if (!expected.failure || actual.failure || !/^[\x21-\x7e]+$/.test(actual.hostname)) return false;
      const labels = actual.hostname.split('.');
      if (!labels.some((label) => label.startsWith('xn--'))) return false;
      // With those labels plain, the reference takes the same address as it is.
      const plain = labels.map((label) => (label.startsWith('xn--') ? 'x' : label)).join('.');
      const at = actual.href.indexOf(actual.hostname, actual.protocol.length);
      const href = actual.href.slice(0, at) + plain + actual.href.slice(at + actual.hostname.length);
      return reference({ input: href, base: null }).href === href;
    },
  },
  {
    why: 'the reference (whatwg-url 16) garbles a user name or password holding a character '
      + 'beyond U+FFFF: it writes U+FFFD after it and drops a later character ("a😀b@" gives '
      + '"a%F0%9F%98%80%EF%BF%BD@"; the URL Standard, and Node\'s own URL, keep "b")',
    applies(item, actual, expected) {
      if (actual.failure || expected.failure || !/[\u{10000}-\u{10ffff}]/u.test(item.input)) return false;
      const same = FIELDS.every((field) => ['href', 'username', 'password'].includes(field)
        || actual[field] === expected[field]);
      return same && /%EF%BF%BD/.test(expected.username + expected.password)
        && !/%EF%BF%BD/.test(actual.username + actual.password);
    },
  },
  {
    why: "the system's ICU (Debian 12: ICU 72, Unicode 15.0) does not know letters that Unicode "
      + 'added later and refuses them; the reference maps names by Unicode 17',
    applies(item, actual, expected) {
      return actual.failure && !expected.failure && /[\u1c89\u{105c0}]/u.test(item.input);
    },
  },
];

function differs(a, b) {
  return JSON.stringify(a) !== JSON.stringify(b);
}

test('the URL parser agrees with the reference parser on generated addresses', (t) => {
  const cases = generate();
  const answers = ours(cases);
  const used = new Set();
  const unexplained = [];
  let failures = 0;
  cases.forEach((item, i) => {
    const expected = reference(item);
    const actual = answers[i];
    if (expected.failure) failures += 1;
    if (!differs(expected, actual)) return;
    const exception = EXCEPTIONS.find((row) => row.applies(item, actual, expected));
    if (exception) {
      used.add(exception);
      return;
    }
    unexplained.push({ ...item, ours: actual, reference: expected });
  });
  t.diagnostic(`${CASES} inputs, ${failures} failing, ${used.size} kinds of explained difference`);
  // Both kinds of answer are well represented, or the generator has drifted.
  assert.ok(failures > CASES / 20 && failures < CASES / 2, `${failures} of ${CASES} inputs fail to parse`);
  assert.equal(unexplained.length, 0, `${unexplained.length} unexplained differences, the first:\n`
    + unexplained.slice(0, 12).map((d) => JSON.stringify(d)).join('\n'));
  const stale = EXCEPTIONS.filter((row) => !used.has(row)).map((row) => row.why);
  assert.deepEqual(stale, [], 'exceptions no input needs any more');
});
