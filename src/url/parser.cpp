// The basic URL parser: URL Standard #concept-basic-url-parser
//
// The parser writes the serialization straight into the URL's href while it walks the
// input: every component is produced in the order in which the serializer would write
// it, so the only allocation of an ordinary parse is the href itself. Path segments
// live in href as "/segment" runs; popping a segment truncates href. State overrides
// (the API's setters) are not supported: nothing here changes a parsed URL.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "url/byte_scan.hpp"
#include "url/encoding.hpp"
#include "url/host_parser.hpp"
#include "url/url.hpp"

namespace moorhaven::url {

using namespace detail;

namespace {

constexpr int k_eof = -1;
constexpr std::size_t k_none = std::numeric_limits<std::size_t>::max();

// Addresses are indexed with 32 bits; percent-encoding at most triples the input.
constexpr std::size_t k_max_input = std::numeric_limits<std::uint32_t>::max() / 4;

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Bytes that end a run which can be copied to href unchanged, or skipped, per state.
constexpr ByteSet k_path_stop = k_path_set.with("/\\");
constexpr ByteSet k_opaque_path_stop = k_c0_control_set.with(" ?#");
constexpr ByteSet k_authority_stop = ByteSet{}.with("@/\\?#");
constexpr ByteSet k_host_stop = ByteSet{}.with(":/\\?#[]");

bool is_scheme_char(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

bool is_c0_control_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}
bool is_tab_or_newline(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

// Bytes that send an input through the slow paths of parse(): tabs and newlines, which
// go, and bytes beyond ASCII, which must be UTF-8. Looking for everything below 0x0e
// takes a single compare; the other controls among them are rare.
constexpr ByteSet k_maybe_slow = ByteSet{}.with_range(0, 0x0d).with_range(0x80, 0xff);
constexpr ByteSet k_tab_or_newline = ByteSet{}.with("\t\n\r");
constexpr ByteSet k_non_ascii = ByteSet{}.with_range(0x80, 0xff);

// URL Standard #windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// URL Standard #start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_ascii_lower(a[i]) != lower[i]) return false;
  return true;
}

// URL Standard #single-dot-path-segment
bool is_single_dot(std::string_view s) {
  return s == "." || equals_ignoring_case(s, "%2e");
}

// URL Standard #double-dot-path-segment
bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

}  // namespace

class Parser {
 public:
  Parser(std::string_view input, const Url* base) : in_(input), base_(base), out_(url_.href_) {}

  std::expected<Url, UrlError> run();

 private:
  using Failure = std::optional<std::string_view>;

  // One turn of the state machine; inlined into the loop of run(), which calls it
  // for every input byte that no run copy has swallowed.
  [[gnu::always_inline]] Failure step(int c);
  bool special() const { return special_port_ >= 0; }
  bool is_slash(int c) const { return c == '/' || (special() && c == '\\'); }
  bool remaining_starts_with(char c) const {
    return p_ + 1 < size() && in_[static_cast<std::size_t>(p_ + 1)] == c;
  }
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(in_.size()); }
  std::string_view rest() const { return in_.substr(static_cast<std::size_t>(p_)); }
  std::string_view buffer() const {
    return in_.substr(buffer_start_, static_cast<std::size_t>(p_) - buffer_start_);
  }
  void mark_buffer() { buffer_start_ = static_cast<std::size_t>(p_ + 1); }

