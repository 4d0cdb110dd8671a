#include "url/host_parser.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "url/encoding.hpp"
#include "url/idna.hpp"

namespace moorhaven::url::detail {
namespace {

using HostResult = std::expected<HostKind, std::string_view>;

constexpr char k_nul = '\0';

bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x7f) return false;
  return true;
}

bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && to_ascii_lower(label[0]) == 'x' && to_ascii_lower(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

// RFC 3492 decoding of the part of an ACE label after "xn--"; empty when it is not
// valid Punycode.
std::optional<std::u32string> punycode_decode(std::string_view input) {
  constexpr std::uint32_t base = 36, t_min = 1, t_max = 26, skew = 38, damp = 700;
  const auto adapt = [&](std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / damp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((base - t_min) * t_max) / 2) {
      delta /= base - t_min;
      k += base;
    }
    return k + (base - t_min + 1) * delta / (delta + skew);
  };
  std::u32string output;
  const std::size_t delimiter = input.rfind('-');
  std::size_t p = 0;
  if (delimiter != std::string_view::npos) {
    for (char c : input.substr(0, delimiter)) output.push_back(static_cast<unsigned char>(c));
    p = delimiter + 1;
  }
  constexpr std::uint32_t k_max = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t n = 128, i = 0, bias = 72;
  while (p < input.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = base;; k += base) {
      if (p >= input.size()) return std::nullopt;
      const char c = to_ascii_lower(input[p++]);
      std::uint32_t digit = 0;
      if (is_ascii_digit(c)) {
        digit = static_cast<std::uint32_t>(c - '0') + 26;
      } else if (c >= 'a' && c <= 'z') {
        digit = static_cast<std::uint32_t>(c - 'a');
      } else {
        return std::nullopt;
      }
      // i counts code points times positions, (n - 128) * (length + 1) + position, so
      // it passes 0x10FFFF for a late character far above ASCII ("localh😀ost"): only
      // the 32 bits overflowing make the label invalid.
      if (digit > (k_max - i) / w) return std::nullopt;
      i += digit * w;
      const std::uint32_t t = k <= bias ? t_min : k >= bias + t_max ? t_max : k - bias;
      if (digit < t) break;
      if (w > k_max / (base - t)) return std::nullopt;
      w *= base - t;
    }
    const auto points = static_cast<std::uint32_t>(output.size() + 1);
    bias = adapt(i - old_i, points, old_i == 0);
    if (i / points > 0x10ffff - n) return std::nullopt;
    n += i / points;
    i %= points;
    output.insert(output.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return output;
}

// In a name that needed mapping, a label that begins with "xn--" is held to what it
// claims to be: the rest must be valid Punycode, and what it decodes to must hold
// something beyond ASCII and must not begin with "xn--" again ("xn--a.ß", "xn--.ü" are
// refused). The mapping libraries check part of this each (and the newest rules not at
// all), so it is checked here on what they return, the same on every platform. A name
// that is ASCII throughout never gets here: it is taken as written.
bool has_invalid_ace_label(std::string_view ascii) {
  for (std::size_t start = 0; start <= ascii.size();) {
    std::size_t end = ascii.find('.', start);
    if (end == std::string_view::npos) end = ascii.size();
    const std::string_view label = ascii.substr(start, end - start);
    if (starts_with_ace_prefix(label)) {
      const auto decoded = punycode_decode(label.substr(4));
      if (!decoded || (decoded->size() >= 4 && decoded->starts_with(U"xn--")) ||
          std::all_of(decoded->begin(), decoded->end(), [](char32_t c) { return c < 0x80; })) {
        return true;
      }
    }
    start = end + 1;
  }
  return false;
}

// Mappings newer than the tables of the libraries behind idna_to_ascii, applied before
// them (a library that already has them maps these code points the same way): since
// Unicode 15.1, U+1E9E LATIN CAPITAL LETTER SHARP S maps to U+00DF (before, to "ss");
// since Unicode 16.0, five CJK compatibility ideographs that were disallowed map to
// their canonical decompositions.
struct NewerMapping {
  std::string_view from;
  std::string_view to;
};
constexpr NewerMapping k_newer_mappings[] = {
    {"\xE1\xBA\x9E", "\xC3\x9F"},              // U+1E9E -> U+00DF
    {"\xF0\xAF\xA1\xA8", "\xE3\x9B\xBC"},      // U+2F868 -> U+36FC
    {"\xF0\xAF\xA1\xB4", "\xE5\xBD\x93"},      // U+2F874 -> U+5F53
    {"\xF0\xAF\xA4\x9F", "\xF0\xA4\x8E\xAB"},  // U+2F91F -> U+243AB
    {"\xF0\xAF\xA5\x9F", "\xE7\xAB\xAE"},      // U+2F95F -> U+7AEE
    {"\xF0\xAF\xA6\xBF", "\xE4\x97\x97"},      // U+2F9BF -> U+45D7
};

std::string_view apply_newer_mappings(std::string_view domain, std::string& storage) {
  // Every source begins with one of these two lead bytes.
  if (domain.find_first_of("\xE1\xF0") == std::string_view::npos) return domain;
  storage.clear();
  for (std::size_t i = 0; i < domain.size();) {
    const auto mapping = std::find_if(
        std::begin(k_newer_mappings), std::end(k_newer_mappings),
        [&](const NewerMapping& m) { return domain.substr(i, m.from.size()) == m.from; });
    if (mapping != std::end(k_newer_mappings)) {
      storage += mapping->to;
      i += mapping->from.size();
    } else {
      storage.push_back(domain[i++]);
    }
  }
  return storage;
}

// What a host's bytes ask of the way to a domain.
enum : std::uint8_t { k_percent = 1, k_non_ascii = 2, k_forbidden = 4 };
constexpr std::uint8_t k_needs_mapping = k_percent | k_non_ascii;
constexpr std::array<std::uint8_t, 256> k_domain_class = [] {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c == '%') {
      classes[c] = k_percent;
    } else if (c >= 0x80) {
      classes[c] = k_non_ascii;
    } else if (k_forbidden_domain.contains(static_cast<unsigned char>(c))) {
      classes[c] = k_forbidden;
    }
  }
  return classes;
}();

