/*
 * Computes MD5 over data fed in any number of pieces. update cuts the bytes into 64-byte blocks,
 * hashes each full block with transform, keeps the tail in m_buffer, and tracks the total length
 * in bits in m_count. digest and toString call finalize, which pads a saved copy of the state,
 * hashes the length, writes m_digest and then restores state, count and buffer, so feeding can go
 * on. m_finished stops the digest from being recomputed until the next update.
 */
#include "params/md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t kInit[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Padding is one 0x80 byte followed by zeros; finalize feeds only as many of these bytes as the
// block needs.
constexpr std::uint8_t kPadding[64] = {0x80};

// Callers pass only shift amounts from 4 to 23, so neither shift here reaches 32.
std::uint32_t rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Each 32-bit word is written least significant byte first, the order used by both the digest and
// the length field.
void encode(std::uint8_t* out, const std::uint32_t* in, std::size_t words)
{
    for (std::size_t i = 0; i < words; ++i)
        for (int b = 0; b < 4; ++b)
            out[i * 4 + b] = static_cast<std::uint8_t>(in[i] >> (8 * b));
}

} // namespace

MD5::MD5()
{
    std::memcpy(m_state, kInit, sizeof(m_state));
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_digest, 0, sizeof(m_digest));
}

MD5::MD5(const void* data, std::size_t length)
    : MD5()
{
    update(data, length);
}

MD5::MD5(const std::string& text)
    : MD5()
{
    update(text);
}

MD5::MD5(std::ifstream& in)
    : MD5()
{
    update(in);
}

void MD5::update(const void* data, std::size_t length)
{
    m_finished = false;
    const auto* input = static_cast<const std::uint8_t*>(data);
    // This is the number of bytes already held in the buffer: the bit count divided by 8, modulo
    // 64.
    std::size_t index = (m_count[0] >> 3) & 63;
    // The bit count spans two 32-bit words. A carry out of the low word goes to the high one, and
    // length >> 29 adds the bits of length * 8 that do not fit in 32.
    const auto bits = static_cast<std::uint32_t>(length << 3);
    m_count[0] += bits;
    if (m_count[0] < bits)
        ++m_count[1];
    m_count[1] += static_cast<std::uint32_t>(static_cast<std::uint64_t>(length) >> 29);

    const std::size_t room = 64 - index;
    std::size_t i = 0;
    // Example: with 10 bytes buffered and 100 fed, room is 54. Those 54 bytes fill the buffer,
    // which is hashed; no full 64-byte block follows from offset 54, so the last 46 bytes go to
    // the start of the buffer.
    if (length >= room) {
        std::memcpy(m_buffer + index, input, room);
        transform(m_buffer);
        for (i = room; i + 63 < length; i += 64)
            transform(input + i);
        index = 0;
    }
    if (length > i)
        std::memcpy(m_buffer + index, input + i, length - i);
}

void MD5::update(const std::string& text)
{
    update(text.c_str(), text.length());
}

void MD5::update(std::ifstream& in)
{
    if (!in)
        return;
    char chunk[1024];
    // Reading the last partial chunk sets both eof and fail, but gcount still reports the bytes
    // read, so they are hashed before the loop ends.
    while (!in.eof()) {
        in.read(chunk, sizeof(chunk));
        const std::streamsize got = in.gcount();
        if (got > 0)
            update(chunk, static_cast<std::size_t>(got));
        if (!in && !in.eof())
            break; // a read error: stop rather than loop
    }
    in.close();
}

const std::uint8_t* MD5::digest()
{
    if (!m_finished)
        finalize();
    return m_digest;
}

std::string MD5::toString()
{
    static const char digits[] = "0123456789abcdef";
    const std::uint8_t* d = digest();
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        out[i * 2] = digits[d[i] >> 4];
        out[i * 2 + 1] = digits[d[i] & 0x0F];
    }
    return out;
}

void MD5::finalize()
{
    m_finished = true;
    std::uint32_t savedState[4];
    std::uint32_t savedCount[2];
    std::uint8_t savedBuffer[64];
    std::memcpy(savedState, m_state, sizeof(m_state));
    std::memcpy(savedCount, m_count, sizeof(m_count));
    // The padding runs through the buffer and, past byte 55, overwrites the bytes of the unfinished block.
    std::memcpy(savedBuffer, m_buffer, sizeof(m_buffer));

    // The length is captured before padding, because the update calls below raise the count.
    std::uint8_t bits[8];
    encode(bits, m_count, 2);
    const std::size_t index = (m_count[0] >> 3) & 63;
    // Padding brings the block to 56 bytes so that the 8-byte length completes it. Index 3 takes
    // 53 bytes; index 60 takes 60 bytes and spills into a second block.
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    update(kPadding, padLength);
    update(bits, 8);
    // update clears m_finished, so it is set again after the padding and length are fed.
    m_finished = true;
    encode(m_digest, m_state, 4);

    // Restoring the saved state, count and buffer hides the padding from later updates.
    std::memcpy(m_state, savedState, sizeof(m_state));
    std::memcpy(m_count, savedCount, sizeof(m_count));
    std::memcpy(m_buffer, savedBuffer, sizeof(m_buffer));
}

void MD5::transform(const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;

    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Each step uses its round's boolean function and message word order, adds the step constant
    // and the word, rotates by the round's shift, and moves the four registers along.
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t f;
        int g;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            g = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            g = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * step) % 16;
            break;
        }
        const std::uint32_t rotated = rotl(a + f + kSine[step] + x[g], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