  void set_scheme(std::string_view scheme);
  void start_authority();
  void finish_userinfo();
  Failure parse_host_into_url(std::string_view input);
  void set_empty_host();
  void set_null_host();
  // Copies the input from the pointer up to the first byte in Stop to href and leaves
  // the pointer on the last byte copied; false when the current byte is in Stop. Long
  // runs (queries, fragments) are looked at sixteen bytes at a time.
  template <const ByteSet& Stop, bool Long = false>
  bool copy_run() {
    const std::size_t end = run_end<Stop, Long>();
    if (end == static_cast<std::size_t>(p_)) return false;
    out_.append(in_.data() + p_, end - static_cast<std::size_t>(p_));
    p_ = static_cast<std::ptrdiff_t>(end) - 1;
    return true;
  }
  // Moves the pointer to the last byte before the first byte in Stop.
  template <const ByteSet& Stop>
  void skip_run() {
    const std::size_t end = run_end<Stop>();
    if (end > static_cast<std::size_t>(p_)) p_ = static_cast<std::ptrdiff_t>(end) - 1;
  }
  template <const ByteSet& Stop, bool Long = false>
  std::size_t run_end() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in_.data());
    std::size_t end = static_cast<std::size_t>(p_);
    if constexpr (Long) {
      return find_first<Stop>(bytes, end, in_.size());
    } else {
      // Four bytes a turn: the runs are what most of an address is made of.
      for (; end + 4 <= in_.size(); end += 4) {
        if (Stop.contains(bytes[end])) return end;
        if (Stop.contains(bytes[end + 1])) return end + 1;
        if (Stop.contains(bytes[end + 2])) return end + 2;
        if (Stop.contains(bytes[end + 3])) return end + 3;
      }
      while (end < in_.size() && !Stop.contains(bytes[end])) ++end;
      return end;
    }
  }
  void begin_path() { url_.pathname_start_ = static_cast<std::uint32_t>(out_.size()); }
  void copy_base_authority();
  void copy_base_path() { out_ += base_->pathname(); }
  void copy_base_query();
  void shorten_path();
  void open_segment();
  void start_query();
  void start_fragment();

  std::string_view in_;
  const Url* base_;
  Url url_;
  std::string& out_;
  State state_ = State::scheme_start;
  std::ptrdiff_t p_ = 0;
  std::size_t buffer_start_ = 0;
  int special_port_ = -1;
  bool is_file_ = false;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  std::size_t password_colon_ = k_none;
  std::size_t userinfo_start_ = 0;
  std::uint32_t port_value_ = 0;
  bool port_digits_ = false;
  bool segment_open_ = false;
  std::size_t segment_start_ = 0;
  std::size_t query_start_ = k_none;
  std::size_t fragment_start_ = k_none;
};

void Parser::set_scheme(std::string_view scheme) {
  special_port_ = special_scheme_port(scheme);
  is_file_ = special_port_ == 0;
}

void Parser::start_authority() {
  out_.append("//", 2);
  userinfo_start_ = out_.size();
  mark_buffer();
}

// Credentials were written as they came; drop the separators of empty ones.
void Parser::finish_userinfo() {
  std::size_t username_end = out_.size();
  if (password_colon_ != k_none) {
    username_end = password_colon_;
    if (out_.size() == password_colon_ + 1) out_.pop_back();
  }
  url_.username_end_ = static_cast<std::uint32_t>(username_end);
  if (out_.size() > userinfo_start_) out_.push_back('@');
  url_.host_start_ = static_cast<std::uint32_t>(out_.size());
}

Parser::Failure Parser::parse_host_into_url(std::string_view input) {
  auto host = parse_host(input, !special(), out_);
  if (!host) return host.error();
  url_.host_kind_ = *host;
  url_.host_end_ = static_cast<std::uint32_t>(out_.size());
  return std::nullopt;
}

void Parser::set_empty_host() {
  out_.append("//", 2);
  const auto here = static_cast<std::uint32_t>(out_.size());
  url_.username_end_ = url_.host_start_ = url_.host_end_ = here;
  url_.host_kind_ = HostKind::empty;
}

void Parser::set_null_host() {
  url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.scheme_end_ + 1;
  url_.host_kind_ = HostKind::none;
}

// Username, password, host and port of the base. The scheme is the same, so the base's
// offsets hold for the copy.
void Parser::copy_base_authority() {
  if (!base_->has_host()) {
    set_null_host();
  } else {
    out_.append(base_->href_, base_->scheme_end_ + 1,
                base_->pathname_start_ - (base_->scheme_end_ + 1));
    url_.username_end_ = base_->username_end_;
    url_.host_start_ = base_->host_start_;
    url_.host_end_ = base_->host_end_;
    url_.host_kind_ = base_->host_kind_;
    url_.port_ = base_->port_;
  }
  begin_path();
}

