// Parser tables: each row is an input (and base), and either the serialization that
// the URL Standard gives or the validation error that makes it fail.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "url/host_parser.hpp"
#include "url/url.hpp"

namespace moorhaven::url {
namespace {

struct Case {
  std::string_view input;
  std::string_view expected;  // href, or "!" + failure kind
  std::string_view base = {};
};

void check(const Case& c) {
  SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\" base \"" << c.base << "\"");
  std::optional<Url> base;
  if (!c.base.empty()) {
    auto parsed_base = parse(c.base);
    ASSERT_TRUE(parsed_base) << parsed_base.error().kind;
    base = *parsed_base;
  }
  const auto result = parse(c.input, base ? &*base : nullptr);
  if (c.expected.starts_with('!')) {
    ASSERT_FALSE(result) << "parsed as " << result->href();
    EXPECT_EQ(result.error().kind, c.expected.substr(1));
  } else {
    ASSERT_TRUE(result) << result.error().kind;
    EXPECT_EQ(result->href(), c.expected);
  }
}

void check_all(std::initializer_list<Case> cases) {
  for (const Case& c : cases) check(c);
}

TEST(UrlParse, SchemesAndHostsAreLowerCased) {
  check_all({
      {"HTTPS://Example.COM", "https://example.com/"},
      {"HtTp://WWW.Example.com:8080/A/b?Q#F", "http://www.example.com:8080/A/b?Q#F"},
      {"http://ex%41mple.com/", "http://example.com/"},
      {"http://a_b.example/", "http://a_b.example/"},
      // Every letter, and the bytes next to A and Z that a domain may hold, in words
      // of eight.
      {"HTTP://ABCDEFGHIJKLMNOPQRSTUVWXYZ_`{}~.Z-A/",
       "http://abcdefghijklmnopqrstuvwxyz_`{}~.z-a/"},
      {"Web+Scheme-Name.X:Y", "web+scheme-name.x:Y"},
      // The first and last letters start a scheme; the bytes just beside them do not.
      {"Za:b", "za:b"},
      {"HTTP://AZ/", "http://az/"},  // shorter than a word of eight
      {"zZ:b", "zz:b"},
      {"a@:b", "!missing-scheme-non-relative-URL"},
      {"@a:b", "!missing-scheme-non-relative-URL"},
      {"[a:b", "!missing-scheme-non-relative-URL"},
      {"http://-x-.example/", "http://-x-.example/"},
      {"http://a..b/", "http://a..b/"},
      {"http://example.com./", "http://example.com./"},
  });
}

TEST(UrlParse, InternationalDomainsBecomeAscii) {
  check_all({
      {"https://münchen.example/", "https://xn--mnchen-3ya.example/"},
      {"https://MÜNCHEN.example/", "https://xn--mnchen-3ya.example/"},
      {"https://m%C3%BCnchen.example/", "https://xn--mnchen-3ya.example/"},
      {"http://faß.de/", "http://xn--fa-hia.de/"},  // non-transitional: ß stays
      {"http://ＥＸＡＭＰＬＥ.com/", "http://example.com/"},
      {"http://a.b。c．d｡e/", "http://a.b.c.d.e/"},
      {"http://XN--MNCHEN-3YA.de/", "http://xn--mnchen-3ya.de/"},
      {"http://a_b.münchen.de/", "http://a_b.xn--mnchen-3ya.de/"},
      {"https://☃.net/", "https://xn--n3h.net/"},  // valid in UTS #46, not in IDNA2008
      {"https://xn--n3h.net/", "https://xn--n3h.net/"},
      {"https://%E2%98%83", "https://xn--n3h/"},
      {"http://-münchen.de/", "http://xn---mnchen-o2a.de/"},  // CheckHyphens off
      // Decoding the label again counts past U+10FFFF on the way: 0x1F580 * 10 + 8.
      {"http://localh\U0001F600ost/", "http://xn--localhost-lb26h/"},
      // Beside a label that needs mapping, "xn--" labels are held to what they claim.
      {"http://xn--a.ß/", "!domain-to-ASCII"},                     // decodes to U+0080
      {"http://xn--abc-.ü/", "!domain-to-ASCII"},                  // decodes to plain ASCII
      {"http://xn--xn---3ra.ü/", "!domain-to-ASCII"},              // decodes to "xn--ü"
      {"http://XN--.ü/", "!domain-to-ASCII"},                      // nothing after the prefix
      {"http://xn--ab---3ra.ü/", "http://xn--ab---3ra.xn--tda/"},  // "ab--ü": hyphens 3 and 4
      {"http://ẞ.de/", "http://xn--zca.de/"},  // the capital maps to ß, not to "ss"
      {"http://STRAẞE.de/", "http://xn--strae-oqa.de/"},
      // Disallowed before Unicode 16, mapped to their decompositions since.
      {"http://\U0002F868.com/", "http://xn--snl.com/"},
      {"http://x.\U0002F91F/", "http://x.xn--hb5j/"},
      {"http://1.א/", "!domain-to-ASCII"},          // CheckBidi spans the labels
      {"http://a\u200Cb.de/", "!domain-to-ASCII"},  // CheckJoiners
      {"http://%ff.com/", "!domain-to-ASCII"},      // U+FFFD
      {"http://\u00AD/", "!domain-to-ASCII"},       // maps to nothing
  });
}

// An ASCII name is taken as written, lower-cased, whatever its "xn--" labels decode to.
TEST(UrlParse, AsciiNamesKeepTheirAceLabels) {
  check_all({
      {"http://a.b.c.xn--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
      {"http://a.b.c.XN--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
      {"http://a.b.c.Xn--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
      {"http://10.0.0.xn--pokxncvks", "http://10.0.0.xn--pokxncvks/"},
      {"http://10.0.0.XN--pokxncvks", "http://10.0.0.xn--pokxncvks/"},
      {"http://10.0.0.xN--pokxncvks", "http://10.0.0.xn--pokxncvks/"},
      {"https://xn--/", "https://xn--/"},
      {"file://xn--/p", "file://xn--/p"},
      {"http://xn--a.com/", "http://xn--a.com/"},
      {"http://xn--%61.com/", "http://xn--a.com/"},  // ASCII once decoded
      {"http://xn--xn---3ra/", "http://xn--xn---3ra/"},
      {"http://10.0.0.xn--/", "http://10.0.0.xn--/"},  // ends in a label, not a number
      {"http://xn--a b/", "!domain-invalid-code-point"},
  });
}

TEST(UrlParse, ForbiddenDomainCodePointsFail) {
  check_all({
      {"http://a b/", "!domain-invalid-code-point"},
      {"http://a<b/", "!domain-invalid-code-point"},
      {"http://a^b/", "!domain-invalid-code-point"},
      {"http://a%25b/", "!domain-invalid-code-point"},
      {"http://a%00b/", "!domain-invalid-code-point"},
      {"http://ü%00b/", "!domain-invalid-code-point"},
      {"http://a%2Fb/", "!domain-invalid-code-point"},
      {"http://a%6`b/", "!domain-invalid-code-point"},  // "`" is no hex digit
      {"http://a|b/", "!domain-invalid-code-point"},
      {"http://a\x7f"
       "b/",
       "!domain-invalid-code-point"},
      {"file://h:1/", "!domain-invalid-code-point"},
  });
}

TEST(UrlParse, Ipv4AddressesUseTheStandardsNumberParsing) {
  check_all({
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://127.1/", "http://127.0.0.1/"},
      {"http://0300.0250.1.1/", "http://192.168.1.1/"},
      {"http://255.255.255.255/", "http://255.255.255.255/"},
      {"http://4294967295/", "http://255.255.255.255/"},
      {"http://0xffffffff/", "http://255.255.255.255/"},
      {"http://1.2.3.4./", "http://1.2.3.4/"},
      {"http://0x/", "http://0.0.0.0/"},
      {"http://0XfF/", "http://0.0.0.255/"},
      {"http://0x`/", "http://0x`/"},  // not a number: "`" is no hex digit
      {"http://1.0x10000/", "http://1.1.0.0/"},
      {"http://%30%78%37%66.1/", "http://127.0.0.1/"},
      {"http://１２７.0.0.1/", "http://127.0.0.1/"},
      {"http://1.2.3.4.5.a/", "http://1.2.3.4.5.a/"},
      {"http://4294967296/", "!IPv4-out-of-range-part"},
      {"http://256.0.0.1/", "!IPv4-out-of-range-part"},
      {"http://1.2.3.256/", "!IPv4-out-of-range-part"},
      {"http://1.16777216/", "!IPv4-out-of-range-part"},
      {"http://1.2.3.4.5/", "!IPv4-too-many-parts"},
      {"http://a.1.2.3.4/", "!IPv4-too-many-parts"},
      {"http://1.2.3.09/", "!IPv4-non-numeric-part"},
      {"http://foo.09/", "!IPv4-non-numeric-part"},
      {"http://foo.0x4/", "!IPv4-non-numeric-part"},
      {"http://0..0x300/", "!IPv4-non-numeric-part"},
      // Not special: no IPv4 parsing.
      {"foo://127.1/", "foo://127.1/"},
  });
}

TEST(UrlParse, Ipv6AddressesAreCompressed) {
  check_all({
      {"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
      {"http://[::]/", "http://[::]/"},
      {"http://[1::]/", "http://[1::]/"},
      {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},
      {"http://[0:1:0:1:0:1:0:1]/", "http://[0:1:0:1:0:1:0:1]/"},
      {"http://[1:0::0:0:8]/", "http://[1::8]/"},
      {"http://[ABCD:EF01::1]:8080/", "http://[abcd:ef01::1]:8080/"},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://[::127.0.0.1]/", "http://[::7f00:1]/"},
      {"http://[1:2:3:4:5:6:1.2.3.4]/", "http://[1:2:3:4:5:6:102:304]/"},
      {"foo://[::1]:8/", "foo://[::1]:8/"},
      {"http://[::1/", "!IPv6-unclosed"},
      {"http://[:1]/", "!IPv6-invalid-compression"},
      {"http://[1:::1]/", "!IPv6-multiple-compression"},
      {"http://[1::2::3]/", "!IPv6-multiple-compression"},
      {"http://[1:2:3:4:5:6:7:8:9]/", "!IPv6-too-many-pieces"},
      {"http://[1:2]/", "!IPv6-too-few-pieces"},
      {"http://[g::1]/", "!IPv6-invalid-code-point"},
      {"http://[1:]/", "!IPv6-invalid-code-point"},
      {"http://[12345::1]/", "!IPv6-invalid-code-point"},
      {"http://[::1.2.3]/", "!IPv4-in-IPv6-too-few-parts"},
      {"http://[::1.2.3.256]/", "!IPv4-in-IPv6-out-of-range-part"},
      {"http://[::1.2.3.04]/", "!IPv4-in-IPv6-invalid-code-point"},
      {"http://[::1.2..3]/", "!IPv4-in-IPv6-invalid-code-point"},
      {"http://[1:2:3:4:5:6:7:1.2.3.4]/", "!IPv4-in-IPv6-too-many-pieces"},
      {"http://[::1]x/", "!IPv6-unclosed"},
  });
}

TEST(UrlParse, PortsDropTheirDefaults) {
  check_all({
      {"http://a:80/", "http://a/"},
      {"https://a:443/", "https://a/"},
      {"ws://a:80/", "ws://a/"},
      {"wss://a:443/", "wss://a/"},
      {"ftp://a:21/", "ftp://a/"},
      {"http://a:0080/", "http://a/"},
      {"http://a:443/", "http://a:443/"},
      {"https://a:80/", "https://a:80/"},
      {"foo://a:80/", "foo://a:80/"},
      {"http://a:0/", "http://a:0/"},
      {"http://a:65535/", "http://a:65535/"},
      {"http://a:/", "http://a/"},
      {"http://a:65536/", "!port-out-of-range"},
      {"http://a:99999999999999999999/", "!port-out-of-range"},
      {"http://a:b/", "!port-invalid"},
      {"http://a:8x/", "!port-invalid"},
      {"http://a:99999x/", "!port-invalid"},
      {"http://a:-1/", "!port-invalid"},
  });
}

TEST(UrlParse, CredentialsAreEncodedAndEmptyOnesDropped) {
  check_all({
      {"http://user:pass@host/", "http://user:pass@host/"},
      {"http://user:@host/", "http://user@host/"},
      {"http://:pass@host/", "http://:pass@host/"},
      {"http://:@host/", "http://host/"},
      {"http://@host/", "http://host/"},
      {"http://a@b@host/", "http://a%40b@host/"},
      {"http://a:b@c:d@host/", "http://a:b%40c%3Ad@host/"},
      {"http://a:b:c@host/", "http://a:b%3Ac@host/"},
      {"http://us er;x=y@host/", "http://us%20er%3Bx%3Dy@host/"},
      {"http://ü@host/", "http://%C3%BC@host/"},
      {"http://user@/", "!host-missing"},
      {"http://user@", "!host-missing"},
      {"http://a:b@:80/", "!host-missing"},
  });
}

TEST(UrlParse, BackslashesAreSlashesOnlyInSpecialUrls) {
  check_all({
      {"http:\\\\a\\b\\c", "http://a/b/c"},
      {"https:/\\a/b", "https://a/b"},
      {"http://a/b\\..\\c", "http://a/c"},
      {"foo:\\a\\b", "foo:\\a\\b"},
      {"foo:/a\\b", "foo:/a\\b"},
      {"foo://a\\b/", "!host-invalid-code-point"},
  });
}

TEST(UrlParse, ControlsSpacesTabsAndNewlinesAreRemoved) {
  check_all({
      {" \t\nhttp://a\tb.c/d\re \x01", "http://ab.c/de"},
      {"\x00\x1f http://a/\x00", "!missing-scheme-non-relative-URL"},
      {"h\nt\ttp://a/", "http://a/"},
      {"http://a/ b ", "http://a/%20b"},
      {"\t\n", "!missing-scheme-non-relative-URL"},
      {"", "!missing-scheme-non-relative-URL"},
  });
}

// The look for tabs, newlines and non-ASCII bytes goes sixteen bytes at a time, the last
// sixteen overlapping: such a byte at every place of the path of inputs of several lengths,
// and a C0 control (a near miss for that look) before a tab.
TEST(UrlParse, EveryPlaceOfATabOrNonAsciiByteIsSeen) {
  struct Insert {
    std::string_view input;
    std::string_view output;
  };
  constexpr Insert k_inserts[] = {
      {"\t", ""}, {"\r\n", ""}, {"\xC3\xBC", "%C3%BC"}, {"\xFF", "%EF%BF%BD"}, {"\x01\t", "%01"}};
  const std::string path = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t length = 0; length <= path.size(); ++length) {
    const std::string clean = "http://h/" + path.substr(0, length) + "z";
    for (std::size_t at = 9; at < clean.size(); ++at) {
      for (const Insert& insert : k_inserts) {
        std::string input = clean;
        input.insert(at, insert.input);
        std::string expected = clean;
        expected.insert(at, insert.output);
        check({input, expected});
      }
    }
  }
  check_all({{"a:\tb", "a:b"}, {"a:\xC3\xBC", "a:%C3%BC"}, {"a:b\x01", "a:b"}});
}

// Queries and fragments are copied in runs found sixteen bytes at a time, hosts are
// looked at and lower-cased in words, each with an overlapping last word: a byte to
// encode at every place of queries and fragments of several lengths, and hosts of every
// length up to three words, with a forbidden code point at every place.
TEST(UrlParse, EveryPlaceInARunIsSeen) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (const std::string_view prefix : {"http://h/?", "foo:?", "http://h/#"}) {
    for (std::size_t length = 0; length <= text.size(); ++length) {
      const std::string clean = std::string(prefix) + text.substr(0, length);
      for (std::size_t at = prefix.size(); at <= clean.size(); ++at) {
        std::string input = clean;
        input.insert(at, "<\x7f");
        std::string expected = clean;
        expected.insert(at, "%3C%7F");
        check({input, expected});
      }
    }
  }
  for (std::size_t length = 1; length <= 24; ++length) {
    const std::string upper = "HTTP://" + std::string(length, 'A') + "/";
    check({upper, "http://" + std::string(length, 'a') + "/"});
    for (std::size_t at = 7; at < 7 + length; ++at) {
      std::string input = upper;
      input[at] = '<';
      check({input, "!domain-invalid-code-point"});
    }
  }
}

TEST(UrlParse, ComponentsUseTheirPercentEncodeSets) {
  check_all({
      {"http://a/a b\"c<d>e`f{g}h^i|j%zz", "http://a/a%20b%22c%3Cd%3Ee%60f%7Bg%7Dh%5Ei|j%zz"},
      {"http://a/?a b\"c<d>e'f`{}", "http://a/?a%20b%22c%3Cd%3Ee%27f`{}"},
      {"foo://a/?a b'c", "foo://a/?a%20b'c"},
      {"http://a/#a b\"c<d>e`f'{}#", "http://a/#a%20b%22c%3Cd%3Ee%60f'{}#"},
      {"http://a/ü?ü#ü", "http://a/%C3%BC?%C3%BC#%C3%BC"},
      {"http://a/\xff\xfe", "http://a/%EF%BF%BD%EF%BF%BD"},
      {"http://a/\xe2\x82", "http://a/%EF%BF%BD"},
      {"http://a/%2e%2E/b/%2e/c", "http://a/b/c"},
      {"http://a/.%2e/b/.%2E%2e", "http://a/b/.%2E%2e"},
      {"http://a/b/c/%2E./d", "http://a/b/d"},
  });
}

TEST(UrlParse, OpaquePathsKeepTheirText) {
  check_all({
      {"mailto:Someone@Example.com", "mailto:Someone@Example.com"},
      {"MAILTO:a@b?subject=x y", "mailto:a@b?subject=x%20y"},
      {"tel:+1 (555) 0100", "tel:+1 (555) 0100"},
      {"about:blank", "about:blank"},
      {"data:text/html,<b>a b</b>", "data:text/html,<b>a b</b>"},
      {"blob:https://a.example/0d1f", "blob:https://a.example/0d1f"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"mailto:ü\x7f", "mailto:%C3%BC%7F"},
      {"sc:#a b", "sc:#a%20b"},
  });
}

TEST(UrlParse, OpaquePathSpaceBeforeQueryOrFragmentIsEncoded) {
  check_all({
      {"data:space ?query", "data:space%20?query"},
      {"sc:space ?query", "sc:space%20?query"},
      {"data:space  #fragment", "data:space %20#fragment"},
      {"sc:space  ?query#fragment", "sc:space %20?query#fragment"},
      {"sc:a b c", "sc:a b c"},
      {"sc:a b ? #", "sc:a b%20?%20#"},
      // Tabs and newlines are gone before the parser looks at what follows a space.
      {"sc:opaque \t#hi", "sc:opaque%20#hi"},
      {"sc:opaque\t\t  \t #hi", "sc:opaque  %20#hi"},
      {"sc:opaque \n?hi", "sc:opaque%20?hi"},
      {"#x", "sc:a%20?q#x", "sc:a ?q"},  // a fragment-only reference keeps the base's path
  });
}

TEST(UrlParse, NonSpecialUrlsKeepTheirShape) {
  check_all({
      {"foo://host/p a?q r#f g", "foo://host/p%20a?q%20r#f%20g"},
      {"foo://ÜB/x", "foo://%C3%9CB/x"},
      {"foo://%/", "foo://%/"},
      {"foo://", "foo://"},
      {"foo:///x", "foo:///x"},
      {"foo:/.//p", "foo:/.//p"},
      {"web+x:////p", "web+x:////p"},  // an empty host, not a path
      {"web+x:/.//p", "web+x:/.//p"},
      {"foo:/a/../..//b", "foo:/.//b"},
      {"foo://a b/", "!host-invalid-code-point"},
      {"foo://a@/", "!host-missing"},
  });
}

TEST(UrlParse, FileUrls) {
  check_all({
      {"file:///C:/x", "file:///C:/x"},
      {"file:///C|/x", "file:///C:/x"},
      {"file:C|/x", "file:///C:/x"},
      {"file://C|/x", "file:///C:/x"},
      {"file:/x", "file:///x"},
      {"file:x", "file:///x"},
      {"file:", "file:///"},
      {"FILE://LocalHost/etc", "file:///etc"},
      {"file://Host/share/a", "file://host/share/a"},
      {"file:\\\\h\\s", "file://h/s"},
      {"file:///C:/a/../..", "file:///C:/"},
      {"file:///a/../..", "file:///"},
      {"file:?q", "file:///?q"},
      {"file://[1::8]/", "file://[1::8]/"},
      {"..", "file:///C:/", "file:///C:/a/b"},
      {"/x", "file:///C:/x", "file:///C:/a"},
      {"/D:/x", "file:///D:/x", "file:///C:/a"},
      {"D|", "file:///D:", "file:///C:/a"},
      {"//h/x", "file://h/x", "file:///C:/a"},
      {"x", "file://h/a/x", "file://h/a/b"},
      {"", "file://h/a/b?q", "file://h/a/b?q#f"},
      {"?r", "file://h/a/b?r", "file://h/a/b?q"},
  });
}

TEST(UrlParse, RelativeReferencesResolveAgainstTheBase) {
  constexpr std::string_view base = "http://a/b/c/d;p?q";
  check_all({
      {"g:h", "g:h", base},
      {"g", "http://a/b/c/g", base},
      {"./g", "http://a/b/c/g", base},
      {"g/", "http://a/b/c/g/", base},
      {"/g", "http://a/g", base},
      {"//g", "http://g/", base},
      {"?y", "http://a/b/c/d;p?y", base},
      {"g?y", "http://a/b/c/g?y", base},
      {"#s", "http://a/b/c/d;p?q#s", base},
      {"g#s", "http://a/b/c/g#s", base},
      {";x", "http://a/b/c/;x", base},
      {"", "http://a/b/c/d;p?q", base},
      {".", "http://a/b/c/", base},
      {"..", "http://a/b/", base},
      {"../g", "http://a/b/g", base},
      {"../..", "http://a/", base},
      {"../../../g", "http://a/g", base},
      {"/./g", "http://a/g", base},
      {"/../g", "http://a/g", base},
      {"g.", "http://a/b/c/g.", base},
      {"..g", "http://a/b/c/..g", base},
      {"http:g", "http://a/b/c/g", base},
      // The base's own scheme with an authority: a new host, not a path under the base.
      {"http://g/x", "http://g/x", base},
      {"http:///g", "http://g/", base},
      {"https:g", "https://g/", base},
      {"\\\\x\\y", "http://x/y", base},
      {"//u:p@h:81/z", "http://u:p@h:81/z", base},
      {"g", "http://u@h:81/g", "http://u@h:81/f"},
      {"x", "foo:/a/x", "foo:/a/b"},
      {"//h", "foo://h", "foo:/a/b"},
      {"#f", "about:blank#f", "about:blank"},
      {"#g", "data:x?q#g", "data:x?q#f"},
      {"x", "!missing-scheme-non-relative-URL", "mailto:a@b"},
      {"?x", "!missing-scheme-non-relative-URL", "about:blank"},
  });
}

TEST(UrlParse, FailureKinds) {
  check_all({
      {"community", "!missing-scheme-non-relative-URL"},
      {"/path", "!missing-scheme-non-relative-URL"},
      {"http://", "!host-missing"},
      {"https:///", "!host-missing"},
      {"http://a:b/", "!port-invalid"},
      {"http://a:70000/", "!port-out-of-range"},
      {"http://[x]/", "!IPv6-invalid-code-point"},
  });
}

TEST(UrlComponents, AccessorsReportWhatTheApiReports) {
  const auto url = parse("HTTPS://us%20er:pa:ss@Host.EXAMPLE:8080/p/a?q=1#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://us%20er:pa%3Ass@host.example:8080/p/a?q=1#f");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->protocol(), "https:");
  EXPECT_EQ(url->username(), "us%20er");
  EXPECT_EQ(url->password(), "pa%3Ass");
  EXPECT_EQ(url->host_and_port(), "host.example:8080");
  EXPECT_EQ(url->hostname(), "host.example");
  EXPECT_EQ(url->port(), 8080);
  EXPECT_EQ(url->pathname(), "/p/a");
  EXPECT_EQ(url->search(), "?q=1");
  EXPECT_EQ(url->hash(), "#f");
  EXPECT_TRUE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());
  EXPECT_EQ(url->host(), Host{Domain{"host.example"}});
}

TEST(UrlComponents, EmptyQueryAndFragmentReadAsEmpty) {
  const auto url = parse("foo:/.//p?#");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "foo:/.//p?#");
  EXPECT_EQ(url->pathname(), "//p");
  EXPECT_EQ(url->search(), "");
  EXPECT_EQ(url->hash(), "");
  EXPECT_EQ(url->host(), std::nullopt);
  EXPECT_EQ(url->username(), "");
  EXPECT_EQ(url->host_and_port(), "");
}

