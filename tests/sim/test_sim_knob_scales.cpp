// The simulated controller's knob scales: a gain whose bit is set follows the input of the knob its channel names,
// 100 % + input / 100, kept within 50..200 %; every other gain stays at 100 %.
#include "core/protocol/table_text.h"
#include "sim/live_values.h"
#include "sim/parameter_store.h"

#include <QTest>

#include <fstream>
#include <iterator>
#include <string>

// Each row sets the roll gain's enable bits, its control channel and one knob's input, all held,
// then runs a single update and reads the resulting scales back.
class TestSimKnobScales : public QObject
{
    Q_OBJECT

private slots:
    // Traced through 100 + input / 100: 2000 gives 120, -3000 gives 70, 500 gives 105, 14000 gives
    // 240 cut to 200, and -9000 gives 10 raised to 50. The rows pair channel 9 with knob 2 and
    // channel 13 with knob 6. With channel 8, or with bit 0x02 clear, the roll gain stays at 100.
    void scaleFollowsTheKnob_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("knob"); // the knob (1..6) whose input moves
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("scale"); // of the basic roll gain (bit 0x02)
        QTest::newRow("K2 up") << 0x02 << 9 << 2 << 2000 << 120;
        QTest::newRow("K2 down") << 0x02 << 9 << 2 << -3000 << 70;
        QTest::newRow("K6 up") << 0x02 << 13 << 6 << 500 << 105;
        QTest::newRow("clamped high") << 0x02 << 9 << 2 << 14000 << 200;
        QTest::newRow("clamped low") << 0x02 << 9 << 2 << -9000 << 50;
        QTest::newRow("bit clear") << 0x01 << 9 << 2 << 2000 << 100;
        QTest::newRow("another knob moves") << 0x02 << 8 << 2 << 2000 << 100;
    }
    void scaleFollowsTheKnob()
    {
        QFETCH(int, bits);
        QFETCH(int, channel);
        QFETCH(int, knob);
        QFETCH(int, input);
        QFETCH(int, scale);
        // The shipped table is read whole in binary mode, so its bytes reach the parser
        // untranslated.
        std::ifstream in(VELTRO_SIM_SHIPPED_TABLE, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        sim::ParameterStore store(parseTableText(text));
        sim::LiveValues live(store);
        live.setPilot(false);
        // Each value goes in through the store's index for the name and is then marked held. A
        // missing name fails the check, with the name as its message.
        const auto set = [&store](const std::string& name, double value) {
            sim::Parameter* p = store.find(name);
            QVERIFY2(p != nullptr, name.c_str());
            store.setNumber(static_cast<std::uint16_t>(store.indexOf(name)), value);
            p->held = true;
        };
        set("g_config.knob.enabled_bits_0", bits);
        set("g_config.knob.control_channel[KNOB_BASIC_ROLL]_0", channel);
        set("g_real.input.channel[COMMAND_KNOB_X" + std::to_string(knob) + "]_0", input);
        live.update(1000);
        QCOMPARE(store.number("g_real.knob.scales[KNOB_BASIC_ROLL]_0"), double(scale));
        // Only the roll gain's settings change, so the pitch gain must read 100 in every row.
        QCOMPARE(store.number("g_real.knob.scales[KNOB_BASIC_PITCH]_0"), 100.0);
    }
};

QTEST_MAIN(TestSimKnobScales)
#include "test_sim_knob_scales.moc"
