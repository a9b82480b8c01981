// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 checked 32 or 64 bytes at a time. Text of ASCII and two-byte characters (most notebooks)
// is checked with a few bit masks per block: every lead byte C2..DF must be followed by exactly
// one continuation byte 80..BF and every continuation byte preceded by such a lead. A block
// holding a byte from E0 up (or following a block that ended inside a longer character) goes
// through the general check: three table lookups per byte that flag each impossible pair of
// neighbouring bytes (overlong forms, surrogates, code points past U+10FFFF, missing or surplus
// continuation bytes). Neither path takes a branch that depends on the text, except into the
// general one.
#include "core/notebook/Utf8Check.h"

#include <QUtf8StringView>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define JOTTERO_UTF8_AVX2 1
#endif

namespace {

#ifdef JOTTERO_UTF8_AVX2

#define UTF8_AVX2 __attribute__((target("avx2")))
#define UTF8_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// What a pair of neighbouring bytes can get wrong, one bit each; a pair is impossible when the
// bits looked up for its first byte's high and low half and its second byte's high half share
// one.
constexpr std::uint8_t TooShort = 1 << 0; // a lead or ASCII byte where a continuation belongs
constexpr std::uint8_t TooLong = 1 << 1; // a continuation after an ASCII byte
constexpr std::uint8_t Overlong3 = 1 << 2;
constexpr std::uint8_t TooLarge = 1 << 3;
constexpr std::uint8_t Surrogate = 1 << 4;
constexpr std::uint8_t Overlong2 = 1 << 5;
constexpr std::uint8_t TooLarge1000 = 1 << 6;
constexpr std::uint8_t Overlong4 = 1 << 6;
constexpr std::uint8_t TwoContinuations = 1 << 7;
constexpr std::uint8_t Carry = TooShort | TooLong | TwoContinuations;

alignas(16) constexpr std::uint8_t FirstHigh[16] = {
    TooLong,
    TooLong,
    TooLong,
    TooLong,
    TooLong,
    TooLong,
    TooLong,
    TooLong,
    TwoContinuations,
    TwoContinuations,
    TwoContinuations,
    TwoContinuations,
    TooShort | Overlong2,
    TooShort,
    TooShort | Overlong3 | Surrogate,
    TooShort | TooLarge | TooLarge1000 | Overlong4,
};
alignas(16) constexpr std::uint8_t FirstLow[16] = {
    Carry | Overlong3 | Overlong2 | Overlong4,
    Carry | Overlong2,
    Carry,
    Carry,
    Carry | TooLarge,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000 | Surrogate,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
};
alignas(16) constexpr std::uint8_t SecondHigh[16] = {
    TooShort,
    TooShort,
    TooShort,
    TooShort,
    TooShort,
    TooShort,
    TooShort,
    TooShort,
    TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge1000 | Overlong4,
    TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge,
    TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge,
    TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge,
    TooShort,
    TooShort,
    TooShort,
    TooShort,
};

UTF8_AVX2_INLINE __m256i lookup(__m256i halves, const std::uint8_t (&table)[16])
{
    const __m256i t
        = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(table)));
    return _mm256_shuffle_epi8(t, halves);
}

