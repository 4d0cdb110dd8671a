// Parsing speed over a corpus of realistic addresses, generated the same way on every
// run: web pages with paths, queries and fragments, sub-domains, ports, credentials,
// IP addresses, a few international names, mail, telephone, data and file addresses.
//
//   build/bench/url/bench_url
//   build/bench/url/bench_url --corpus > corpus.txt   (the addresses, one a line, for
//                                                     timing other parsers on the same)
//   valgrind --tool=callgrind --toggle-collect='*parse_corpus*' build/bench/url/bench_url --rounds
//   10
//                                                    (instructions: divide the total by
//                                                     10 x 4,000 addresses)
//
// "per_url" is the time per address, "bytes_per_second" counts input bytes, and
// "allocs_per_url" the heap allocations per parse (the href buffer is one of them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"

namespace {

std::atomic<std::uint64_t> g_allocations{0};

class Corpus {
 public:
  Corpus() {
    for (int i = 0; i < 4000; ++i) addresses_.push_back(make());
    for (const auto& a : addresses_) bytes_ += a.size();
  }
  const std::vector<std::string>& addresses() const { return addresses_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[next() % N];
  }

  template <class... Parts>
  static std::string& cat(std::string& out, const Parts&... parts) {
    (out.append(parts), ...);
    return out;
  }

  std::string make() {
    static constexpr const char* k_words[] = {
        "news",    "forum", "members", "threads", "2024",    "profile", "settings", "search",
        "article", "img",   "static",  "v2",      "account", "login",   "events",   "moor",
        "lantern", "field", "index",   "page",    "reply",   "edit",    "photos",   "help"};
    static constexpr const char* k_domains[] = {
        "moorhaven.example",   "www.Example.com", "cdn.static.example.net", "mail.example.org",
        "a.b.c.example.co.uk", "localhost",       "shop.example",           "api.example.io"};
    static constexpr const char* k_odd_hosts[] = {
        "192.168.1.20", "[2001:db8::1]", "münchen.example", "10.0.0.1", "[::1]", "0x7f.1"};
    const std::uint32_t kind = next() % 100;
    std::string out;
    if (kind < 4) return cat(out, "mailto:", pick(k_words), "@", pick(k_domains));
    if (kind < 6) return cat(out, "tel:+44-20-7946-", std::to_string(1000 + next() % 9000));
    if (kind < 8) return cat(out, "data:text/plain,", pick(k_words), "%20", pick(k_words));
    if (kind < 10) return cat(out, "file:///home/", pick(k_words), "/", pick(k_words), ".txt");
    cat(out, next() % 4 == 0 ? "http://" : "https://");
    if (kind < 12) cat(out, "user:secret@");
    if (kind < 17) {
      cat(out, pick(k_odd_hosts));
    } else {
      if (next() % 3 == 0) cat(out, pick(k_words), ".");
      cat(out, pick(k_domains));
    }
    if (next() % 10 == 0) cat(out, ":", std::to_string(1024 + next() % 60000));
    const std::uint32_t segments = next() % 6;
    for (std::uint32_t s = 0; s < segments; ++s) {
      cat(out, "/", pick(k_words));
      if (next() % 7 == 0) cat(out, "/..");
      if (next() % 5 == 0) cat(out, "-", std::to_string(next() % 100000));
    }
    if (segments == 0 || next() % 4 == 0) cat(out, "/");
    if (next() % 3 == 0) {
      cat(out, "?", pick(k_words), "=", std::to_string(next() % 1000));
      if (next() % 2) cat(out, "&q=", pick(k_words), " ", pick(k_words));
    }
    if (next() % 8 == 0) cat(out, "#", pick(k_words));
    return out;
  }

  std::uint32_t state_ = 0x6d6f6f72;
  std::vector<std::string> addresses_;
  std::size_t bytes_ = 0;
};

const Corpus& corpus() {
  static const Corpus c;
  return c;
}

void report(benchmark::State& state, std::uint64_t allocations) {
  const auto& c = corpus();
  const auto urls = static_cast<double>(c.addresses().size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * c.addresses().size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes()));
  state.counters["per_url"] = benchmark::Counter(
      urls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_url"] =
      static_cast<double>(allocations) / (urls * static_cast<double>(state.iterations()));
}

// Runs `use` over the whole corpus per iteration, counting the allocations it makes.
template <typename Use>
void over_corpus(benchmark::State& state, Use use) {
  const auto& c = corpus();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (const auto& address : c.addresses()) use(address);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  report(state, allocations);
}

void bm_parse(benchmark::State& state) {
  over_corpus(state, [](const std::string& address) {
    auto parsed = moorhaven::url::parse(address);
    benchmark::DoNotOptimize(parsed);
  });
}
BENCHMARK(bm_parse);

void bm_parse_and_serialize(benchmark::State& state) {
  over_corpus(state, [](const std::string& address) {
    auto parsed = moorhaven::url::parse(address);
    if (parsed) {
      std::string href = parsed->href();
      benchmark::DoNotOptimize(href);
    }
  });
}
BENCHMARK(bm_parse_and_serialize);

void bm_resolve_relative(benchmark::State& state) {
  static constexpr const char* k_references[] = {
      "../news/2024?page=2", "#reply-17",  "/members",
      "photos/moor.jpg",     "?q=lantern", "//cdn.example/x.js"};
  const auto base = moorhaven::url::parse("https://moorhaven.example/forum/threads/41?sort=new");
  std::size_t bytes = 0;
  for (const char* r : k_references) bytes += std::string_view(r).size();
  for (auto _ : state) {
    for (const char* r : k_references) {
      auto parsed = moorhaven::url::parse(r, &*base);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * std::size(k_references)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(bm_resolve_relative);

}  // namespace

// Counting allocations needs the global operator new of this program. GCC cannot see
// that the replaced new and delete pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

// Parses the whole corpus `rounds` times; a separate function, so that an instruction
// counter can count it alone, without the benchmark library or the warm-up.
[[gnu::noinline]] std::size_t parse_corpus(int rounds) {
  std::size_t length = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const auto& address : corpus().addresses()) {
      const auto parsed = moorhaven::url::parse(address);
      length += parsed ? parsed->href().size() : 0;
    }
  }
  return length;
}

[[gnu::noinline]] std::size_t warm_up() {
  std::size_t length = 0;
  for (const auto& address : corpus().addresses()) length += address.size();
  // The first international name sets up the mapping library.
  return length + moorhaven::url::parse("http://münchen.example/").has_value();
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--corpus") {
    for (const auto& address : corpus().addresses()) std::printf("%s\n", address.c_str());
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "--rounds") {
    const int rounds = std::atoi(argv[2]);
    warm_up();
    const std::size_t length = parse_corpus(rounds);
    std::printf("%zu addresses, %d rounds, %zu bytes of href\n", corpus().addresses().size(),
                rounds, length);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
