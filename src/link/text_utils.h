#pragma once

#include <cstddef>
#include <deque>
#include <string>

// Code page 936 (GBK) text, hex text of bytes and small string helpers.

std::string toGbkString(const std::wstring& text);
std::wstring fromGbkString(const std::string& text);
// Converts text and copies it with its terminator into out, truncated to fit capacity bytes (terminator included).
// Returns the number of bytes written before the terminator.
std::size_t wideToGbkBuffer(char* out, std::size_t capacity, const wchar_t* text);

// Appends two digits from `digits` per byte, and a blank after each when spaced.
std::string& bytesToHex(const unsigned char* data, int count, std::string& out, bool spaced = false,
                        const char* digits = "0123456789ABCDEF");
// '0'-'9', 'A'-'F', 'a'-'f' give their value; every other character 0.
int hexDigitValue(char c);
std::string& removeBlanks(std::string& text);
// Fills out (zeroed first) with the bytes of hex text, blanks ignored, as far as capacity allows; an odd last
// digit is a high nibble. Adds the number of bytes made to *count.
bool hexStringToBytes(unsigned char* out, int capacity, const std::string& text, int* count);

bool splitOnce(const std::wstring& text, std::wstring& head, std::wstring& tail, wchar_t ch);
void splitAll(const std::wstring& text, std::deque<std::wstring>& parts, wchar_t ch);
void collapseChar(std::wstring& text, wchar_t ch);
void replaceChar(std::wstring& text, wchar_t from, wchar_t to);