void Parser::copy_base_query() {
  if (base_->search_start_ == base_->hash_start_) return;
  query_start_ = out_.size();
  out_.append(base_->href_, base_->search_start_, base_->hash_start_ - base_->search_start_);
}

// URL Standard #shorten-a-urls-path
void Parser::shorten_path() {
  const std::string_view path = std::string_view(out_).substr(url_.pathname_start_);
  if (is_file_ && path.size() == 3 && is_ascii_alpha(path[1]) && path[2] == ':') return;
  const std::size_t last = path.rfind('/');
  if (last != std::string_view::npos) out_.resize(url_.pathname_start_ + last);
}

void Parser::open_segment() {
  segment_start_ = out_.size();
  out_.push_back('/');
  segment_open_ = true;
}

void Parser::start_query() {
  query_start_ = out_.size();
  out_.push_back('?');
  state_ = State::query;
}

void Parser::start_fragment() {
  fragment_start_ = out_.size();
  out_.push_back('#');
  state_ = State::fragment;
}

inline Parser::Failure Parser::step(int c) {
  switch (state_) {
    // URL Standard #scheme-start-state
    case State::scheme_start:
      if (c != k_eof && is_ascii_alpha(static_cast<char>(c))) {
        // The scheme state would take the rest of the run byte by byte; take it whole.
        std::size_t end = static_cast<std::size_t>(p_) + 1;
        while (end < in_.size() && is_scheme_char(in_[end])) ++end;
        append_lower(in_.substr(static_cast<std::size_t>(p_), end - static_cast<std::size_t>(p_)),
                     out_);
        p_ = static_cast<std::ptrdiff_t>(end) - 1;
        state_ = State::scheme;
      } else {
        state_ = State::no_scheme;
        --p_;
      }
      break;

    // URL Standard #scheme-state
    case State::scheme:
      if (c == ':') {
        url_.scheme_end_ = static_cast<std::uint32_t>(out_.size());
        set_scheme(out_);
        out_.push_back(':');
        if (is_file_) {
          state_ = State::file;
        } else if (special() && base_ && base_->scheme() == url_.scheme()) {
          state_ = State::special_relative_or_authority;
        } else if (special()) {
          state_ = State::special_authority_slashes;
        } else if (remaining_starts_with('/')) {
          state_ = State::path_or_authority;
          ++p_;
        } else {
          url_.opaque_path_ = true;
          set_null_host();
          begin_path();
          state_ = State::opaque_path;
        }
      } else {
        out_.clear();
        state_ = State::no_scheme;
        p_ = -1;
      }
      break;

    // URL Standard #no-scheme-state
    case State::no_scheme:
      if (!base_ || (base_->opaque_path_ && c != '#')) {
        return "missing-scheme-non-relative-URL";
      }
      if (base_->opaque_path_) {
        // Everything but the fragment is the base's; so are its offsets.
        out_.assign(base_->href_, 0, base_->hash_start_);
        url_.scheme_end_ = base_->scheme_end_;
        set_scheme(url_.scheme());
        set_null_host();
        url_.pathname_start_ = base_->pathname_start_;
        url_.opaque_path_ = true;
        if (base_->search_start_ != base_->hash_start_) query_start_ = base_->search_start_;
        start_fragment();
      } else {
        out_.assign(base_->href_, 0, base_->scheme_end_ + 1);
        url_.scheme_end_ = base_->scheme_end_;
        set_scheme(url_.scheme());
        state_ = is_file_ ? State::file : State::relative;
        --p_;
      }
      break;

    // URL Standard #special-relative-or-authority-state
    case State::special_relative_or_authority:
      if (c == '/' && remaining_starts_with('/')) {
        state_ = State::special_authority_ignore_slashes;
        ++p_;
      } else {
        state_ = State::relative;
        --p_;
      }
      break;

    // URL Standard #path-or-authority-state
    case State::path_or_authority:
      if (c == '/') {
        state_ = State::authority;
        start_authority();
      } else {
        set_null_host();
        begin_path();
        state_ = State::path;
        --p_;
      }
      break;

    // URL Standard #relative-state
    case State::relative:
      if (is_slash(c)) {
        state_ = State::relative_slash;
      } else {
        copy_base_authority();
        copy_base_path();
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          copy_base_query();
          start_fragment();
        } else if (c != k_eof) {
          shorten_path();
          state_ = State::path;
          --p_;
        } else {
          copy_base_query();
        }
      }
      break;

    // URL Standard #relative-slash-state
    case State::relative_slash:
      if (special() && is_slash(c)) {
        state_ = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = State::authority;
        start_authority();
      } else {
        copy_base_authority();
        state_ = State::path;
        --p_;
      }
      break;

    // URL Standard #special-authority-slashes-state
    case State::special_authority_slashes:
      if (c == '/' && remaining_starts_with('/')) {
        ++p_;
      } else {
        --p_;
      }
      state_ = State::special_authority_ignore_slashes;
      break;

    // URL Standard #special-authority-ignore-slashes-state
    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --p_;
        start_authority();
      }
      break;

    // URL Standard #authority-state
    case State::authority:
      if (c == '@') {
        if (at_sign_seen_) out_.append("%40", 3);
        at_sign_seen_ = true;
        for (char b : buffer()) {
          if (b == ':' && password_colon_ == k_none) {
            password_colon_ = out_.size();
            out_.push_back(':');
          } else {
            append_encoded(static_cast<unsigned char>(b), k_userinfo_set, out_);
          }
        }
        mark_buffer();
      } else if (c == k_eof || is_slash(c) || c == '?' || c == '#') {
        if (at_sign_seen_ && buffer().empty()) return "host-missing";
        finish_userinfo();
        p_ = static_cast<std::ptrdiff_t>(buffer_start_) - 1;
        state_ = State::host;
      } else {
        skip_run<k_authority_stop>();
      }
      break;

    // URL Standard #host-state
    case State::host:
      if (c == ':' && !inside_brackets_) {
        if (buffer().empty()) return "host-missing";
        if (auto failure = parse_host_into_url(buffer())) return failure;
        state_ = State::port;
      } else if (c == k_eof || is_slash(c) || c == '?' || c == '#') {
        if (special() && buffer().empty()) return "host-missing";
        if (auto failure = parse_host_into_url(buffer())) return failure;
        begin_path();
        state_ = State::path_start;
        --p_;
      } else if (c == '[') {
        inside_brackets_ = true;
      } else if (c == ']') {
        inside_brackets_ = false;
      } else {
        skip_run<k_host_stop>();
      }
      break;

    // URL Standard #port-state
    case State::port:
      if (c != k_eof && is_ascii_digit(static_cast<char>(c))) {
        port_value_ = port_value_ * 10 + static_cast<std::uint32_t>(c - '0');
        if (port_value_ > 65535) port_value_ = 65536;  // sticky: stays out of range
        port_digits_ = true;
      } else if (c == k_eof || is_slash(c) || c == '?' || c == '#') {
        if (port_digits_) {
          if (port_value_ > 65535) return "port-out-of-range";
          if (static_cast<int>(port_value_) != special_port_) {
            url_.port_ = static_cast<std::uint16_t>(port_value_);
            out_.push_back(':');
            out_ += std::to_string(port_value_);
          }
        }
        begin_path();
        state_ = State::path_start;
        --p_;
      } else {
        return "port-invalid";
      }
      break;

    // URL Standard #file-state
    case State::file:
      if (c == '/' || c == '\\') {
        state_ = State::file_slash;
      } else if (base_ && base_->scheme() == "file") {
        copy_base_authority();
        copy_base_path();
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          copy_base_query();
          start_fragment();
        } else if (c != k_eof) {
          if (!starts_with_windows_drive_letter(rest())) {
            shorten_path();
          } else {
            out_.resize(url_.pathname_start_);
          }
          state_ = State::path;
          --p_;
        } else {
          copy_base_query();
        }
      } else {
        set_empty_host();
        begin_path();
        state_ = State::path;
        --p_;
      }
      break;

    // URL Standard #file-slash-state
    case State::file_slash:
      if (c == '/' || c == '\\') {
        state_ = State::file_host;
        mark_buffer();
      } else {
        if (base_ && base_->scheme() == "file") {
          copy_base_authority();
          const std::string_view base_path = base_->pathname();
          const bool base_has_drive = base_path.size() >= 3 && is_ascii_alpha(base_path[1]) &&
                                      base_path[2] == ':' &&
                                      (base_path.size() == 3 || base_path[3] == '/');
          if (!starts_with_windows_drive_letter(rest()) && base_has_drive) {
            out_ += base_path.substr(0, 3);
          }
        } else {
          set_empty_host();
          begin_path();
        }
        state_ = State::path;
        --p_;
      }
      break;

    // URL Standard #file-host-state
    case State::file_host:
      if (c == k_eof || c == '/' || c == '\\' || c == '?' || c == '#') {
        const std::string_view host = buffer();
        --p_;
        if (is_windows_drive_letter(host)) {
          // The drive letter is the path's first segment, not a host.
          set_empty_host();
          begin_path();
          open_segment();
          out_ += host;
          state_ = State::path;
        } else if (host.empty()) {
          set_empty_host();
          begin_path();
          state_ = State::path_start;
        } else {
          out_.append("//", 2);
          url_.username_end_ = url_.host_start_ = static_cast<std::uint32_t>(out_.size());
          if (auto failure = parse_host_into_url(host)) return failure;
          if (url_.host_kind_ == HostKind::domain && url_.hostname() == "localhost") {
            out_.resize(url_.host_start_);
            url_.host_end_ = url_.host_start_;
            url_.host_kind_ = HostKind::empty;
          }
          begin_path();
          state_ = State::path_start;
        }
      }
      break;

    // URL Standard #path-start-state
    case State::path_start:
      if (special()) {
        state_ = State::path;
        if (!is_slash(c)) --p_;
      } else if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != k_eof) {
        state_ = State::path;
        if (c != '/') --p_;
      }
      break;

    // URL Standard #path-state
    case State::path:
      if (c == k_eof || is_slash(c) || c == '?' || c == '#') {
        if (!segment_open_) open_segment();
        segment_open_ = false;
        const std::string_view segment = std::string_view(out_).substr(segment_start_ + 1);
        // Dot segments are at most six bytes long and begin with '.' or '%'.
        const bool maybe_dots = !segment.empty() && segment.size() <= 6 &&
                                (segment.front() == '.' || segment.front() == '%');
        if (maybe_dots && is_double_dot(segment)) {
          out_.resize(segment_start_);
          shorten_path();
          if (!is_slash(c)) out_.push_back('/');
        } else if (maybe_dots && is_single_dot(segment)) {
          out_.resize(segment_start_);
          if (!is_slash(c)) out_.push_back('/');
        } else if (is_file_ && segment_start_ == url_.pathname_start_ &&
                   is_windows_drive_letter(segment)) {
          out_[segment_start_ + 2] = ':';
        }
        if (c == '?') start_query();
        if (c == '#') start_fragment();
      } else if (segment_open_) {
        if (!copy_run<k_path_stop>())
          append_encoded(static_cast<unsigned char>(c), k_path_set, out_);
      } else {
        const auto here = static_cast<std::size_t>(p_);
        const std::size_t end = run_end<k_path_stop>();
        segment_start_ = out_.size();
        segment_open_ = true;
        if (end > here && here > 0 && in_[here - 1] == '/') {
          // The common segment: the slash in front of it and its run in one append.
          out_.append(in_.data() + here - 1, end - here + 1);
        } else {
          out_.push_back('/');
          if (end == here) {
            append_encoded(static_cast<unsigned char>(c), k_path_set, out_);
          } else {
            out_.append(in_.data() + here, end - here);
          }
        }
        if (end > here) p_ = static_cast<std::ptrdiff_t>(end) - 1;
      }
      break;

    // URL Standard #cannot-be-a-base-url-path-state
    case State::opaque_path:
      if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c == ' ') {
        // A space right before the query or the fragment is encoded, so that the path
        // still ends in it when the query or the fragment is taken away.
        if (remaining_starts_with('?') || remaining_starts_with('#')) {
          out_.append("%20", 3);
        } else {
          out_.push_back(' ');
        }
      } else if (c != k_eof && !copy_run<k_opaque_path_stop>()) {
        append_encoded(static_cast<unsigned char>(c), k_c0_control_set, out_);
      }
      break;

    // URL Standard #query-state
    case State::query:
      if (c == '#') {
        start_fragment();
      } else if (c != k_eof) {
        if (special()) {
          if (!copy_run<k_special_query_set, true>()) {
            append_encoded(static_cast<unsigned char>(c), k_special_query_set, out_);
          }
        } else if (!copy_run<k_query_set, true>()) {
          append_encoded(static_cast<unsigned char>(c), k_query_set, out_);
        }
      }
      break;

    // URL Standard #fragment-state
    case State::fragment:
      if (c != k_eof && !copy_run<k_fragment_set, true>()) {
        append_encoded(static_cast<unsigned char>(c), k_fragment_set, out_);
      }
      break;
  }
  return std::nullopt;
}

