// A receiver switch on a page: the position a live channel value lies in (both band ends excluded) and the lit look of
// its item.
#include "tests/kit/world.h"
#include "ui/resources_table.h"
#include "widgets/switch_lights.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace {

// The order matters: the expected positions in positionOfAValue are indexes into this list, so a
// value inside the first band gives 0.
const std::vector<std::string> kModeBands = {"range.control.control_mode[0]", "range.control.control_mode[1]",
                                             "range.control.control_mode[2]"};

} // namespace

class TestSwitchLights : public QObject
{
    Q_OBJECT

private slots:
    // Each row tests one side of a band edge. An edge value (9000, 7500, 500, -500, -7500, -9000)
    // expects -1, because both ends are excluded. The value just inside expects that band's index,
    // so 7501 gives 0, 499 gives 1 and -7501 gives 2.
    void positionOfAValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("position");
        // The mode switch: 7500 < v < 9000, -500 < v < 500, -9000 < v < -7500.
        const std::pair<int, int> rows[] = {{9000, -1}, {8999, 0},  {7500, -1},  {7501, 0},  {500, -1},  {499, 1},
                                            {0, 1},     {-500, -1}, {-7500, -1}, {-7501, 2}, {-9000, -1}};
        for (const auto& [value, position] : rows)
            QTest::addRow("%d", value) << value << position;
    }
    void positionOfAValue()
    {
        QFETCH(int, value);
        QFETCH(int, position);
        QCOMPARE(switchPosition(kModeBands, value), position);
    }

    // A name outside the known bands gives -1, even for 0, which lies inside the second mode band.
    void anUnknownBandHoldsNothing() { QCOMPARE(switchPosition({"range.no_such_switch"}, 0), -1); }

    // From the checks below: an unlit label gets text 40 and a lit label 41, while the unlit combo
    // gets 42 and the lit combo 43. Index -1 lights nothing.
    void theLitItemAloneLooksLit()
    {
        QLabel first, second;
        QComboBox combo;
        const std::vector<QWidget*> items = {&first, &second, &combo};
        lightSwitchItem(items, 2);
        const qResources& r = m_world.resources;
        QCOMPARE(first.styleSheet(), r.text(40));
        QCOMPARE(second.styleSheet(), r.text(40));
        QCOMPARE(combo.styleSheet(), r.text(43));
        lightSwitchItem(items, 0);
        QCOMPARE(first.styleSheet(), r.text(41));
        QCOMPARE(combo.styleSheet(), r.text(42));
        lightSwitchItem(items, -1);
        QCOMPARE(first.styleSheet(), r.text(40));
    }

private:
    // Supplies the resources whose texts the style sheets are compared against.
    testkit::World m_world;
};

QTEST_MAIN(TestSwitchLights)
#include "test_switch_lights.moc"