// The block's bytes each moved `N` places on, the last bytes of `previous` coming first.
template<int N> UTF8_AVX2_INLINE __m256i shiftedIn(__m256i input, __m256i previous)
{
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

UTF8_AVX2_INLINE std::uint32_t mask(__m256i bytes)
{
    return std::uint32_t(_mm256_movemask_epi8(bytes));
}

struct State
{
    __m256i previous;
    __m256i error;
    // Bits that are not zero for a wrong byte found by the mask check.
    std::uint64_t bad = 0;
    // The last block ended with the lead byte of a two-byte character.
    std::uint64_t carry = 0;
    // The last block ended inside a character the mask check cannot finish.
    bool inLonger = false;
};

// The general check of one block.
UTF8_AVX2_INLINE void generalBlock(State &s, __m256i input)
{
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i prev1 = shiftedIn<1>(input, s.previous);
    const __m256i firstHigh = lookup(_mm256_and_si256(_mm256_srli_epi16(prev1, 4), low), FirstHigh);
    const __m256i firstLow = lookup(_mm256_and_si256(prev1, low), FirstLow);
    const __m256i secondHigh
        = lookup(_mm256_and_si256(_mm256_srli_epi16(input, 4), low), SecondHigh);
    const __m256i special = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
    // Bytes two and three after a three- or four-byte lead must be continuations; the tables
    // only saw pairs.
    const __m256i third
        = _mm256_subs_epu8(shiftedIn<2>(input, s.previous), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth
        = _mm256_subs_epu8(shiftedIn<3>(input, s.previous), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i mustContinue
        = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    s.error = _mm256_or_si256(s.error, _mm256_xor_si256(mustContinue, special));
    // Whether the block ends inside a character: a lead among its last three bytes that needs
    // more bytes than are left.
    const __m256i lastAllowed = _mm256_setr_epi8(
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, char(0xF0 - 1), char(0xE0 - 1), char(0xC0 - 1));
    const __m256i incomplete = _mm256_subs_epu8(input, lastAllowed);
    s.inLonger = !_mm256_testz_si256(incomplete, incomplete);
    s.carry = 0;
    s.previous = input;
}

// Bytes from C0, from C2 and from E0 up, as signed bytes: each threshold less one.
UTF8_AVX2_INLINE std::uint32_t atLeast(__m256i input, char belowThreshold)
{
    return mask(_mm256_cmpgt_epi8(input, _mm256_set1_epi8(belowThreshold)));
}

// One block of 32 bytes: the mask check when it can decide, the general check otherwise.
UTF8_AVX2_INLINE void block32(State &s, __m256i input)
{
    const std::uint32_t high = mask(input);
    if (__builtin_expect((high & atLeast(input, char(0xDF))) == 0 && !s.inLonger, 1)) {
        const std::uint32_t fromC0 = high & atLeast(input, char(0xBF));
        const std::uint32_t lead = high & atLeast(input, char(0xC1));
        const std::uint32_t continuation = high & ~fromC0;
        // C0 and C1 only ever start an overlong form.
        s.bad |= (fromC0 & ~lead) | (continuation ^ ((lead << 1) | std::uint32_t(s.carry)));
        s.carry = lead >> 31;
        s.previous = input;
    } else {
        generalBlock(s, input);
    }
}

UTF8_AVX2 bool isValidAvx2(const char *data, std::size_t size)
{
    State s;
    s.previous = _mm256_setzero_si256();
    s.error = _mm256_setzero_si256();
    std::size_t i = 0;
    while (i < size) {
        // Two blocks at a time while the mask check decides both.
        for (; i + 64 <= size && !s.inLonger; i += 64) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i + 32));
            const std::uint64_t high = mask(a) | std::uint64_t(mask(b)) << 32;
            const std::uint64_t fromE0
                = atLeast(a, char(0xDF)) | std::uint64_t(atLeast(b, char(0xDF))) << 32;
            if (__builtin_expect((high & fromE0) != 0, 0))
                break;
            const std::uint64_t fromC0
                = high & (atLeast(a, char(0xBF)) | std::uint64_t(atLeast(b, char(0xBF))) << 32);
            const std::uint64_t lead
                = high & (atLeast(a, char(0xC1)) | std::uint64_t(atLeast(b, char(0xC1))) << 32);
            const std::uint64_t continuation = high & ~fromC0;
            s.bad |= (fromC0 & ~lead) | (continuation ^ ((lead << 1) | s.carry));
            s.carry = lead >> 63;
            s.previous = b;
        }
        if (i >= size)
            break;
        // One block (the last, short one padded with zeros, which end any character).
        __m256i input;
        if (i + 32 <= size) {
            input = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i));
        } else {
            alignas(32) char last[32] = {};
            std::memcpy(last, data + i, size - i);
            input = _mm256_load_si256(reinterpret_cast<const __m256i *>(last));
        }
        block32(s, input);
        i += 32;
    }
    return s.bad == 0 && s.carry == 0 && !s.inLonger && _mm256_testz_si256(s.error, s.error);
}

bool haveAvx2()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}

#endif

} // namespace

namespace Utf8Check {

bool isValid(QByteArrayView bytes)
{
#ifdef JOTTERO_UTF8_AVX2
    if (haveAvx2())
        return isValidAvx2(bytes.data(), std::size_t(bytes.size()));
#endif
    return QUtf8StringView(bytes).isValidUtf8();
}

} // namespace Utf8Check
