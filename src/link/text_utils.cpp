/*
 * Converts between wide strings and GBK bytes with iconv, and works on hex text and on splitting
 * and tidying wide strings. Both conversions share one helper, which converts a whole buffer in
 * output chunks; each result is cut at its first zero. wideToGbkBuffer puts toGbkString's result
 * into a fixed C buffer. hexStringToBytes relies on removeBlanks and hexDigitValue, and splitAll
 * repeats splitOnce.
 */
#include "link/text_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// One iconv conversion of a whole buffer; unconvertible characters end the text there.
std::string convert(const char* to, const char* from, const char* data, std::size_t size)
{
    std::string out;
    if (size == 0)
        return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    // When a chunk fills, iconv fails with E2BIG, and the loop appends the chunk and goes on from
    // where the input stopped. Example: 8 input bytes use 32-byte chunks.
    std::vector<char> buffer(size * 2 + 16);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        // Any other failure, such as an invalid sequence, ends the loop and keeps the text made so
        // far.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
            break;
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string toGbkString(const std::wstring& text)
{
    std::string out = convert("GBK", "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                              text.size() * sizeof(wchar_t));
    // The text ends at its first zero, as a C string would.
    return out.substr(0, std::strlen(out.c_str()));
}

std::wstring fromGbkString(const std::string& text)
{
    const std::string raw = convert("WCHAR_T", "GBK", text.data(), text.size());
    // A partial last unit is dropped. Example: 10 bytes with a 4-byte wchar_t give 2 characters.
    std::wstring out(raw.size() / sizeof(wchar_t), L'\0');
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(wchar_t));
    return out.substr(0, std::wcslen(out.c_str()));
}

std::size_t wideToGbkBuffer(char* out, std::size_t capacity, const wchar_t* text)
{
    if (out == nullptr || capacity == 0)
        return 0;
    const std::string converted = text ? toGbkString(text) : std::string();
    // Example: capacity 4 and "abcdef" copy "abc", put the terminator at out[3] and return 3.
    const std::size_t n = std::min(converted.size(), capacity - 1);
    std::memcpy(out, converted.data(), n);
    out[n] = '\0';
    return n;
}

std::string& bytesToHex(const unsigned char* data, int count, std::string& out, bool spaced, const char* digits)
{
    for (int i = 0; i < count; ++i) {
        // Each byte gives its high nibble's digit, then its low one: 0xA5 gives 'A', '5'; digits
        // needs 16 characters.
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0F]);
        if (spaced)
            out.push_back(' ');
    }
    return out;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Because of this, "G1" reads as 0x01.
    return 0;
}

std::string& removeBlanks(std::string& text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

bool hexStringToBytes(unsigned char* out, int capacity, const std::string& text, int* count)
{
    std::string digits = text;
    removeBlanks(digits);
    if (capacity > 0)
        std::memset(out, 0, static_cast<std::size_t>(capacity));
    int made = 0;
    std::size_t i = 0;
    // Example: "1A2" makes 0x1A here, then the lone '2' becomes 0x20 below, and *count grows by 2.
    for (; i + 1 < digits.size() && made < capacity; i += 2)
        out[made++] = static_cast<unsigned char>(hexDigitValue(digits[i]) * 16 + hexDigitValue(digits[i + 1]));
    if (i < digits.size() && i + 1 == digits.size() && made < capacity)
        out[made++] = static_cast<unsigned char>(hexDigitValue(digits[i]) * 16);
    if (count)
        *count += made;
    // True in every case; the number of bytes is known only through *count, which is added to and
    // not set.
    return true;
}

bool splitOnce(const std::wstring& text, std::wstring& head, std::wstring& tail, wchar_t ch)
{
    const auto at = text.find(ch);
    // Not found: tail is left as it was.
    if (at == std::wstring::npos) {
        head = text;
        return false;
    }
    head = text.substr(0, at);
    tail = text.substr(at + 1);
    return true;
}

void splitAll(const std::wstring& text, std::deque<std::wstring>& parts, wchar_t ch)
{
    parts.clear();
    std::wstring rest = text;
    std::wstring head;
    std::wstring tail;
    // Example: "a,,b" with ',' gives "a", "", "b"; empty text gives one empty part.
    while (splitOnce(rest, head, tail, ch)) {
        parts.push_back(head);
        rest = tail;
    }
    parts.push_back(rest);
}

void collapseChar(std::wstring& text, wchar_t ch)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Runs of ch shrink to one, then one leading and one trailing ch go. Example: "//a///b/"
        // with '/' becomes "/a/b/" and then "a/b".
        if (c == ch && !out.empty() && out.back() == ch)
            continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == ch)
        out.pop_back();
    if (!out.empty() && out.front() == ch)
        out.erase(out.begin());
    text = out;
}

void replaceChar(std::wstring& text, wchar_t from, wchar_t to)
{
    std::replace(text.begin(), text.end(), from, to);
}
