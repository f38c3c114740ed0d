/*
 * Converts between the parameter table's typed values and the text its dialog shows and edits.
 * valueText and rangeTip go from bytes to text by type code. parseEntryText goes back from text to
 * bytes at the entry's width, using the signed, unsigned and hex helpers. The load and store
 * helpers copy through memcpy, so values keep the host's byte order and need no alignment.
 */
#include "devtools/core/table_value_text.h"

#include "core/protocol/command_info.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <limits>

namespace devtable {

namespace {

template <class T>
T load(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
std::vector<std::uint8_t> store(T value)
{
    std::vector<std::uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

QString rangeWord(std::uint32_t word, int type)
{
    // For both float types, the 32-bit range word is read as the bit pattern of a float.
    if (type == float32 || type == float64) {
        float number;
        std::memcpy(&number, &word, sizeof(number));
        return QString::number(number, 'g', 6);
    }
    if (type >= int8s && type <= int64s)
        return QString::number(static_cast<std::int32_t>(word));
    return QString::number(word);
}

template <class T>
std::optional<std::vector<std::uint8_t>> signedIn(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    // toLongLong fails on text outside qlonglong, and the bounds then narrow to T. Example: "-129"
    // for int8s is below -128, so the result is none.
    if (!ok || number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
        return std::nullopt;
    return store(static_cast<T>(number));
}

template <class T>
std::optional<std::vector<std::uint8_t>> unsignedIn(const QString& text)
{
    bool ok = false;
    // toULongLong takes a leading minus as a wrap-around; a negative number is no unsigned value.
    if (text.trimmed().startsWith(QLatin1Char('-')))
        return std::nullopt;
    const qulonglong number = text.toULongLong(&ok, 10);
    // Example: "300" for int8u exceeds 255, so the result is none. "255" is stored as the single
    // byte 0xFF.
    if (!ok || number > std::numeric_limits<T>::max())
        return std::nullopt;
    return store(static_cast<T>(number));
}

std::optional<std::vector<std::uint8_t>> rawIn(const QString& text, int size)
{
    if (size <= 0)
        return std::nullopt;
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    // Example: with size 4, "01 ff" gives {0x01, 0xFF, 0x00, 0x00}. "01f" is an odd digit count,
    // and five pairs is too many, so both give none.
    if (digits.isEmpty() || digits.size() % 2 != 0 || digits.size() / 2 > size)
        return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);
    for (int i = 0; i < digits.size(); i += 2) {
        bool ok = false;
        const uint byte = digits.mid(i, 2).toUInt(&ok, 16);
        // A pair that is not hex, such as "zz", refuses the whole text.
        if (!ok)
            return std::nullopt;
        out[static_cast<std::size_t>(i / 2)] = static_cast<std::uint8_t>(byte);
    }
    return out;
}

} // namespace

QString valueText(const DevValue& value, int type)
{
    // All numeric types read from the start of value.bytes, and raw values come from value.raw
    // instead.
    const std::uint8_t* b = value.bytes;
    switch (type) {
    case int8u:
        return QString::number(load<std::uint8_t>(b));
    case int16u:
        return QString::number(load<std::uint16_t>(b));
    case int32u:
        return QString::number(load<std::uint32_t>(b));
    case int64u:
        return QString::number(load<std::uint64_t>(b));
    case int8s:
        return QString::number(load<std::int8_t>(b));
    case int16s:
        return QString::number(load<std::int16_t>(b));
    case int32s:
        return QString::number(load<std::int32_t>(b));
    case int64s:
        return QString::number(load<std::int64_t>(b));
    case float32:
        return QString::number(load<float>(b), 'g', 6);
    case float64:
        return QString::number(load<double>(b), 'g', 6);
    case rawBytes: {
        QString out;
        for (std::uint8_t byte : value.raw)
            out += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        return out;
    }
    default:
        return {};
    }
}

QString rangeTip(const Entry& entry)
{
    // The three range words are each read with the entry's own type, through rangeWord.
    return QCoreApplication::translate("qCommonConfigDlg", "Min:\t%1\nMax:\t%2\nDefault:\t%3")
        .arg(rangeWord(entry.min, entry.type), rangeWord(entry.max, entry.type), rangeWord(entry.def, entry.type));
}

std::optional<std::vector<std::uint8_t>> parseEntryText(const QString& text, const Entry& entry)
{
    switch (entry.type) {
    case int8u:
        return unsignedIn<std::uint8_t>(text);
    case int16u:
        return unsignedIn<std::uint16_t>(text);
    case int32u:
        return unsignedIn<std::uint32_t>(text);
    case int64u:
        return unsignedIn<std::uint64_t>(text);
    case int8s:
        return signedIn<std::int8_t>(text);
    case int16s:
        return signedIn<std::int16_t>(text);
    case int32s:
        return signedIn<std::int32_t>(text);
    case int64s:
        return signedIn<std::int64_t>(text);
    case float32: {
        bool ok = false;
        const float number = text.toFloat(&ok);
        // The text parsed, but only a finite result is accepted, so any infinite or NaN value is
        // refused.
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        return store(number);
    }
    case float64: {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        return store(number);
    }
    case rawBytes:
        return rawIn(text, entry.size);
    // An unknown type code, including the -1 of an empty index, cannot be parsed.
    default:
        return std::nullopt;
    }
}

} // namespace devtable
