// The mounting page: its binding table, the frames of entering, a direction, the offsets and the reset, the reported
// directions, the marking and hint cycle of the offsets, and the offsets that wait for every value.
#include "pages/basic/mounting.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/chinese_translation.h"
#include "tests/kit/label_text.h"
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

using namespace testkit;

namespace {

const std::string kDirection = "g_config.imu_gps.imu_dir_0";
const std::string kFlag = "g_real.config_status.need_send_imu_start_flag_0";
const std::vector<std::string> kOffsets = {"g_config.imu_gps.imu_offset_x_0", "g_config.imu_gps.imu_offset_y_0",
                                           "g_config.imu_gps.imu_offset_z_0", "g_config.imu_gps.gps_offset_x_0",
                                           "g_config.imu_gps.gps_offset_y_0", "g_config.imu_gps.gps_offset_z_0"};
const char* const kBoxes[] = {"DSB_IMUx", "DSB_IMUy", "DSB_IMUz", "DSB_GPSx", "DSB_GPSy", "DSB_GPSz"};
constexpr std::uint16_t kResetCommand = 0xA206;

Records offsets(const std::vector<long long>& values)
{
    Records out;
    for (std::size_t i = 0; i < kOffsets.size(); ++i)
        out.emplace_back(kOffsets[i], values[i]);
    return out;
}

ZudDoubleSpinBox* box(qMounting& page, int i)
{
    return page.findChild<ZudDoubleSpinBox*>(QLatin1String(kBoxes[i]));
}

QString checkedRadio(qMounting& page)
{
    for (QRadioButton* r : page.findChildren<QRadioButton*>()) {
        if (r->isChecked())
            return r->objectName();
    }
    return QString();
}

bool marked(QWidget* widget, int kind)
{
    return widget->styleSheet() == qResources::instance()->text(97 + kind);
}

} // namespace

