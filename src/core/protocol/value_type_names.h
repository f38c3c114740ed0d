#pragma once

#include <string>

// The developer tools' names for the type codes. The reader takes "float" and "double" for codes 8 and 9, which the
// printer calls "float32" and "float64"; scripts and definition files were written with the reader's names.

// "int8u" .. "float64" for codes 0..9, "unknown" for every other code.
const wchar_t* valueTypeName(int type);
// The code of a reader's name, compared exactly; -1 for any other text.
int valueTypeFromName(const std::wstring& name);
// The width in bytes of codes 0..9; 0 for every other code (raw bytes included).
int valueTypeSize(int type);
