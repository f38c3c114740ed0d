/*
 * Maps type codes to the names the developer tools print and read, and to their byte widths. Both
 * name tables are indexed by the code itself, and every code outside int8u..float64 yields
 * "unknown", -1 or 0.
 */
#include "core/protocol/value_type_names.h"

#include "core/protocol/command_info.h"

namespace {
const wchar_t* const kPrintedNames[] = {L"int8u",  L"int16u", L"int32u", L"int64u",  L"int8s",
                                        L"int16s", L"int32s", L"int64s", L"float32", L"float64"};
const wchar_t* const kReadNames[] = {L"int8u",  L"int16u", L"int32u", L"int64u", L"int8s",
                                     L"int16s", L"int32s", L"int64s", L"float",  L"double"};
} // namespace

const wchar_t* valueTypeName(int type)
{
    return type >= int8u && type <= float64 ? kPrintedNames[type] : L"unknown";
}

int valueTypeFromName(const std::wstring& name)
{
    // Only the reader's names match, so a printed "float32" gives -1.
    for (int type = int8u; type <= float64; ++type) {
        if (name == kReadNames[type])
            return type;
    }
    return -1;
}

int valueTypeSize(int type)
{
    return type >= int8u && type <= float64 ? valueTypeWidth(type) : 0;
}
