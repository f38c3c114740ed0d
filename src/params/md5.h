#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// The MD5 digest of RFC 1321. digest() may be called at any time: it finalises a copy of the state, so later
// updates continue the same message.
class MD5
{
public:
    MD5();
    MD5(const void* data, std::size_t length);
    explicit MD5(const std::string& text);
    explicit MD5(std::ifstream& in);
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    void update(const void* data, std::size_t length);
    void update(const std::string& text);
    // Feeds the rest of the stream and closes it; a stream in a failed state is left alone.
    void update(std::ifstream& in);

    const std::uint8_t* digest();
    // 32 lower-case hex digits.
    std::string toString();

private:
    void transform(const std::uint8_t block[64]);
    void finalize();

    std::uint32_t m_state[4];
    std::uint32_t m_count[2]; // bits fed, low word first
    std::uint8_t m_buffer[64];
    std::uint8_t m_digest[16];
    bool m_finished = false;
};