std::expected<Url, UrlError> Parser::run() {
  out_.reserve(in_.size() + (base_ ? base_->href_.size() : 0) + 8);
  for (p_ = 0;; ++p_) {
    const int c =
        p_ < size() ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p_)]) : k_eof;
    if (auto failure = step(c)) return std::unexpected(UrlError{*failure});
    if (p_ >= size()) break;
  }
  url_.hash_start_ =
      static_cast<std::uint32_t>(fragment_start_ != k_none ? fragment_start_ : out_.size());
  url_.search_start_ =
      static_cast<std::uint32_t>(query_start_ != k_none ? query_start_ : url_.hash_start_);
  // URL Standard #url-serializing step 3: a path that would read as an
  // authority ("scheme://") is written behind "/." instead.
  if (!url_.has_host() && !url_.opaque_path_ && url_.search_start_ - url_.pathname_start_ > 1 &&
      out_[url_.pathname_start_] == '/' && out_[url_.pathname_start_ + 1] == '/') {
    out_.insert(url_.pathname_start_, "/.");
    url_.pathname_start_ += 2;
    url_.search_start_ += 2;
    url_.hash_start_ += 2;
  }
  return std::move(url_);
}

std::expected<Url, UrlError> parse(std::string_view input, const Url* base) {
  // Leading and trailing C0 controls and spaces go, and so do tabs and newlines
  // anywhere: URL Standard #concept-basic-url-parser steps 1 to 3.
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  if (input.size() > k_max_input - (base ? base->href_.size() : 0)) {
    return std::unexpected(UrlError{"input-too-long"});
  }
  // One look, sixteen bytes at a time, decides whether the slow paths below are needed.
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  const std::size_t size = input.size();
  std::size_t first = find_first<k_maybe_slow>(bytes, 0, size);
  while (first < size && !is_tab_or_newline(input[first]) && bytes[first] < 0x80)
    first = find_first<k_maybe_slow>(bytes, first + 1, size);
  if (first == size) return Parser(input, base).run();
  const bool has_tab_or_newline = find_first<k_tab_or_newline>(bytes, first, size) < size;
  const bool has_non_ascii = find_first<k_non_ascii>(bytes, first, size) < size;
  std::string cleaned;
  if (has_tab_or_newline) {
    cleaned.reserve(input.size());
    for (char c : input)
      if (!is_tab_or_newline(c)) cleaned.push_back(c);
    input = cleaned;
  }
  // The Standard parses code points; bytes that are not UTF-8 become U+FFFD, as they
  // would on their way into a browser.
  std::string repaired;
  if (has_non_ascii && repair_utf8(input, repaired)) input = repaired;
  return Parser(input, base).run();
}

}  // namespace moorhaven::url
