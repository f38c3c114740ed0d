// The frame-type page: its binding table, the frames of entering, choosing, the mixer and the reset, the frame type
// and mixer values it shows (never over a number being typed), the marking of the mixer boxes, and the motor test's
// frame type.
#include "dialogs/motor_test_dlg.h"
#include "pages/basic/aircraft.h"
#include "params/param_access.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

using namespace testkit;

namespace {

const std::string kType = "g_config.aircraft.aircraft_type_0";
constexpr std::uint16_t kResetCommand = 0xA206;

std::string mixName(int k)
{
    return "g_config.aircraft.custom_mix[" + std::to_string(k / 4) + "][" + std::to_string(k % 4) + "]_0";
}

std::vector<std::string> mixNames()
{
    std::vector<std::string> out;
    for (int k = 0; k < qAircraft::kMixValues; ++k)
        out.push_back(mixName(k));
    return out;
}

// The 32 mixer values as the page sends them: ten records a frame.
std::vector<Frame> mixWrites(const std::vector<long long>& values)
{
    std::vector<Frame> out;
    for (std::size_t k = 0; k < values.size(); k += 10) {
        Records records;
        for (std::size_t j = k; j < std::min(values.size(), k + 10); ++j)
            records.emplace_back(mixName(static_cast<int>(j)), values[j]);
        out.push_back(write(records));
    }
    return out;
}

Records mixRecords(const std::vector<long long>& values)
{
    Records out;
    for (std::size_t k = 0; k < values.size(); ++k)
        out.emplace_back(mixName(static_cast<int>(k)), values[k]);
    return out;
}

std::vector<long long> ramp()
{
    std::vector<long long> out;
    for (int k = 0; k < qAircraft::kMixValues; ++k)
        out.push_back(k * 6 - 90);
    return out;
}

QRadioButton* radio(qAircraft& page, const char* name)
{
    return page.findChild<QRadioButton*>(QLatin1String(name));
}

// The name of the checked radio, empty when none is.
QString checkedRadio(qAircraft& page)
{
    for (QRadioButton* r : page.findChildren<QRadioButton*>()) {
        if (r->isChecked())
            return r->objectName();
    }
    return QString();
}

bool mixerEnabled(qAircraft& page)
{
    return page.mixBox(0, 0)->isEnabled() && page.mixBox(7, 3)->isEnabled();
}

bool marked(QWidget* box, int kind)
{
    return box->styleSheet() == qResources::instance()->text(97 + kind);
}

} // namespace