class TestMountingPage : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        PageRig<qMounting> rig;
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] { rig.leave(); },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    void enterReadsDirectionAndOffsetsLeaveSendsNothing()
    {
        PageRig<qMounting> rig;
        rig.leave();
        rig.takeQueued();
        rig.enter();
        std::vector<std::string> names{kDirection};
        names.insert(names.end(), kOffsets.begin(), kOffsets.end());
        std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>({read(names)}), qPrintable(describe(frames)));
        rig.leave();
        frames = rig.takeQueued();
        QVERIFY2(frames.empty(), qPrintable(describe(frames)));
    }

    void reportedDirectionChecksItsRadio_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("checked");
        QTest::newRow("0 forward") << 0 << "RB_FRONT";
        QTest::newRow("1 right") << 1 << "RB_RIGHT";
        QTest::newRow("2 backward") << 2 << "RB_BACK";
        QTest::newRow("3 left") << 3 << "RB_LEFT";
        QTest::newRow("4 leaves the last") << 4 << "RB_BACK";
    }
    void reportedDirectionChecksItsRadio()
    {
        QFETCH(int, direction);
        QFETCH(QString, checked);
        PageRig<qMounting> rig;
        rig.store({{kDirection, 2}});
        rig.takeQueued();
        rig.store({{kDirection, direction}});
        QCOMPARE(checkedRadio(rig.page()), checked);
        QVERIFY(rig.takeQueued().empty());
    }

    // A direction: its write, then the IMU restart; Enter in any offset: the six in one frame, then the restart.
    void writesThenRestartsTheImu_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<std::vector<Frame>>("expected");
        QTest::newRow("Right is 1") << "RB_RIGHT" << std::vector<Frame>{write({{kDirection, 1}}), write({{kFlag, 1}})};
        QTest::newRow("the one checked again")
            << "RB_BACK" << std::vector<Frame>{write({{kDirection, 2}}), write({{kFlag, 1}})};
        QTest::newRow("Enter in GPS y") << "DSB_GPSy"
                                        << std::vector<Frame>{write(offsets({1, 2, 3, 4, -25, 6})),
                                                              write({{kFlag, 1}})};
    }
    void writesThenRestartsTheImu()
    {
        QFETCH(QString, widget);
        QFETCH(std::vector<Frame>, expected);
        PageRig<qMounting> rig;
        qMounting& page = rig.page();
        Records values = offsets({1, 2, 3, 4, 5, 6});
        values.emplace_back(kDirection, 2);
        rig.store(values);
        rig.takeQueued();
        if (auto* offset = page.findChild<ZudDoubleSpinBox*>(widget)) {
            offset->setValue(-25);
            QTest::keyClick(offset, Qt::Key_Enter);
        } else {
            QTest::mouseClick(page.findChild<QRadioButton*>(widget), Qt::LeftButton);
        }
        const std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == expected, qPrintable(describe(frames)));
    }

    // A typed IMU x offset in whole centimetres: a number is written with the other five and the restart; a group
    // separator or a decimal mark is refused, kept and marked, and nothing goes out (the base read "2,5" as 25 cm).
    void typedOffsets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");
        QTest::newRow("a number") << "-25" << true;
        QTest::newRow("a group separator") << "2,5" << false;
        QTest::newRow("a negative with a group separator") << "-2,5" << false;
        QTest::newRow("a decimal mark") << "2.5" << false;
    }
    void typedOffsets()
    {
        QFETCH(QString, typed);
        QFETCH(bool, written);
        PageRig<qMounting> rig;
        qMounting& page = rig.page();
        rig.store(offsets({1, 2, 3, 4, 5, 6}));
        rig.takeQueued();
        box(page, 0)->selectAll();
        QTest::keyClicks(box(page, 0), typed);
        QTest::keyClick(box(page, 0), Qt::Key_Enter);
        page.tickPage();
        const std::vector<Frame> frames = rig.takeQueued();
        const std::vector<Frame> expected = written ? std::vector<Frame>{write(offsets({-25, 2, 3, 4, 5, 6})),
                                                                         write({{kFlag, 1}})}
                                                    : std::vector<Frame>{};
        QVERIFY2(frames == expected, qPrintable(describe(frames)));
        QCOMPARE(box(page, 0)->cleanText(), typed);
        QVERIFY(written || marked(box(page, 0), 0));
    }

    // The offsets are written only when all six came from the controller since the link came up: one log line, a
    // read of the missing ones, the typed values kept, and no IMU restart.
    void offsetsWaitForEveryValueSinceLinkUp()
    {
        PageRig<qMounting> rig;
        qMounting& page = rig.page();
        rig.store(offsets({1, 2, 3, 4, 5, 6}));
        rig.link.injectOpened();
        rig.store({{kOffsets[0], 1}, {kOffsets[1], 2}, {kOffsets[2], 3}, {kOffsets[4], 5}});
        box(page, 1)->setValue(40);
        rig.takeQueued();
        StdoutCapture capture;
        QTest::keyClick(box(page, 1), Qt::Key_Enter);
        const QString log = capture.finish();
        const std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>({read({kOffsets[3], kOffsets[5]})}), qPrintable(describe(frames)));
        QCOMPARE(int(log.count(QStringLiteral("Batch not written"))), 1);
        QCOMPARE(box(page, 1)->value(), 40.0);
    }

    // Black while a box agrees; typed, red with the hint at the next tick; Enter hides the hint, a tick before the
    // echo shows it again, and the echo clears both.
    void markingAndHintCycle()
    {
        PageRig<qMounting> rig;
        qMounting& page = rig.page();
        auto* hint = page.findChild<QLabel*>("label_tip");
        rig.store(offsets({25, 0, 0, 0, 0, 0}));
        page.tickPage();
        QVERIFY(marked(box(page, 0), 1));
        QVERIFY(hint->isHidden());
        box(page, 0)->setValue(30);
        QVERIFY(hint->isHidden());
        page.tickPage();
        QVERIFY(marked(box(page, 0), 0));
        QVERIFY(!hint->isHidden());
        QCOMPARE(hint->text(), QStringLiteral("Press Enter to Write. "));
        QTest::keyClick(box(page, 0), Qt::Key_Enter);
        QVERIFY(hint->isHidden());
        page.tickPage();
        QVERIFY(!hint->isHidden());
        rig.answerAll();
        QVERIFY(marked(box(page, 0), 1));
        QVERIFY(hint->isHidden());
    }

    // "Default": one reset frame of the seven, no restart; a page without its names in the table sends none.
    void defaultResetsTheSeven()
    {
        PageRig<qMounting> rig;
        rig.takeQueued();
        rig.page().findChild<QPushButton*>("BTN_RESET")->click();
        Records names{{kDirection, 0}};
        const Records zeros = offsets({0, 0, 0, 0, 0, 0});
        names.insert(names.end(), zeros.begin(), zeros.end());
        std::vector<Frame> frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>({Frame{kResetCommand, 0, names}}), qPrintable(describe(frames)));

        rig.table.clear();
        qMounting bare(nullptr, 0, 0, PageId::Mounting);
        bare.onReset();
        QCOMPARE(rig.takeQueued().size(), std::size_t(0));
    }

    // The pictures show which way the unit points: no caption may lie over any part of one.
    void captionsLeaveThePicturesWhole()
    {
        PageRig<qMounting> rig;
        QWidget* window = rig.page().window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const char* name : {"RB_FRONT", "RB_BACK", "RB_LEFT", "RB_RIGHT"}) {
            auto* r = rig.page().findChild<QRadioButton*>(QLatin1String(name));
            auto* caption = r->findChild<QLabel*>(r->objectName() + QStringLiteral("_caption"));
            QVERIFY(caption != nullptr);
            QStyleOptionButton option;
            option.initFrom(r);
            const QRect picture = r->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, r);
            QCOMPARE(picture.size(), QSize(115, 97));
            QVERIFY2(!caption->geometry().intersects(picture), name);
            QVERIFY2(r->rect().contains(caption->geometry()), name);
            QVERIFY(caption->isVisibleTo(r));
        }
    }

    void everyHintFitsItsLabel_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    // The hint beside the offsets says how to write them, that the values are read, or how to try reading again:
    // each whole, in either language.
    void everyHintFitsItsLabel()
    {
        QFETCH(bool, chinese);
        const testkit::ChineseTranslation translation(chinese);
        QVERIFY(translation.ok());
        PageRig<qMounting> rig;
        QWidget* window = rig.page().window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* hint = rig.page().findChild<QLabel*>(QStringLiteral("label_tip"));
        QVERIFY(hint != nullptr);
        for (const QString& text :
             {qResources::instance()->text(res::HintText),
              QCoreApplication::translate("PageBindings", "Reading the controller's values..."),
              QCoreApplication::translate("PageBindings",
                                          "The controller's values could not be read. Press Enter to try again.")}) {
            hint->setText(text);
            hint->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY2(showsWholeText(*hint),
                     qPrintable(QStringLiteral("%1 in %2x%3").arg(text).arg(hint->width()).arg(hint->height())));
        }
    }
};

QTEST_MAIN(TestMountingPage)
#include "test_mounting_page.moc"