// URL Standard #concept-domain-to-ascii
std::optional<std::string_view> domain_to_ascii(std::string_view domain, std::string& out) {
  const std::size_t start = out.size();
  if (is_ascii(domain)) {
    // An ASCII name is only lower-cased, "xn--" labels and all: browsers have always
    // taken such names as written, and the URL test data expects "xn--" and
    // "a.b.c.xn--pokxncvks" (which decodes to characters UTS #46 maps) as they are.
    append_lower(domain, out);
  } else {
    std::string mapped;
    const std::optional<std::string> ascii = idna_to_ascii(apply_newer_mappings(domain, mapped));
    if (!ascii || has_invalid_ace_label(*ascii)) return "domain-to-ASCII";
    out += *ascii;
  }
  const std::string_view result(out.data() + start, out.size() - start);
  if (result.empty()) return "domain-to-ASCII";
  for (char c : result)
    if (k_forbidden_domain.contains(static_cast<unsigned char>(c)) ||
        static_cast<unsigned char>(c) > 0x7f)
      return "domain-invalid-code-point";
  return std::nullopt;
}

// URL Standard #ipv4-number-parser
// Values beyond 32 bits are clamped: every such value fails the range checks anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] | 0x20) == 'x') {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    unsigned digit = 0;
    if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = value * radix + digit;
    if (value > 0xffffffffu) value = std::uint64_t{1} << 33;
  }
  return value;
}

// URL Standard #ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
    if (input.empty()) return false;
  }
  // A number ends in a digit, a hexadecimal digit or the x of a bare "0x": most names
  // are done with here.
  if (input.empty() || !(is_ascii_hex_digit(input.back()) || (input.back() | 0x20) == 'x')) {
    return false;
  }
  const std::size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // Every number, decimal, octal or "0x" hexadecimal, begins with a digit.
  if (last.empty() || !is_ascii_digit(last.front())) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(c);
  return all_digits || parse_ipv4_number(last).has_value();
}

}  // namespace

