/*
 * Computes SHA-256 over data handed in by pieces of any size. Add collects bytes into 64-byte
 * blocks and passes whole ones to Blocks, which runs either the processor's instructions or the
 * portable rounds; both update the same FState and must agree bit for bit. HexDigest pads the
 * message through Add itself and prints the state, so it comes last and once, and a new message
 * needs a new object.
 */
#include "Sha256.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Set only for 64-bit x86 with a compiler that has the target attribute and cpuid.h; elsewhere the
// portable rounds are all there is.
#define LEXORIA_SHA_NI 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace lexoria {

namespace {

// One constant for each of the 64 rounds, in round order. Both paths read this table, ShaNiBlocks
// four entries at a time.
constexpr std::array<std::uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit word.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#ifdef LEXORIA_SHA_NI
// The processor's own SHA-256 rounds, where it has them: about five times the portable
// rounds' speed, which is what opening a library costs beyond reading it.
bool HasShaInstructions()
{
    // Leaf 1 reports SSSE3 and SSE4.1 in ecx, leaf 7 reports SHA in ebx. The first two flags are
    // taken out before the second query overwrites the registers.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & (1u << 29));
}

// The eight words are kept as the instructions want them: A B E F in one register, C D G H
// in the other.
__attribute__((target("sha,ssse3,sse4.1"))) void ShaNiBlocks(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Reverses the bytes within each 32-bit word, since SHA-256 reads its message big-endian and
    // the processor loads little-endian.
    const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // Register names list the words from the highest lane down, so loading a, b, c, d from memory
    // gives dcba. The two shuffles, the alignr and the blend regroup the eight words into ABEF and
    // CDGH.
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i w[4]; // the schedule's last sixteen words, four to a register
        // Each group is four rounds. The first four groups take the block's own words; from then
        // on w is a ring whose slot group % 4 holds the oldest four. In group 4 that slot holds
        // words 0 to 3, and words 16 to 19 replace them.
        for (int group = 0; group < 16; ++group) {
            __m128i words;
            if (group < 4) {
                words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)), byteOrder);
            } else {
                const __m128i w16 = w[group % 4], w12 = w[(group + 1) % 4], w8 = w[(group + 2) % 4], w4 = w[(group + 3) % 4];
                words = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w16, w12), _mm_alignr_epi8(w4, w8, 4)), w4);
            }
            w[group % 4] = words;
            __m128i wk = _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(K.data() + 4 * group)));
            // One instruction does two rounds with the low two words of wk and returns the new
            // ABEF, while the old ABEF becomes CDGH. The variables therefore swap roles here and
            // swap back in the second call, after the shuffle has brought the upper two words of
            // wk down.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the regrouping, so that FState is again in a to h order for the next call and for
    // HexDigest.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

// Decided once at program start, so the variable must be in the environment before then; its mere
// presence counts, even with an empty value.
const bool ShaInstructions = HasShaInstructions() && !std::getenv("LEXORIA_SHA256_PORTABLE");
#endif

} // namespace

TSha256::TSha256()
    : FState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

void TSha256::Blocks(const std::uint8_t* p, std::size_t blocks)
{
#ifdef LEXORIA_SHA_NI
    if (ShaInstructions) {
        ShaNiBlocks(FState.data(), p, blocks);
        return;
    }
#endif
    for (; blocks > 0; --blocks, p += 64) Block(p);
}

void TSha256::Block(const std::uint8_t* p)
{
    std::uint32_t w[64];
    // The first sixteen words are the block itself, high byte first, whatever the byte order of
    // the machine.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(p[4 * i]) << 24 | std::uint32_t(p[4 * i + 1]) << 16 | std::uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4], f = FState[5], g = FState[6],
                  h = FState[7];
    // The working words move down one place per round, from h upwards, so that each is copied
    // before it is overwritten. Sums wrap modulo 2^32, as the algorithm requires.
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[std::size_t(i)] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
    FState[4] += e;
    FState[5] += f;
    FState[6] += g;
    FState[7] += h;
}

void TSha256::Add(const void* data, std::size_t size)
{
    // An empty file comes as no bytes at no address: nothing to copy, and memcpy may not be
    // handed a null pointer even for none.
    if (size == 0) return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    FLength += size;
    // A partly filled buffer is topped up first. With 40 bytes waiting and 100 arriving, 24
    // complete a block, 64 are hashed straight from the caller's memory and 12 stay buffered.
    if (FBuffered > 0) {
        const std::size_t take = std::min(size, FBuffer.size() - FBuffered);
        std::memcpy(FBuffer.data() + FBuffered, p, take);
        FBuffered += take;
        p += take;
        size -= take;
        // Without this return the copy at the end would start at the front of the buffer and
        // overwrite the bytes waiting there.
        if (FBuffered < FBuffer.size()) return;
        Blocks(FBuffer.data(), 1);
        FBuffered = 0;
    }
    Blocks(p, size / 64);
    p += size / 64 * 64;
    size %= 64;
    std::memcpy(FBuffer.data(), p, size);
    FBuffered = size;
}

std::string TSha256::HexDigest()
{
    // Taken before the padding, because Add counts the padding bytes in FLength too.
    const std::uint64_t bits = FLength * 8;
    const std::uint8_t one = 0x80, zero = 0;
    // One 0x80 byte, then zeros until 8 bytes of a block remain for the length. After \"abc\" that
    // is 52 zeros; with 60 bytes buffered the zeros run over into another block.
    Add(&one, 1);
    while (FBuffered != 56) Add(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = std::uint8_t(bits >> (56 - 8 * i));
    // Fills the buffer to exactly 64 bytes, which makes Add hash the last block.
    Add(length, 8);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::uint32_t word : FState)
        for (int shift = 28; shift >= 0; shift -= 4) out.push_back(hex[(word >> shift) & 15]);
    return out;
}

} // namespace lexoria
