#pragma once

#include <cstdint>
#include <vector>

// The controller's 64 status and error flags, "global.status", as the value cache holds them: bit n is bit n mod 8 of
// byte n / 8. A bit the stored value does not reach (a short value, or none at all) reads as clear.
class StatusWord
{
public:
    static constexpr const char* kName = "global.status";

    StatusWord() = default;
    explicit StatusWord(std::vector<std::uint8_t> bytes, bool present = true)
        : m_bytes(std::move(bytes))
        , m_present(present)
    {
    }

    // The copy in the value cache now.
    static StatusWord fromCache();

    bool present() const { return m_present; }
    int byteCount() const { return int(m_bytes.size()); }
    bool holds(long long bit) const { return bit >= 0 && bit / 8 < static_cast<long long>(m_bytes.size()); }
    bool bit(long long n) const { return holds(n) && (m_bytes[static_cast<std::size_t>(n / 8)] >> (n % 8) & 1) != 0; }

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_present = false;
};