// URL Standard #concept-ipv6-parser
std::expected<Ipv6Address, std::string_view> parse_ipv6(std::string_view input) {
  Ipv6Address address;
  auto& pieces = address.pieces;
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : k_nul; };
  const auto at_end = [&] { return p >= input.size(); };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::unexpected("IPv6-invalid-compression");
    p += 2;
    compress = ++piece_index;
  }
  while (!at_end()) {
    if (piece_index == 8) return std::unexpected("IPv6-too-many-pieces");
    if (at(p) == ':') {
      if (compress) return std::unexpected("IPv6-multiple-compression");
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && !at_end() && is_ascii_hex_digit(at(p))) {
      value = value * 16 + static_cast<unsigned>(hex_value(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.' && !at_end()) {
      if (length == 0) return std::unexpected("IPv4-in-IPv6-invalid-code-point");
      p -= length;
      if (piece_index > 6) return std::unexpected("IPv4-in-IPv6-too-many-pieces");
      int numbers_seen = 0;
      while (!at_end()) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::unexpected("IPv4-in-IPv6-invalid-code-point");
          }
        }
        if (at_end() || !is_ascii_digit(at(p))) {
          return std::unexpected("IPv4-in-IPv6-invalid-code-point");
        }
        while (!at_end() && is_ascii_digit(at(p))) {
          const unsigned number = static_cast<unsigned>(at(p) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::unexpected("IPv4-in-IPv6-invalid-code-point");
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::unexpected("IPv4-in-IPv6-out-of-range-part");
          ++p;
        }
        pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::unexpected("IPv4-in-IPv6-too-few-parts");
      break;
    }
    if (!at_end() && at(p) == ':') {
      ++p;
      if (at_end()) return std::unexpected("IPv6-invalid-code-point");
    } else if (!at_end()) {
      return std::unexpected("IPv6-invalid-code-point");
    }
    pieces[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(pieces[piece_index], pieces[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::unexpected("IPv6-too-few-pieces");
  }
  return address;
}

namespace {

// URL Standard #concept-opaque-host-parser
HostResult parse_opaque_host(std::string_view input, std::string& out) {
  for (char c : input)
    if (k_forbidden_host.contains(static_cast<unsigned char>(c)))
      return std::unexpected("host-invalid-code-point");
  if (input.empty()) return HostKind::empty;
  append_encoded(input, k_c0_control_set, out);
  return HostKind::opaque;
}

void append_ipv4(std::uint32_t value, std::string& out) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((value >> shift) & 0xff);
    if (shift) out.push_back('.');
  }
}

void append_ipv6(const Ipv6Address& address, std::string& out) {
  // URL Standard #concept-ipv6-serializer: compress the first longest
  // run of two or more zero pieces.
  const auto& pieces = address.pieces;
  int compress = -1;
  int best = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j == i ? i + 1 : j;
  }
  out.push_back('[');
  static constexpr char k_hex_lower[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      out += i == 0 ? "::" : ":";
      i += best - 1;
      continue;
    }
    const unsigned piece = pieces[i];
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 15;
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      out.push_back(k_hex_lower[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
}

}  // namespace

std::expected<std::uint32_t, std::string_view> parse_ipv4(std::string_view input) {
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::size_t parts = 1;
  for (char c : input) parts += c == '.';
  if (parts > 4) return std::unexpected("IPv4-too-many-parts");
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = input.find('.', start);
    const std::string_view part = input.substr(start, dot - start);
    const std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number) return std::unexpected("IPv4-non-numeric-part");
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i)
    if (numbers[i] > 255) return std::unexpected("IPv4-out-of-range-part");
  if (numbers[count - 1] >= (std::uint64_t{1} << (8 * (5 - count)))) {
    return std::unexpected("IPv4-out-of-range-part");
  }
  std::uint64_t ipv4 = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

std::expected<HostKind, std::string_view> parse_host(std::string_view input, bool is_opaque,
                                                     std::string& out) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::unexpected("IPv6-unclosed");
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(address.error());
    append_ipv6(*address, out);
    return HostKind::ipv6;
  }
  if (is_opaque) return parse_opaque_host(input, out);

  const std::size_t start = out.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  std::uint8_t seen = 0;
  const auto classes_of_four = [&](std::size_t at) {
    return static_cast<std::uint8_t>(k_domain_class[bytes[at]] | k_domain_class[bytes[at + 1]] |
                                     k_domain_class[bytes[at + 2]] | k_domain_class[bytes[at + 3]]);
  };
  if (input.size() < 4) {
    for (std::size_t i = 0; i < input.size(); ++i) seen |= k_domain_class[bytes[i]];
  } else {
    for (std::size_t i = 0; i + 4 <= input.size(); i += 4) seen |= classes_of_four(i);
    // The last four once more rather than a byte loop: a class seen twice is still one.
    seen |= classes_of_four(input.size() - 4);
  }
  if (input.empty() || (seen & k_needs_mapping)) {
    std::string decoded;
    std::string_view domain = input;
    if (seen & k_percent) {
      decoded = percent_decode(input);
      std::string repaired;
      if (repair_utf8(decoded, repaired)) decoded = std::move(repaired);
      domain = decoded;
    }
    if (auto failure = domain_to_ascii(domain, out)) return std::unexpected(*failure);
  } else {
    // Plain ASCII: domain to ASCII only lower-cases it.
    if (seen & k_forbidden) return std::unexpected("domain-invalid-code-point");
    append_lower(input, out);
  }
  const std::string_view ascii(out.data() + start, out.size() - start);
  if (ends_in_a_number(ascii)) {
    const auto ipv4 = parse_ipv4(ascii);
    if (!ipv4) return std::unexpected(ipv4.error());
    out.resize(start);
    append_ipv4(*ipv4, out);
    return HostKind::ipv4;
  }
  return HostKind::domain;
}

}  // namespace moorhaven::url::detail

namespace moorhaven::url {

std::string serialize_host(const Host& host) {
  struct Visitor {
    std::string operator()(const Domain& d) const { return d.ascii; }
    std::string operator()(const Ipv4Address& a) const {
      std::string out;
      detail::append_ipv4(a.value, out);
      return out;
    }
    std::string operator()(const Ipv6Address& a) const {
      std::string out;
      detail::append_ipv6(a, out);
      return out;
    }
    std::string operator()(const OpaqueHost& h) const { return h.text; }
    std::string operator()(const EmptyHost&) const { return {}; }
  };
  return std::visit(Visitor{}, host);
}

}  // namespace moorhaven::url
