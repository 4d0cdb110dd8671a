/*
 * Compiles a URL pattern string into eight per-component matchers and tests parsed Urls against
 * them. UrlPattern::parse first tokenizes the whole pattern leniently, then
 * ConstructorStringParser walks those tokens as a state machine that cuts the string into
 * protocol, username, password, hostname, port, pathname, search and hash text. Each piece is then
 * tokenized strictly and turned into parts: literal runs canonicalized as the URL parser writes
 * them, named segment wildcards and full "*" wildcards. Regular-expression groups, braces and
 * modifiers are rejected with a message. UrlPattern::matches feeds each Url accessor to its
 * component, and all eight must match.
 */
#include "url/url_pattern.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "url/encoding.hpp"

namespace moorhaven::url {

namespace {

using detail::append_encoded;
using detail::special_scheme_port;

// The order here is shared by the Result array, k_component_names and the values array in
// UrlPattern::matches; component_count is the array size.
enum Field : std::size_t {
  protocol,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  component_count
};

// URL Pattern Standard #tokenizing
enum class TokenType {
  open,
  close,
  name,
  character,
  escaped_character,
  other_modifier,
  asterisk,
  end,
  invalid_character,
};

// index is the token's offset in the input; value is the character after the backslash for an
// escape, and the name without its ':' for a named group.
struct Token {
  TokenType type = TokenType::end;
  std::size_t index = 0;
  std::string_view value;
};

enum class Policy { strict, lenient };

using Tokens = std::vector<Token>;

// Any byte above 0x7f counts as a name character, so a UTF-8 name is accepted byte by byte without
// decoding.
bool is_name_start(char c) {
  return detail::is_ascii_alpha(c) || c == '_' || c == '$' || static_cast<unsigned char>(c) > 0x7f;
}
bool is_name_part(char c) {
  return is_name_start(c) || detail::is_ascii_digit(c);
}

std::expected<Tokens, std::string> tokenize(std::string_view input, Policy policy) {
  Tokens tokens;
  std::size_t i = 0;
  // add records the token at the current offset and then advances by length, which is 2 for an
  // escape so the escaped character is not read again.
  const auto add = [&](TokenType type, std::size_t length, std::string_view value) {
    tokens.push_back(Token{type, i, value});
    i += length;
  };
  // In strict mode error returns a message with the offset; in lenient mode it emits a one-byte
  // invalid_character token instead and returns nullopt, so the loop goes on.
  const auto error = [&](std::string message) -> std::optional<std::string> {
    if (policy == Policy::strict) return message + " at offset " + std::to_string(i);
    add(TokenType::invalid_character, 1, input.substr(i, 1));
    return std::nullopt;
  };
  while (i < input.size()) {
    const char c = input[i];
    if (c == '(') {
      // Regular expressions would need an engine with the exact semantics of
      // ECMAScript's; a rule that cannot be judged exactly is better refused.
      return std::unexpected("regular-expression groups \"(...)\" are not supported (offset " +
                             std::to_string(i) + ")");
    }
    if (c == '*') {
      add(TokenType::asterisk, 1, input.substr(i, 1));
    } else if (c == '+' || c == '?') {
      add(TokenType::other_modifier, 1, input.substr(i, 1));
    } else if (c == '{') {
      add(TokenType::open, 1, input.substr(i, 1));
    } else if (c == '}') {
      add(TokenType::close, 1, input.substr(i, 1));
    } else if (c == '\\') {
      if (i + 1 == input.size()) {
        if (auto e = error("trailing backslash")) return std::unexpected(*e);
      } else {
        add(TokenType::escaped_character, 2, input.substr(i + 1, 1));
      }
    } else if (c == ':') {
      // e.g. ":id/" yields a name token with value "id" and length 3, and scanning resumes at the
      // '/'.
      std::size_t end = i + 1;
      if (end < input.size() && is_name_start(input[end])) {
        while (end < input.size() && is_name_part(input[end])) ++end;
        add(TokenType::name, end - i, input.substr(i + 1, end - i - 1));
      } else if (auto e = error("missing group name")) {
        return std::unexpected(*e);
      }
    } else {
      add(TokenType::character, 1, input.substr(i, 1));
    }
  }
  // The end token sits at input.size(), so make_component_string can take text up to the end of
  // the input by using its index.
  tokens.push_back(Token{TokenType::end, input.size(), {}});
  return tokens;
}

// URL Pattern Standard #constructor-string-parsing
class ConstructorStringParser {
 public:
  using Result = std::array<std::optional<std::string>, component_count>;

