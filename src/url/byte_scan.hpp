#pragma once
// Finding the first byte of a set sixteen bytes at a time, with SSE2 (which every x86-64
// processor has; byte by byte elsewhere): for the long stretches of an address, the
// whole input looked over once before parsing, queries and fragments.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "url/encoding.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace moorhaven::url::detail {

// A byte set in the form sixteen-byte compares test it: every byte below `below` is in
// it, every byte from 0x80 on when `high` is set, and the `count` bytes in `extra`.
struct VectorSet {
  unsigned char below = 0;
  bool high = false;
  std::size_t count = 0;
  std::array<unsigned char, 16> extra{};
};

// The form of `set`; `exact` is false when the set does not fit it (then it cannot be
// used, which the static_assert in find_first checks).
constexpr VectorSet vectorise(const ByteSet& set, bool& exact) {
  VectorSet v;
  unsigned c = 0;
  while (c < 0x80 && set.contains(static_cast<unsigned char>(c))) ++c;
  v.below = static_cast<unsigned char>(c);
  v.high = true;
  for (unsigned h = 0x80; h < 256; ++h)
    v.high = v.high && set.contains(static_cast<unsigned char>(h));
  exact = true;
  for (unsigned h = 0x80; h < 256 && !v.high; ++h)
    exact = exact && !set.contains(static_cast<unsigned char>(h));
  for (; c < 0x80; ++c) {
    if (!set.contains(static_cast<unsigned char>(c))) continue;
    if (v.count == v.extra.size()) {
      exact = false;
      break;
    }
    v.extra[v.count++] = static_cast<unsigned char>(c);
  }
  return v;
}

template <const ByteSet& Set>
struct Vectorised {
  static constexpr bool exact = [] {
    bool e = false;
    vectorise(Set, e);
    return e;
  }();
  static constexpr VectorSet form = [] {
    bool e = false;
    return vectorise(Set, e);
  }();
};

#if defined(__SSE2__)
// A mask with the bit of every byte of `v` that is in the set.
template <const ByteSet& Set>
[[gnu::always_inline]] inline unsigned members(__m128i v) {
  using form_of = Vectorised<Set>;
  constexpr VectorSet form = form_of::form;
  __m128i hit;
  if constexpr (form.below > 0 && form.high) {
    // Signed, the bytes from 0x80 on are negative: one compare takes both ends.
    hit = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(form.below)));
  } else if constexpr (form.below > 0) {
    const __m128i last = _mm_set1_epi8(static_cast<char>(form.below - 1));
    hit = _mm_cmpeq_epi8(_mm_min_epu8(v, last), v);
  } else if constexpr (form.high) {
    hit = _mm_cmplt_epi8(v, _mm_setzero_si128());
  } else {
    hit = _mm_setzero_si128();
  }
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(form.extra[I]))))),
     ...);
  }
  (std::make_index_sequence<form.count>{});
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// Index of the first byte of data[from, size) that is in Set, or size. For runs that are
// often long (a query, a fragment, the whole input): on the few bytes of a path segment
// or a host the set-up of the compares costs more than a table lookup per byte.
template <const ByteSet& Set>
[[gnu::always_inline]] inline std::size_t find_first(const unsigned char* data, std::size_t from,
                                                     std::size_t size) {
  static_assert(Vectorised<Set>::exact && Vectorised<Set>::form.below < 0x80,
                "the set does not fit a VectorSet");
  std::size_t i = from;
#if defined(__SSE2__)
  if (size >= 16) {
    for (; i + 16 <= size; i += 16) {
      const unsigned bits =
          members<Set>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
      if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    if (i == size) return size;
    // The last sixteen bytes of the input, less those already looked at.
    const std::size_t last = size - 16;
    const unsigned bits =
        members<Set>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + last))) >> (i - last);
    return bits != 0 ? i + static_cast<std::size_t>(__builtin_ctz(bits)) : size;
  }
#endif
  for (; i < size; ++i)
    if (Set.contains(data[i])) return i;
  return size;
}

}  // namespace moorhaven::url::detail