class TestAircraftPage : public QObject
{
    Q_OBJECT

private slots:
    // The binding table in custom mode, where Enter in a mixer box writes the mixer.
    void keepsTheBindingContract()
    {
        PageRig<qAircraft> rig;
        rig.store({{kType, qAircraft::kCustomType}});
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] { rig.leave(); },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    void enterReadsTypeAndMixerLeaveAndTickSendNothing()
    {
        PageRig<qAircraft> rig;
        rig.leave();
        rig.takeQueued();
        rig.enter();
        std::vector<std::string> names{kType};
        const std::vector<std::string> mix = mixNames();
        names.insert(names.end(), mix.begin(), mix.end());
        std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == reads(names), qPrintable(describe(frames)));
        QCOMPARE(frames.size(), std::size_t(4)); // 10, 10, 10 and 3
        rig.page().tickPage();
        rig.leave();
        frames = rig.takeQueued();
        QVERIFY2(frames.empty(), qPrintable(describe(frames)));
    }

    // What a reported frame type shows: the radio, the mixer's state and the tab; the motor test's type follows it.
    void reportShowsTheFrame_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("mixer");
        QTest::addColumn<int>("tab");
        const char* const radios[] = {"RB_4M", "RB_4M_X", "RB_Y6",   "RB_Y6_X", "RB_6M",       "RB_6M_X",
                                      "RB_8M", "RB_8M_X", "RB_8MUD", "RB_X8",   "RB_CUSTOMIZE"};
        for (int code = 0; code <= 10; ++code)
            QTest::addRow("%d %s", code, radios[code])
                << -1 << code << QString(radios[code]) << (code == 10) << (code == 10 ? 1 : 0);
        QTest::newRow("8 checks the hidden radio from custom") << 10 << 8 << "RB_8MUD" << false << 0;
        QTest::newRow("11 on a new page changes nothing") << -1 << 11 << "" << true << 0;
        QTest::newRow("11 keeps custom") << 10 << 11 << "RB_CUSTOMIZE" << true << 1;
        QTest::newRow("11 keeps a frame") << 3 << 11 << "RB_Y6_X" << false << 0;
    }
    void reportShowsTheFrame()
    {
        QFETCH(int, before);
        QFETCH(int, code);
        QFETCH(QString, checked);
        QFETCH(bool, mixer);
        QFETCH(int, tab);
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        if (before >= 0)
            rig.store({{kType, before}});
        rig.takeQueued();
        rig.store({{kType, code}});
        QCOMPARE(checkedRadio(page), checked);
        QCOMPARE(mixerEnabled(page), mixer);
        QCOMPARE(page.currentTab(), tab);
        QCOMPARE(page.aircraftType(), code);
        QVERIFY(radio(page, "RB_8MUD")->isHidden());
        QVERIFY(rig.takeQueued().empty()); // a report is never written back
    }

    // Each choice writes the frame type by itself; "Customize" and Enter in custom mode write the mixer after it.
    void choicesWrite_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withMixer");
        QTest::addColumn<bool>("mixerAfter");
        QTest::newRow("a frame") << 1 << "RB_6M" << 4 << false << false;
        QTest::newRow("the frame already checked") << 1 << "RB_4M_X" << 1 << false << false;
        QTest::newRow("from custom to a frame") << 10 << "RB_X8" << 9 << false << false;
        QTest::newRow("Customize") << 1 << "RB_CUSTOMIZE" << 10 << true << true;
        QTest::newRow("Enter in a mixer box") << 10 << "Param_7" << 10 << true << true;
    }
    void choicesWrite()
    {
        QFETCH(int, reported);
        QFETCH(QString, action);
        QFETCH(int, type);
        QFETCH(bool, withMixer);
        QFETCH(bool, mixerAfter);
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        Records values = mixRecords(ramp());
        values.emplace_back(kType, reported);
        rig.store(values);
        rig.takeQueued();
        if (auto* box = page.findChild<ZudSpinBox*>(action))
            QTest::keyClick(box, Qt::Key_Enter);
        else
            QTest::mouseClick(radio(page, qPrintable(action)), Qt::LeftButton);
        std::vector<Frame> expected{write({{kType, type}})};
        if (withMixer) {
            const std::vector<Frame> mix = mixWrites(ramp());
            expected.insert(expected.end(), mix.begin(), mix.end());
        }
        const std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == expected, qPrintable(describe(frames)));
        QCOMPARE(mixerEnabled(page), mixerAfter);
    }

    // Before the controller's frame type arrived no radio is checked: Enter in the (enabled) mixer writes nothing,
    // never the type 255.
    void noFrameTypeYetWritesNothing()
    {
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        rig.store(mixRecords(ramp()));
        QVERIFY(mixerEnabled(page));
        QCOMPARE(checkedRadio(page), QString());
        rig.takeQueued();
        StdoutCapture capture;
        page.mixBox(2, 1)->setValue(40);
        QTest::keyClick(page.mixBox(2, 1), Qt::Key_Enter);
        const QString log = capture.finish();
        const std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames.empty(), qPrintable(describe(frames)));
        QCOMPARE(int(log.count(QStringLiteral("nothing written"))), 1);
    }

    // The mixer is written only when every value came from the controller since the link came up: one log line, a
    // read of the missing ones, the typed values kept. The type still goes out.
    void mixerWaitsForEveryValueSinceLinkUp()
    {
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        rig.store(mixRecords(ramp()));
        rig.link.injectOpened(); // the values are another session's now
        Records fresh = mixRecords(ramp());
        fresh.erase(fresh.begin() + 5);
        fresh.emplace_back(kType, 10);
        rig.store(fresh);
        page.mixBox(0, 0)->setValue(55);
        rig.takeQueued();
        StdoutCapture capture;
        QTest::keyClick(page.mixBox(0, 0), Qt::Key_Enter);
        const QString log = capture.finish();
        std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>({write({{kType, 10}}), read({mixName(5)})}),
                 qPrintable(describe(frames)));
        QCOMPARE(int(log.count(QStringLiteral("Batch not written"))), 1);
        QCOMPARE(page.mixBox(0, 0)->value(), 55);
        QVERIFY(marked(page.mixBox(0, 0), 0));

        // "Customize" writes the type all the same.
        QTest::mouseClick(radio(page, "RB_CUSTOMIZE"), Qt::LeftButton);
        frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>({write({{kType, 10}}), read({mixName(5)})}),
                 qPrintable(describe(frames)));
    }

    // The mixer boxes are compared with what was last received or sent whenever a box changes or a value arrives:
    // Enter leaves a typed box red, and its echo (the value the box already shows) turns it black.
    void mixerMarksUntilTheEcho()
    {
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        Records values = mixRecords(std::vector<long long>(qAircraft::kMixValues, 0));
        values.emplace_back(kType, 10);
        rig.store(values);
        ZudSpinBox* box = page.mixBox(3, 2);
        QVERIFY(marked(box, 1));
        box->setValue(30);
        QVERIFY(marked(box, 0));
        QVERIFY(marked(page.mixBox(3, 1), 1));
        rig.takeQueued();
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(rig.takeQueued().size(), std::size_t(5));
        QVERIFY(marked(box, 0));
        rig.answerAll();
        QCOMPARE(box->value(), 30);
        QVERIFY(marked(box, 1));

        // A value out of the box's range is clamped, and differs.
        rig.store({{mixName(14), -120}});
        QCOMPARE(page.mixBox(3, 2)->value(), -100);
        QVERIFY(marked(page.mixBox(3, 2), 0));
    }

    // A mixer number the pilot is typing is never replaced by a value arriving meanwhile, here the late answer to the
    // page's own read: the value reaches the cache, the box keeps the typed number, marked as not written, and Enter
    // writes it with the mixer. Once written, arriving values show in the box again.
    void aMixNumberBeingTypedOutlastsALateAnswer()
    {
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        rig.link.injectOpened(); // values earlier tests stored are another session's
        rig.clearQueue();
        rig.enter(); // its reads are answered late
        Records values = mixRecords(ramp());
        values.emplace_back(kType, 10);
        rig.store(values);
        ZudSpinBox* box = page.mixBox(2, 1);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("40"));
        QCOMPARE(box->value(), 40);

        rig.answerAll({{mixName(9), 0}});
        QCOMPARE(params::Param(mixName(9)).value(), std::optional<double>(0));
        QCOMPARE(box->value(), 40);
        QVERIFY(marked(box, 0));
        page.tickPage();
        QCOMPARE(box->value(), 40);
        QVERIFY(marked(box, 0));

        rig.takeQueued();
        QTest::keyClick(box, Qt::Key_Enter);
        std::vector<long long> sent = ramp();
        sent[9] = 40;
        std::vector<Frame> expected{write({{kType, 10}})};
        const std::vector<Frame> mix = mixWrites(sent);
        expected.insert(expected.end(), mix.begin(), mix.end());
        const std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == expected, qPrintable(describe(frames)));

        rig.answerAll();
        rig.store({{mixName(9), -20}});
        QCOMPARE(box->value(), -20);
        QVERIFY(marked(box, 1));
    }

    // "Default" on either tab: one reset frame naming the type and the 32 mixer values; the defaults then show.
    void defaultResetsTypeAndMixer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("frames tab") << "BTN_RESET1";
        QTest::newRow("mixer tab") << "BTN_RESET2";
    }
    void defaultResetsTypeAndMixer()
    {
        QFETCH(QString, button);
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        Records values = mixRecords(ramp());
        values.emplace_back(kType, 10);
        rig.store(values);
        rig.takeQueued();
        page.findChild<QPushButton*>(button)->click();
        Records names{{kType, 0}};
        const Records mix = mixRecords(std::vector<long long>(qAircraft::kMixValues, 0));
        names.insert(names.end(), mix.begin(), mix.end());
        const std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>({Frame{kResetCommand, 0, names}}), qPrintable(describe(frames)));

        Records defaults = mix;
        defaults.emplace_back(kType, 1);
        rig.store(defaults);
        QCOMPARE(checkedRadio(page), QStringLiteral("RB_4M_X"));
        QVERIFY(!mixerEnabled(page));
        QCOMPARE(page.currentTab(), 0);
        QCOMPARE(page.mixBox(5, 3)->text(), QStringLiteral("0 %"));
    }

    // A page whose names the table does not (yet) hold sends no reset frame at all: an empty one resets everything.
    void noNamesNoResetFrame()
    {
        ParamRig rig;
        rig.table.clear();
        qAircraft page(nullptr, 0, 0, PageId::Aircraft);
        rig.takeQueued();
        page.onReset();
        page.enterPage();
        QCOMPARE(rig.takeQueued().size(), std::size_t(0));
    }

    // The motor test gets the frame type last reported; choosing a frame (not yet echoed) does not change it.
    void motorTestGetsTheReportedType()
    {
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        rig.store({{kType, 1}});
        QTest::mouseClick(radio(page, "RB_6M"), Qt::LeftButton);
        QTest::mouseClick(radio(page, "RB_8M"), Qt::LeftButton);
        QCOMPARE(page.aircraftType(), 1);

        rig.prompts.answer(QStringLiteral("Agree"));
        int motorsShown = -1;
        QTimer::singleShot(0, this, [&] {
            if (QWidget* shown = QApplication::activeModalWidget()) {
                motorsShown = 0;
                for (int m = 1; m <= qMotorTestDlg::kMotorCount; ++m)
                    motorsShown += shown->findChild<QPushButton*>(QStringLiteral("BTN_%1").arg(m))->isVisible();
                shown->close();
            }
        });
        page.findChild<QPushButton*>("BTN_MOTOR_TEST")->click();
        QCOMPARE(motorsShown, 4);
    }

    // The pictures carry the motor numbers a pilot wires by: no caption may lie over any part of one.
    void captionsLeaveThePicturesWhole()
    {
        PageRig<qAircraft> rig;
        QWidget* window = rig.page().window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(rig.page().findChild<QRadioButton*>("RB_4M")->isVisible(), "the frames are not on show");
        int frames = 0;
        for (QRadioButton* r : rig.page().findChildren<QRadioButton*>()) {
            auto* caption = r->findChild<QLabel*>(r->objectName() + QStringLiteral("_caption"));
            if (caption == nullptr)
                continue;
            ++frames;
            QStyleOptionButton option;
            option.initFrom(r);
            const QRect picture = r->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, r);
            QCOMPARE(picture.size(), QSize(112, 112));
            QVERIFY2(!caption->geometry().intersects(picture), qPrintable(r->objectName()));
            QVERIFY2(r->rect().contains(caption->geometry()), qPrintable(r->objectName()));
            QVERIFY(caption->isVisibleTo(r));
            // Nor does the next frame lie over this one's caption or picture (the page has a fixed size).
            const QRect whole(r->mapTo(window, QPoint(0, 0)), r->size());
            for (QRadioButton* other : rig.page().findChildren<QRadioButton*>()) {
                if (other != r && other->isVisible())
                    QVERIFY2(!whole.intersects(QRect(other->mapTo(window, QPoint(0, 0)), other->size())),
                             qPrintable(r->objectName() + " and " + other->objectName()));
            }
        }
        QCOMPARE(frames, 10);
    }
};

QTEST_MAIN(TestAircraftPage)
#include "test_aircraft_page.moc"