TEST(UrlComponents, HostKinds) {
  const auto host_of = [](std::string_view input) { return parse(input).value().host(); };
  EXPECT_EQ(host_of("http://10.0.0.1/"), Host{Ipv4Address{0x0a000001}});
  EXPECT_EQ(host_of("http://[1::2]/"), (Host{Ipv6Address{{1, 0, 0, 0, 0, 0, 0, 2}}}));
  EXPECT_EQ(host_of("foo://Ab/"), Host{OpaqueHost{"Ab"}});
  EXPECT_EQ(host_of("file:///x"), Host{EmptyHost{}});
  EXPECT_EQ(host_of("foo://"), Host{EmptyHost{}});
  EXPECT_EQ(host_of("mailto:x"), std::nullopt);
  EXPECT_EQ(serialize_host(Ipv6Address{{0, 0, 0, 0, 0, 0xffff, 0xc0a8, 1}}), "[::ffff:c0a8:1]");
  EXPECT_EQ(serialize_host(Ipv4Address{0x7f000001}), "127.0.0.1");
}

TEST(UrlOrigin, SchemesWithATupleOriginAndTheRest) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"https://Example.com:443/x", "https://example.com"},
      {"http://example.com:8080/", "http://example.com:8080"},
      {"ws://[::1]:81/", "ws://[::1]:81"},
      {"wss://a/", "wss://a"},
      {"ftp://a:21/", "ftp://a"},
      {"https://u:p@a/", "https://a"},
      {"blob:https://a.example:8443/0d1f", "https://a.example:8443"},
      {"blob:ftp://a/x", "null"},
      {"blob:file:///x", "null"},
      {"blob:blob:https://a/", "null"},
      {"blob:nonsense", "null"},
      {"data:text/html,x", "null"},
      {"about:blank", "null"},
      {"file:///C:/x", "null"},
      {"foo://a/", "null"},
  };
  for (const auto& [input, origin] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(serialize_origin(parse(input).value().origin()), origin);
  }
  const Origin origin = parse("https://a:8443/").value().origin();
  EXPECT_EQ(origin, (Origin{TupleOrigin{"https", Domain{"a"}, 8443}}));
}

TEST(UrlSerialization, ReparsingTheHrefGivesTheSameHref) {
  const std::string_view inputs[] = {
      "foo:/.//p", "web+x:////p?q#f", "http://a/b/../c", "file:C|/x",  "http://[::1.2.3.4]/",
      "sc:/..//p", "nonspecial:/.//", "http://a@b@c/",   "data:a b#c", "foo://%41/%2e",
  };
  for (std::string_view input : inputs) {
    SCOPED_TRACE(input);
    const auto first = parse(input);
    ASSERT_TRUE(first);
    const auto second = parse(first->href());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->href(), first->href());
  }
}

}  // namespace
}  // namespace moorhaven::url