  ConstructorStringParser(std::string_view input, Tokens tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  // The result holds each component's raw text, or nullopt for a component the string never
  // reached.
  std::expected<Result, std::string> run();

 private:
  enum class State {
    init,
    protocol,
    authority,
    username,
    password,
    hostname,
    port,
    pathname,
    search,
    hash,
    done
  };

  // Any index past the end yields the final end token, so lookahead near the end never reads
  // outside tokens_.
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  // Only literal tokens carrying exactly that one character count, escaped ones included;
  // wildcards and named groups never act as separators.
  bool is_non_special_pattern_char(std::size_t index, char value) const {
    const Token& token = safe_token(index);
    if (token.value.size() != 1 || token.value[0] != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_character ||
           token.type == TokenType::invalid_character;
  }
  bool is_char(char value) const { return is_non_special_pattern_char(index_, value); }
  // A '?' modifier starts the search unless it follows a name, a close or an asterisk, which it
  // would modify instead; e.g. in "/a?x" it follows a character, so it starts the search.
  bool is_search_prefix() const {
    if (is_char('?')) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::name && previous != TokenType::close &&
           previous != TokenType::asterisk;
  }
  // Returns to the first token of the current component; increment_ 0 keeps the main loop from
  // stepping, so that token is read again in the new state.
  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }
  // Copies the raw input between the component's first token and the current token by their
  // offsets, so escapes stay as written.
  std::string make_component_string() const {
    const std::size_t start = safe_token(component_start_).index;
    return std::string(input_.substr(start, tokens_[index_].index - start));
  }
  void change_state(State next, std::size_t skip);
  static std::optional<Field> component_of(State state);

  std::string_view input_;
  Tokens tokens_;
  Result result_;
  State state_ = State::init;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  std::size_t component_start_ = 0;
  int ipv6_depth_ = 0;
  bool protocol_is_special_ = false;
};

std::optional<Field> ConstructorStringParser::component_of(State state) {
  switch (state) {
    case State::protocol:
      return protocol;
    case State::username:
      return username;
    case State::password:
      return password;
    case State::hostname:
      return hostname;
    case State::port:
      return port;
    case State::pathname:
      return pathname;
    case State::search:
      return search;
    case State::hash:
      return hash;
    default:
      return std::nullopt;
  }
}

// Stores the text of the component being left, fills in components that were skipped, then moves
// past skip separator tokens. e.g. going from hostname straight to search sets an unset pathname
// to "/" for a special protocol or "" otherwise, and going on to hash also sets an unset search to
// "".
void ConstructorStringParser::change_state(State next, std::size_t skip) {
  if (const auto component = component_of(state_)) result_[*component] = make_component_string();
  // Nothing is filled in when leaving init or when finishing.
  if (state_ != State::init && next != State::done) {
    const bool before_hostname = state_ == State::protocol || state_ == State::authority ||
                                 state_ == State::username || state_ == State::password;
    const bool before_pathname =
        before_hostname || state_ == State::hostname || state_ == State::port;
    if (before_hostname &&
        (next == State::port || next == State::pathname || next == State::search ||
         next == State::hash) &&
        !result_[hostname]) {
      result_[hostname] = "";
    }
    if (before_pathname && (next == State::search || next == State::hash) && !result_[pathname]) {
      result_[pathname] = protocol_is_special_ ? "/" : "";
    }
    if ((before_pathname || state_ == State::pathname) && next == State::hash && !result_[search]) {
      result_[search] = "";
    }
  }
  state_ = next;
  index_ += skip;
  component_start_ = index_;
  increment_ = 0;
}

// init and authority look ahead and then rewind, so a token may be read twice: first to find the
// separator, then again in the state it belongs to.
std::expected<ConstructorStringParser::Result, std::string> ConstructorStringParser::run() {
  while (index_ < tokens_.size()) {
    increment_ = 1;
    const Token& token = tokens_[index_];
    if (token.type == TokenType::open || token.type == TokenType::close) {
      return std::unexpected("groups in braces are not supported (offset " +
                             std::to_string(token.index) + ")");
    }
    if (token.type == TokenType::end) {
      // A string with no ':' before the end is reread from the start as pathname, search or hash;
      // no protocol is then set, so run fails below.
      if (state_ == State::init) {
        rewind();
        if (is_char('#')) {
          change_state(State::hash, 1);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else {
          change_state(State::pathname, 0);
        }
        // change_state left increment_ at 0, so the first token of the new state is read next.
        index_ += increment_;
        continue;
      }
      // An authority with no '@', '/', '?' or '#' before the end is all host, so it is reread as
      // hostname.
      if (state_ == State::authority) {
        rewind_and_set_state(State::hostname);
        index_ += increment_;
        continue;
      }
      // Leaving for done stores the text of the last component.
      change_state(State::done, 0);
      break;
    }
    switch (state_) {
      case State::init:
        // The first literal ':' marks a protocol; rewinding rereads the scheme from the start.
        if (is_char(':')) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_char(':')) {
          std::string scheme = make_component_string();
          for (char& c : scheme) c = detail::to_ascii_lower(c);
          // A "*" protocol counts as special, so it also gets an authority and a default pathname
          // of "/".
          protocol_is_special_ = scheme == "*" || special_scheme_port(scheme) >= 0;
          State next = State::pathname;
          std::size_t skip = 1;
          if (is_non_special_pattern_char(index_ + 1, '/') &&
              is_non_special_pattern_char(index_ + 2, '/')) {
            next = State::authority;
            skip = 3;
          } else if (protocol_is_special_) {
            next = State::authority;
          }
          change_state(next, skip);
        }
        break;
      case State::authority:
        // An '@' means the authority holds user info, so it is reread from its start as username;
        // a path, search or hash start first means it was all host.
        if (is_char('@')) {
          rewind_and_set_state(State::username);
        } else if (is_char('/') || is_search_prefix() || is_char('#')) {
          rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (is_char(':')) {
          change_state(State::password, 1);
        } else if (is_char('@')) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_char('@')) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Brackets are counted so that a ':' inside an IPv6 literal such as "[::1]" is not taken
        // as the port separator.
        if (is_char('[')) {
          ++ipv6_depth_;
        } else if (is_char(']')) {
          --ipv6_depth_;
        } else if (is_char(':') && ipv6_depth_ == 0) {
          change_state(State::port, 1);
        } else if (is_char('/')) {
          // Skip 0 keeps the '/' as the first character of the pathname.
          change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_char('#')) {
          change_state(State::hash, 1);
        }
        break;
      case State::port:
        if (is_char('/')) {
          change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_char('#')) {
          change_state(State::hash, 1);
        }
        break;
      case State::pathname:
        if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_char('#')) {
          change_state(State::hash, 1);
        }
        break;
      case State::search:
        if (is_char('#')) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    index_ += increment_;
  }
  if (!result_[protocol])
    return std::unexpected(std::string("the pattern must be an absolute URL"));
  // A pattern that names its host without a port means the default port, as a browser
  // reads "https://example.com/*"; only an explicit "*" allows every port.
  if (result_[hostname] && !result_[port]) result_[port] = "";
  return result_;
}

// Prefixes for error messages, in Field order.
constexpr std::string_view k_component_names[] = {"protocol", "username", "password", "hostname",
                                                  "port",     "pathname", "search",   "hash"};

// Literal text is written the way the URL parser writes that component, so that it
// compares with what a parsed address holds.
std::expected<std::string, std::string> canonicalize(Field component, std::string_view text) {
  std::string out;
  switch (component) {
    // Only ASCII letters, digits, '+', '-' and '.' pass, lower-cased, so "HTTPS" gives "https".
    case protocol:
      for (char c : text) {
        if (!detail::is_ascii_alpha(c) && !detail::is_ascii_digit(c) && c != '+' && c != '-' &&
            c != '.') {
          return std::unexpected("invalid protocol \"" + std::string(text) + "\"");
        }
        out.push_back(detail::to_ascii_lower(c));
      }
      return out;
    case username:
    case password:
      append_encoded(text, detail::k_userinfo_set, out);
      return out;
    case hostname: {
      const auto invalid = [&] {
        return std::unexpected("invalid hostname \"" + std::string(text) + "\"");
      };
      // Any '[', ']' or ':' marks the text as IPv6; those three are exempt from the
      // forbidden-domain check, and such text is only lower-cased, not parsed.
      bool ipv6 = false;
      for (char c : text) {
        ipv6 = ipv6 || c == '[' || c == ']' || c == ':';
        if (detail::k_forbidden_domain.contains(static_cast<unsigned char>(c)) && c != '[' &&
            c != ']' && c != ':') {
          return invalid();
        }
      }
      if (ipv6) {
        for (char c : text) out.push_back(detail::to_ascii_lower(c));
        return out;
      }
      // The host parser maps capitals and international names (and reads numbers as
      // IPv4), exactly as it does for the addresses the pattern is matched against.
      auto parsed = url::parse("https://" + std::string(text) + "/");
      if (!parsed) return invalid();
      // The canonical form is the hostname the parser wrote, e.g. "EXAMPLE.com" becomes
      // "example.com".
      return std::string(parsed->hostname());
    }
    case port:
      for (char c : text)
        if (!detail::is_ascii_digit(c))
          return std::unexpected("invalid port \"" + std::string(text) + "\"");
      return std::string(text);
    case pathname:
      append_encoded(text, detail::k_path_set, out);
      return out;
    case search:
      append_encoded(text, detail::k_query_set, out);
      return out;
    case hash:
    // parse never passes component_count, since its loop stops below it.
    case component_count:
      append_encoded(text, detail::k_fragment_set, out);
      return out;
  }
  return out;
}

}  // namespace

// reach[p] is set when the parts so far can end exactly at offset p. Each part builds next from
// reach. e.g. parts "a" then a named group on "ab/c" with delimiter '/': "a" reaches 1, the group
// reaches 2 but stops at '/', so 4 is unreachable and the match fails.
bool UrlPattern::Component::matches(std::string_view value) const {
  // Which positions of value the parts so far can end at. Wildcards never backtrack:
  // the whole check is linear in the value's length per part.
  std::vector<char> reach(value.size() + 1, 0), next(value.size() + 1, 0);
  reach[0] = 1;
  for (const Part& part : parts) {
    std::fill(next.begin(), next.end(), 0);
    switch (part.kind) {
      case Part::Kind::fixed:
        for (std::size_t p = 0; p + part.text.size() <= value.size(); ++p)
          if (reach[p] && value.substr(p, part.text.size()) == part.text)
            next[p + part.text.size()] = 1;
        break;
      case Part::Kind::full_wildcard: {
        bool open = false;
        // A full wildcard extends from any reachable offset to every later one, zero characters
        // included.
        for (std::size_t p = 0; p <= value.size(); ++p) next[p] = open = open || reach[p];
        break;
      }
      case Part::Kind::segment_wildcard: {
        bool open = false;
        // A segment wildcard takes at least one character and cannot cross the delimiter; with
        // delimiter 0 nothing stops it, but it still needs one character.
        for (std::size_t p = 0; p < value.size(); ++p) {
          open = open || reach[p];
          if (delimiter != 0 && value[p] == delimiter) {
            open = false;
          } else if (open) {
            next[p + 1] = 1;
          }
        }
        break;
      }
    }
    reach.swap(next);
  }
  // An empty component text yields no parts, so it matches only an empty value, e.g. a port of ""
  // matches only URLs with no port.
  return reach[value.size()];
}

std::expected<UrlPattern, std::string> UrlPattern::parse(std::string_view pattern) {
  // Lenient tokenizing lets "https:" and ":8080" pass as literals while splitting; each piece is
  // tokenized again strictly below.
  auto tokens = tokenize(pattern, Policy::lenient);
  if (!tokens) return std::unexpected(tokens.error());
  auto split = ConstructorStringParser(pattern, std::move(*tokens)).run();
  if (!split) return std::unexpected(split.error());

  UrlPattern result;
  std::string scheme;
  for (std::size_t index = 0; index < component_count; ++index) {
    const auto component = static_cast<Field>(index);
    // A component the string never set becomes "*" and matches anything.
    std::string text = (*split)[index].value_or("*");
    // The protocol comes first in the loop and fills scheme, so a port text equal to that scheme's
    // default port is cleared to "".
    if (component == port && !scheme.empty() &&
        text == std::to_string(special_scheme_port(scheme)) && special_scheme_port(scheme) > 0) {
      text.clear();  // a default port never appears in a parsed address
    }
    auto component_tokens = tokenize(text, Policy::strict);
    if (!component_tokens) {
      return std::unexpected(std::string(k_component_names[index]) + ": " +
                             component_tokens.error());
    }
    UrlPattern::Component& out = result.components_[index];
    // Named groups stop at '.' in hostnames and at '/' in pathnames; other components have no
    // delimiter.
    out.delimiter = component == hostname ? '.' : component == pathname ? '/' : 0;
    std::vector<std::string_view> names;
    std::string fixed;
    // Literal characters gather in fixed until a wildcard or the end, then are canonicalized as
    // one run.
    const auto flush = [&]() -> std::optional<std::string> {
      if (fixed.empty()) return std::nullopt;
      auto canonical = canonicalize(component, fixed);
      if (!canonical) return canonical.error();
      out.parts.push_back(Part{Part::Kind::fixed, std::move(*canonical)});
      fixed.clear();
      return std::nullopt;
    };
    const Tokens& list = *component_tokens;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Token& token = list[i];
      const auto fail = [&](std::string_view what) {
        return std::unexpected(std::string(k_component_names[index]) + ": " + std::string(what) +
                               " (offset " + std::to_string(token.index) + ")");
      };
      switch (token.type) {
        case TokenType::character:
        case TokenType::escaped_character:
        case TokenType::invalid_character:
          fixed += token.value;
          break;
        case TokenType::name:
        case TokenType::asterisk: {
          // list always ends with an end token, so i + 1 is in range here.
          const TokenType after = list[i + 1].type;
          if (after == TokenType::other_modifier || after == TokenType::asterisk) {
            return fail("modifiers \"?\", \"+\" and \"*\" after a group are not supported");
          }
          if (auto e = flush())
            return std::unexpected(std::string(k_component_names[index]) + ": " + *e);
          if (token.type == TokenType::name) {
            for (std::string_view name : names)
              if (name == token.value) return fail("duplicate group name");
            names.push_back(token.value);
            out.parts.push_back(Part{Part::Kind::segment_wildcard, std::string(token.value)});
          } else {
            out.parts.push_back(Part{Part::Kind::full_wildcard, {}});
          }
          break;
        }
        case TokenType::open:
        case TokenType::close:
          return fail("groups in braces are not supported");
        case TokenType::other_modifier:
          return fail("a modifier must follow a group; escape it to match it literally");
        case TokenType::end:
          break;
      }
    }
    if (auto e = flush()) return std::unexpected(std::string(k_component_names[index]) + ": " + *e);
    // The lower-cased protocol text is kept for the default-port check of later components.
    if (component == protocol)
      for (char c : text) scheme.push_back(detail::to_ascii_lower(c));
  }
  return result;
}

bool UrlPattern::matches(const Url& url) const {
  // search() and hash() keep their leading '?' or '#', which pattern components leave out, so it
  // is dropped; an empty view stays empty.
  const auto without_prefix = [](std::string_view text) {
    return text.empty() ? text : text.substr(1);
  };
  // A URL without a port gives "", the same text parse stores for an implied or default port.
  const std::string port_text = url.port() ? std::to_string(*url.port()) : std::string();
  const std::string_view values[component_count] = {url.scheme(),
                                                    url.username(),
                                                    url.password(),
                                                    url.hostname(),
                                                    port_text,
                                                    url.pathname(),
                                                    without_prefix(url.search()),
                                                    without_prefix(url.hash())};
  for (std::size_t i = 0; i < component_count; ++i)
    if (!components_[i].matches(values[i])) return false;
  return true;
}

}  // namespace moorhaven::url
