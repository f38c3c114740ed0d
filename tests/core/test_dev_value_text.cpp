/*
 * Checks DevValue's conversions between text, integers and raw bytes, and the value_type_names
 * tables that map type codes 0 to 9 to widths and names. A DevValue carries a type code, an
 * eight-byte area bytes and a raw vector. ofType builds one with a given code, and bits reads the
 * whole eight-byte area, so tests can see bytes outside a type's width. Codes outside 0 to 9, such
 * as -1 and 10, have no width: fromText refuses them, while assignInt turns them into int32s.
 */
#include "core/protocol/dev_value.h"
#include "core/protocol/value_type_names.h"

#include <QTest>

#include <cstring>

namespace {

// Starts from a default DevValue, whose area the tests expect to be zero, and sets only its type.
DevValue ofType(int type)
{
    DevValue v;
    v.type = type;
    return v;
}

// memcpy keeps host byte order, so on a little-endian host bytes[0] is the lowest byte of the
// result, which the expected values in assignInt_data rely on.
std::uint64_t bits(const DevValue& v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, v.bytes, sizeof b);
    return b;
}

} // namespace

class TestDevValueText : public QObject
{
    Q_OBJECT

private slots:
    void typeNamesAndWidths()
    {
        // Widths indexed by type code: codes 0–3 and 4–7 each run 1, 2, 4, 8 bytes, code 8 is 4
        // bytes and code 9 is 8 bytes.
        const int widths[] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8};
        for (int type = 0; type <= 9; ++type)
            QCOMPARE(valueTypeSize(type), widths[type]);
        // Codes outside 0 to 9 have width 0 and the name unknown.
        QCOMPARE(valueTypeSize(-1), 0);
        QCOMPARE(valueTypeSize(10), 0);
        QCOMPARE(valueTypeName(8), std::wstring(L"float32"));
        QCOMPARE(valueTypeName(10), std::wstring(L"unknown"));
        QCOMPARE(valueTypeName(-1), std::wstring(L"unknown"));
        // The printer's float names are not the reader's.
        QCOMPARE(valueTypeFromName(L"float32"), -1);
        QCOMPARE(valueTypeFromName(L"float64"), -1);
        QCOMPARE(valueTypeFromName(L"float"), 8);
        QCOMPARE(valueTypeFromName(L"double"), 9);
        QCOMPARE(valueTypeFromName(L"int64s"), 7);
        // Names are matched case-sensitively, and an empty name is refused like an unknown one.
        QCOMPARE(valueTypeFromName(L"Int8u"), -1);
        QCOMPARE(valueTypeFromName(L""), -1);
    }

    void textToValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        // 0x selects hex: 0x1A2 is 1*256 + 10*16 + 2 = 418.
        QTest::newRow("hex with 0x") << int(int16u) << "0x1A2"
                                     << "418";
        QTest::newRow("decimal") << int(int16u) << "418"
                                 << "418";
        // 0x with no digits after it reads as 0 and still succeeds.
        QTest::newRow("0x alone") << int(int16u) << "0x"
                                  << "0";
        // A leading 0 followed by a letter is also read as hex: 0A5 is 10*16 + 5 = 165, while 10
        // with no letter stays decimal ten.
        QTest::newRow("leading zero then letter") << int(int16u) << "0A5"
                                                  << "165";
        // Without a leading 0 the text is decimal and stops at the first non-digit, so 1A gives 1
        // and A5 gives 0.
        QTest::newRow("decimal wins when not 0") << int(int16u) << "1A"
                                                 << "1";
        QTest::newRow("ten stays decimal") << int(int16u) << "10"
                                           << "10";
        QTest::newRow("letter first") << int(int16u) << "A5"
                                      << "0";
        QTest::newRow("blanks and sign") << int(int32s) << "  -42"
                                         << "-42";
        QTest::newRow("query id both ways") << int(int16u) << "0xA200"
                                            << "41472";
        // Only the low bits that fit the type are kept: 300 - 256 = 44 in one byte, and -1 becomes
        // 255 in an unsigned byte.
        QTest::newRow("cut to one byte") << int(int8u) << "300"
                                         << "44";
        QTest::newRow("unsigned wraps") << int(int8u) << "-1"
                                        << "255";
        QTest::newRow("signed byte") << int(int8s) << "-1"
                                     << "-1";
        // An int8u prints as a number, not as a character.
        QTest::newRow("byte is a number") << int(int8u) << "255"
                                          << "255";
        QTest::newRow("int64 hex") << int(int64u) << "0x100000000"
                                   << "4294967296";
        QTest::newRow("int64s") << int(int64s) << "-5000000000"
                                << "-5000000000";
        QTest::newRow("float") << int(float32) << "1.5"
                               << "1.5";
        QTest::newRow("double exponent") << int(float64) << "2e3"
                                         << "2000";
        // Float types do not read hex, so 0x10 gives 0, as does text with no number at all.
        QTest::newRow("float no hex") << int(float32) << "0x10"
                                      << "0";
        QTest::newRow("float not a number") << int(float64) << "abc"
                                            << "0";
        // Floats print with six significant digits in general format: 1234567 becomes 1.23457e+06.
        QTest::newRow("general format") << int(float64) << "1234567"
                                        << "1.23457e+06";
    }
    void textToValue()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, printed);
        DevValue v = ofType(type);
        // fromText succeeds for every row, even where the text holds no number, and keeps the type
        // it was given.
        QVERIFY(DevValue::fromText(text.toStdWString(), v));
        QCOMPARE(v.type, type);
        QCOMPARE(QString::fromStdWString(v.toText()), printed);
    }

    void textToRawOrUnsetIsRefused()
    {
        for (int type : {-1, 10}) {
            DevValue v = ofType(type);
            v.bytes[0] = 7;
            // fromText refuses types -1 and 10 and leaves both the bytes and the type as they
            // were.
            QVERIFY(!DevValue::fromText(L"5", v));
            QCOMPARE(v.bytes[0], std::uint8_t(7));
            QCOMPARE(v.type, type);
            // toText prints Unknown for these types, capitalised unlike valueTypeName's unknown.
            QCOMPARE(v.toText(), std::wstring(L"Unknown"));
        }
    }

    void assignInt_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<quint64>("expectedBits"); // the whole 8-byte area, which started as 0xAA..AA
        // int8u writes only the low byte: 0x1234 keeps 0x34, which is 52, and the seven bytes
        // above stay 0xAA.
        QTest::newRow("int8u low byte") << int(int8u) << 0x1234 << "52" << quint64(0xAAAAAAAAAAAAAA34);
        QTest::newRow("int16s low half") << int(int16s) << -2 << "-2" << quint64(0xAAAAAAAAAAAAFFFE);
        // -1 stored in 32 bits prints as 4294967295, the unsigned reading of all ones.
        QTest::newRow("int32u") << int(int32u) << -1 << "4294967295" << quint64(0xAAAAAAAAFFFFFFFF);
        // For 64-bit types the int is sign-extended, so -1 fills all eight bytes.
        QTest::newRow("int64u sign-extends")
            << int(int64u) << -1 << "18446744073709551615" << quint64(0xFFFFFFFFFFFFFFFF);
        // Floats store the converted number, not the integer's bits: 3.0f is 0x40400000 in IEEE
        // 754 single precision, and only four bytes are written.
        QTest::newRow("float32") << int(float32) << 3 << "3" << quint64(0xAAAAAAAA40400000);
    }
    void assignInt()
    {
        QFETCH(int, type);
        QFETCH(int, number);
        QFETCH(QString, printed);
        QFETCH(quint64, expectedBits);
        DevValue v = ofType(type);
        // Filling the area with 0xAA first shows which bytes assignInt writes.
        std::memset(v.bytes, 0xAA, sizeof v.bytes);
        v.assignInt(number);
        QCOMPARE(v.type, type);
        QCOMPARE(QString::fromStdWString(v.toText()), printed);
        QCOMPARE(quint64(bits(v)), expectedBits);
    }

    void assignIntToRawOrUnsetMakesInt32s()
    {
        for (int type : {-1, 10}) {
            DevValue v = ofType(type);
            v.raw = {1, 2, 3};
            // A type without width becomes int32s, and its raw bytes are dropped when the number
            // is stored.
            v.assignInt(-7);
            QCOMPARE(v.type, int(int32s));
            QVERIFY(v.raw.empty());
            QCOMPARE(v.toText(), std::wstring(L"-7"));
        }
    }

    void assignBytesCopiesTheWidth()
    {
        const std::uint8_t source[8] = {0x03, 0xA2, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};
        DevValue word = ofType(int16u);
        // assignBytes copies exactly the type's width and returns it: 0x03 then 0xA2 read as
        // 0xA203 = 41475, and bytes[2] keeps its zero.
        QCOMPARE(word.assignBytes(source), 2);
        QCOMPARE(word.toText(), std::wstring(L"41475"));
        QCOMPARE(word.bytes[2], std::uint8_t(0));

        DevValue unset;
        // A default DevValue has no width, so nothing is copied and the area stays zero.
        QCOMPARE(unset.assignBytes(source), 0);
        QCOMPARE(bits(unset), std::uint64_t(0));
    }

    void namedFactories()
    {
        // An int argument makes an int32s; the ofInt8u and ofInt16u factories set the narrower
        // types.
        QCOMPARE(DevValue(5).type, int(int32s)); // the int constructor keeps its meaning
        const DevValue byte = DevValue::ofInt8u(200);
        QCOMPARE(byte.type, int(int8u));
        QCOMPARE(byte.toText(), std::wstring(L"200"));
        const DevValue word = DevValue::ofInt16u(0xA203);
        QCOMPARE(word.type, int(int16u));
        // 0xA203 prints 41475, the same value assignBytes built from the same two bytes.
        QCOMPARE(word.toText(), std::wstring(L"41475"));
        // ofTypeName takes the reader's names, so double gives a float64 starting at 0, and an
        // unknown name yields type -1 with size 0.
        QCOMPARE(DevValue::ofTypeName(L"double").type, int(float64));
        QCOMPARE(DevValue::ofTypeName(L"double").toText(), std::wstring(L"0"));
        QCOMPARE(DevValue::ofTypeName(L"int24").type, -1);
        QCOMPARE(DevValue::ofTypeName(L"int24").size(), 0);
    }
};

// No application object is created, since these conversions need no event loop.
QTEST_APPLESS_MAIN(TestDevValueText)
#include "test_dev_value_text.moc"
