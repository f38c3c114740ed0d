// Page bindings on pages: the binding contract of a fixture page with a row of every kind and of the voltage page, the
// bit-field writes that build on a word still on its way, the batch that waits for every value since the link came up
// (and no longer once the link opened again), and the number typed that no arriving value replaces within its link
// opening.
#include "app/page_registry.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "pages/advanced/voltage.h"
#include "pages/framework/page_template.h"
#include "params/param_access.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_host.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

using namespace testkit;

namespace {

const char* const kGain = "g_config.pantilt.pitch_gain_0";
const char* const kLevel1 = "g_config.voltage.level_1_protect_0";
const char* const kLevel2 = "g_config.voltage.level_2_protect_0";
const char* const kLevel2Action = "g_config.voltage.level_2_protect_type_0";
const char* const kProtection = "g_config.advanced_function.voltage_protection_enabled_0";
const char* const kReceiver = "g_config.receiver.type_0";
const char* const kKnobBits = "g_config.knob.enabled_bits_0";
const char* const kBattery = "g_real.status.main_battery_voltage_0";

// A setup page as the pages are meant to be: a form plus a table of rows, one of every kind.
class BoundPage : public qPageTemplate
{
public:
    BoundPage()
        : qPageTemplate(nullptr, 0, 0, PageId::Voltage)
        , bindings(&addBindings())
    {
        const std::pair<QWidget*, const char*> names[] = {
            {gain, "gain"},         {level1, "level1"},         {level2, "level2"},
            {ledOnly, "ledOnly"},   {descending, "descending"}, {protection, "protection"},
            {receiver, "receiver"}, {knob[0], "knob0"},         {knob[1], "knob1"},
            {knob[2], "knob5"},     {battery, "battery"}};
        for (const auto& [widget, name] : names)
            widget->setObjectName(QLatin1String(name));
        for (int type = 1; type <= 5; ++type)
            receiver->addItem(QString::number(type), type);
        hint->hide();

        bindings->add({.widget = gain, .name = kGain, .range = {{0, 2000}}});
        bindings->add({.widget = level1, .name = kLevel1, .scale = 1000, .decimals = 1, .range = {{0, 50}}});
        bindings->add({.widget = level2, .name = kLevel2, .scale = 1000, .decimals = 1, .range = {{0, 50}}});
        bindings->addBatch({level1, level2});
        bindings->add({.widget = ledOnly, .name = kLevel2Action, .choice = 0});
        bindings->add({.widget = descending, .name = kLevel2Action, .choice = 2});
        bindings->add({.widget = protection, .name = kProtection});
        bindings->add({.widget = receiver, .name = kReceiver});
        bindings->add({.widget = knob[0], .name = kKnobBits, .bit = 0});
        bindings->add({.widget = knob[1], .name = kKnobBits, .bit = 1});
        bindings->add({.widget = knob[2], .name = kKnobBits, .bit = 5});
        bindings->add(
            {.widget = battery, .name = kBattery, .scale = 1000, .decimals = 1, .live = true, .suffix = " V"});
        bindings->setHint(hint);
    }

    ZudSpinBox* gain = new ZudSpinBox(this);
    ZudDoubleSpinBox* level1 = new ZudDoubleSpinBox(this);
    ZudDoubleSpinBox* level2 = new ZudDoubleSpinBox(this);
    QRadioButton* ledOnly = new QRadioButton(this);
    QRadioButton* descending = new QRadioButton(this);
    QCheckBox* protection = new QCheckBox(this);
    QComboBox* receiver = new QComboBox(this);
    QCheckBox* knob[3] = {new QCheckBox(this), new QCheckBox(this), new QCheckBox(this)};
    QLabel* battery = new QLabel(this);
    QLabel* hint = new QLabel(QStringLiteral("Press Enter to Write. "), this);
    PageBindings* bindings;
};

// The navigator's containers.
const std::pair<const char*, const ContainerPages*> kContainers[] = {
    {"basic", &pageRegistry::basic},     {"advanced", &pageRegistry::advanced}, {"summary", &pageRegistry::summary},
    {"upgrade", &pageRegistry::upgrade}, {"info", &pageRegistry::info},         {"status", &pageRegistry::status}};

testkit::BoundOwner ownerOf(BoundPage& page)
{
    // The page follows the arriving values through the page template.
    return {
        page.bindings, [&page] { page.enterPage(); }, [&page] { page.leavePage(); }, [&page] { page.tickPage(); }, {}};
}

testkit::BoundOwner ownerOf(PageRig<qVoltage>& rig)
{
    return {
        rig.page().bindings(), [&rig] { rig.enter(); }, [&rig] { rig.leave(); }, [&rig] { rig.page().tickPage(); }, {}};
}

} // namespace

class TestPageBindings : public QObject
{
    Q_OBJECT

private slots:
    // Boxes written together wait until every one of them has shown a value of this link session: a placeholder, or
    // another session's value, never reaches the controller. The refusal reads what is missing, again at each Enter,
    // and the hint says that values are being read (not "Press Enter") until they are in; then the Enter goes through
    // with the number typed and the value read, unless the pilot changed a box meanwhile (the next Enter writes).
    // Each row opens the link first: what earlier tests of the process stored is another session's.
    void aBatchWaitsForEveryValueSinceTheLinkCameUp_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("second box has no value since the link opened") << false << false;
        QTest::newRow("second box has an older session's value") << true << false;
        QTest::newRow("first box changed while reading") << true << true;
    }
    void aBatchWaitsForEveryValueSinceTheLinkCameUp()
    {
        QFETCH(bool, storedBefore);
        QFETCH(bool, changedMeanwhile);
        ParamRig rig;
        BoundPage page;
        if (storedBefore)
            rig.store({{kLevel1, 11100}, {kLevel2, 10600}});
        rig.link.injectOpened();
        QVERIFY(!params::Param(kLevel2).hasFreshValue());
        rig.store({{kLevel1, 11100}});
        rig.takeQueued();
        page.level1->setValue(11.5);
        testkit::StdoutCapture capture;
        QTest::keyClick(page.level1, Qt::Key_Enter);
        const QString log = capture.finish();
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({read({kLevel2})}), qPrintable(describe(queued)));
        QCOMPARE(int(log.count(QStringLiteral("Batch not written"))), 1);
        const QString waiting = QStringLiteral("Reading the controller's values...");
        page.tickPage();
        QVERIFY(!page.hint->isHidden());
        QCOMPARE(page.hint->text(), waiting);
        QTRY_VERIFY(page.level1->acceptsEnter()); // the box's lock after the commit
        QTest::keyClick(page.level1, Qt::Key_Enter);
        queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({read({kLevel2})}), qPrintable(describe(queued)));
        page.tickPage();
        QCOMPARE(page.hint->text(), waiting);

        if (changedMeanwhile) {
            page.level1->selectAll();
            QTest::keyClicks(page.level1, QStringLiteral("11.6"));
        }
        rig.clearQueue();
        rig.store({{kLevel2, 10700}}); // the controller's reply to that read
        QCOMPARE(page.level2->value(), 10.7);
        QVERIFY(page.hint->isHidden());
        QCoreApplication::sendPostedEvents(); // the Enter goes through out of the arrival
        queued = rig.takeQueued();
        const std::vector<Frame> written{write({{kLevel1, changedMeanwhile ? 11600 : 11500}, {kLevel2, 10700}})};
        QVERIFY2(queued == (changedMeanwhile ? std::vector<Frame>{} : written), qPrintable(describe(queued)));
        // The first box holds the number not written yet (or not echoed yet): the usual hint again.
        page.tickPage();
        QVERIFY(!page.hint->isHidden());
        QCOMPARE(page.hint->text(), QStringLiteral("Press Enter to Write. "));
        if (!changedMeanwhile)
            return;
        QTRY_VERIFY(page.level1->acceptsEnter());
        QTest::keyClick(page.level1, Qt::Key_Enter);
        queued = rig.takeQueued();
        QVERIFY2(queued == written, qPrintable(describe(queued)));
    }

    // The read a refused batch asks for is given up (it leaves the list unanswered): the hint says the values could not
    // be read and that Enter tries again, and nothing is written when they arrive later. The number typed stays,
    // marked, over every value that arrives (the hint goes with the wait) until Enter writes it, also when it is the
    // number the box showed; after that an arriving value shows again.
    void aRefusedBatchKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a number of its own") << "11.5";
        QTest::newRow("the number the box showed") << "11.1";
    }
    void aRefusedBatchKeepsWhatWasTyped()
    {
        QFETCH(QString, typed);
        const double volts = typed.toDouble();
        ParamRig rig;
        BoundPage page;
        rig.store({{kLevel1, 11100}, {kLevel2, 10600}});
        rig.link.injectOpened(); // both values are an earlier session's
        const QString differs = rig.resources.text(97);
        QCOMPARE(page.level1->value(), 11.1);
        page.level1->setFocus(); // the Enter is pressed in the box
        page.level1->selectAll();
        QTest::keyClicks(page.level1, typed);
        QTest::keyClick(page.level1, Qt::Key_Enter);
        QCOMPARE(page.hint->text(), QStringLiteral("Reading the controller's values..."));
        rig.clearQueue();
        page.tickPage();
        QTest::qWait(PageBindings::kEchoGraceMs + 50);
        page.tickPage();
        QCOMPARE(page.hint->text(),
                 QStringLiteral("The controller's values could not be read. Press Enter to try again."));
        QVERIFY(!page.hint->isHidden());

        rig.store({{kLevel1, 12000}, {kLevel2, 10700}});
        page.tickPage();
        QCoreApplication::sendPostedEvents();
        QVERIFY(rig.takeQueued().empty());
        QCOMPARE(page.level1->value(), volts);
        QCOMPARE(page.level1->styleSheet(), differs);
        QCOMPARE(page.level2->value(), 10.7);
        QCOMPARE(page.hint->text(), QStringLiteral("Press Enter to Write. "));
        QVERIFY(!page.hint->isHidden());
        rig.store({{kLevel1, 12500}});
        QCOMPARE(page.level1->value(), volts);

        QTRY_VERIFY(page.level1->acceptsEnter()); // the box's lock after the commit
        rig.takeQueued();
        page.level1->setFocus();
        QTest::keyClick(page.level1, Qt::Key_Enter);
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kLevel1, qRound(volts * 1000)}, {kLevel2, 10700}})}),
                 qPrintable(describe(queued)));
        rig.store({{kLevel1, 12000}});
        QCOMPARE(page.level1->value(), 12.0);
    }

    // A refused batch's write belongs to the link opening it was refused in. Once the link has closed and opened again
    // (another controller may be plugged in), the next opening's values arriving write nothing, also when they come
    // after the write was due but before it went; the number typed gives way to them, and the pilot's next Enter
    // writes the new opening's values.
    void aRefusedBatchEndsWithItsLinkOpening_data()
    {
        QTest::addColumn<bool>("answeredFirst");
        QTest::newRow("the link reopens before the read's answer") << false;
        QTest::newRow("the link reopens between the answer and the write") << true;
    }
    void aRefusedBatchEndsWithItsLinkOpening()
    {
        QFETCH(bool, answeredFirst);
        ParamRig rig;
        BoundPage page;
        rig.link.injectOpened();
        rig.store({{kLevel1, 11100}});
        rig.takeQueued();
        page.level1->selectAll();
        QTest::keyClicks(page.level1, QStringLiteral("11.5"));
        QTest::keyClick(page.level1, Qt::Key_Enter);
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({read({kLevel2})}), qPrintable(describe(queued)));
        if (answeredFirst)
            rig.answerAll({{kLevel2, 10600}}); // the write goes when the event loop next runs
        rig.linkState.connected = false;
        rig.link.injectClosed();
        rig.link.injectOpened();
        rig.linkState.connected = true;
        rig.store({{kLevel1, 8000}, {kLevel2, 7000}}); // the new opening's read-all
        QCoreApplication::sendPostedEvents();
        page.tickPage();
        queued = rig.takeQueued();
        QVERIFY2(valuesWritten(queued, kLevel1).empty() && valuesWritten(queued, kLevel2).empty(),
                 qPrintable(describe(queued)));
        QCOMPARE(page.level1->value(), 8.0);
        QVERIFY(page.level1->styleSheet() != rig.resources.text(97));
        QCOMPARE(page.level2->value(), 7.0);
        QCOMPARE(page.hint->text(), QStringLiteral("Press Enter to Write. "));

        QTRY_VERIFY(page.level1->acceptsEnter()); // the box's lock after the commit
        QTest::keyClick(page.level1, Qt::Key_Enter);
        queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kLevel1, 8000}, {kLevel2, 7000}})}),
                 qPrintable(describe(queued)));
    }

    // A number the pilot is typing or stepping is never replaced by a value arriving meanwhile, here the late answer to
    // the page's own read: the value reaches the cache, the box keeps the pilot's number, marked as not written, and
    // Enter writes it (with the other box of its batch). Once it is written, arriving values show in the box again.
    void aNumberBeingTypedOutlastsALateAnswer_data()
    {
        QTest::addColumn<bool>("decimal"); // the first level, written with the second; else the gain
        QTest::addColumn<QString>("edit"); // the text typed, or "Up" for a step
        QTest::addColumn<int>("written");
        QTest::newRow("whole number typed") << false << "50" << 50;
        QTest::newRow("whole number stepped") << false << "Up" << 301;
        QTest::newRow("decimal of a batch typed") << true << "9.5" << 9500;
    }
    void aNumberBeingTypedOutlastsALateAnswer()
    {
        QFETCH(bool, decimal);
        QFETCH(QString, edit);
        QFETCH(int, written);
        ParamRig rig;
        BoundPage page;
        rig.link.injectOpened(); // a write an earlier test had confirmed would make the cache drop the answer
        rig.store({{kGain, 300}, {kLevel1, 11100}, {kLevel2, 10600}});
        QAbstractSpinBox* box = decimal ? static_cast<QAbstractSpinBox*>(page.level1) : page.gain;
        const char* name = decimal ? kLevel1 : kGain;
        const auto shown = [box] {
            if (const auto* whole = qobject_cast<const QSpinBox*>(box))
                return double(whole->value());
            return static_cast<const QDoubleSpinBox*>(box)->value();
        };
        rig.clearQueue();
        page.enterPage(); // its reads are answered late
        box->setFocus();
        if (edit == QStringLiteral("Up")) {
            QTest::keyClick(box, Qt::Key_Up);
        } else {
            box->selectAll();
            QTest::keyClicks(box, edit);
        }
        const QString typed = box->text();
        const double number = shown();

        rig.answerAll({{name, 0}});
        QCOMPARE(params::Param(name).value(), std::optional<double>(0));
        QCOMPARE(box->text(), typed);
        page.tickPage();
        QCOMPARE(box->styleSheet(), rig.resources.text(97));
        QVERIFY(!page.hint->isHidden());
        QCOMPARE(shown(), number);

        rig.takeQueued();
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(valuesWritten(rig.takeQueued(), name), std::vector<long long>{written});
        rig.answerAll();
        rig.store({{name, decimal ? 9000 : 700}});
        QCOMPARE(shown(), decimal ? 9.0 : 700.0);
    }

    // A box of a batch holding a number typed past its range (the base would have kept only "10") keeps the whole
    // batch back, whichever box's Enter asks for it; corrected, the batch goes.
    void aBatchWaitsForANumberOutsideTheRange()
    {
        ParamRig rig;
        BoundPage page;
        rig.store({{kLevel1, 11100}, {kLevel2, 10600}});
        rig.takeQueued();
        page.level2->selectAll();
        QTest::keyClicks(page.level2, QStringLiteral("105"));
        page.level1->selectAll();
        QTest::keyClicks(page.level1, QStringLiteral("11.5"));
        QTest::keyClick(page.level1, Qt::Key_Enter);
        QVERIFY(rig.takeQueued().empty());
        QCOMPARE(page.level2->cleanText(), QStringLiteral("105"));
        QCOMPARE(page.level2->toolTip(), QStringLiteral("Allowed: 0.0 - 50.0"));
        page.tickPage();
        QCOMPARE(page.level2->styleSheet(), rig.resources.text(97));
        QVERIFY(!page.hint->isHidden());

        page.level2->selectAll();
        QTest::keyClicks(page.level2, QStringLiteral("10.5"));
        QTest::keyClick(page.level2, Qt::Key_Enter);
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kLevel1, 11500}, {kLevel2, 10500}})}),
                 qPrintable(describe(queued)));
    }

    // What Enter writes for a typed text, in the C locale and in a German one (decimal comma, the point groups
    // thousands): one number of the range is written; any other text stays as typed, red, with the range in its tip,
    // and nothing is written. The base read a text without its group separators ("2,5" as 25 in the gain box, whose
    // range reaches 1000) and dropped the keystroke it refused ("10.55" V became 10.5, "2,2" V became 22).
    void typedTextsAreWrittenOrRefused_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("decimal"); // the first level, 0.0 - 50.0 V; else the gain, 0 - 2000
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written"); // -1: refused
        const auto row = [](const char* name, bool german, bool decimal, const char* typed, int written) {
            QTest::newRow(name) << german << decimal << QString(typed) << written;
        };
        row("whole number", false, false, "25", 25);
        row("whole number, a group separator", false, false, "2,5", -1);
        row("whole number, thousands grouped", false, false, "1,000", -1);
        row("whole number, a decimal mark", false, false, "2.5", -1);
        row("whole number, a stray letter", false, false, "12a", -1);
        row("whole number, two numbers", false, false, "1-2", -1);
        row("decimal", false, true, "10.5", 10500);
        row("decimal, a group separator", false, true, "2,2", -1);
        row("decimal, more decimals than shown", false, true, "10.55", -1);
        row("decimal, two decimal marks", false, true, "11.2.3", -1);
        row("German whole number", true, false, "25", 25);
        row("German whole number, a point", true, false, "2.5", -1);
        row("German whole number, a decimal comma", true, false, "2,5", -1);
        row("German decimal", true, true, "10,5", 10500);
        row("German decimal, a point", true, true, "2.5", -1);
    }
    void typedTextsAreWrittenOrRefused()
    {
        QFETCH(bool, german);
        QFETCH(bool, decimal);
        QFETCH(QString, typed);
        QFETCH(int, written);
        // The boxes take the default locale when they are made, as the program's take the system's.
        const QLocale before;
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        ParamRig rig;
        BoundPage page;
        rig.store({{kGain, 300}, {kLevel1, 11100}, {kLevel2, 10600}});
        page.tickPage();
        rig.takeQueued();
        QAbstractSpinBox* box = decimal ? static_cast<QAbstractSpinBox*>(page.level1) : page.gain;
        const char* name = decimal ? kLevel1 : kGain;

        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Enter);
        page.tickPage();
        const std::vector<long long> values = valuesWritten(rig.takeQueued(), name);
        QCOMPARE(values, written < 0 ? std::vector<long long>{} : std::vector<long long>{written});
        if (written >= 0)
            return;
        QCOMPARE(box->text(), typed);
        QVERIFY(refusesText(box));
        QCOMPARE(box->styleSheet(), rig.resources.text(97));
        QVERIFY(!page.hint->isHidden());
        QVERIFY2(box->toolTip().startsWith(QStringLiteral("Allowed: ")), qPrintable(box->toolTip()));
    }

    // A box's mark and Enter follow its text, its range and the controller's value as they are at each tick, however
    // they changed since the last one: typed, widened under a text the box keeps, or shown again with other decimals.
    // A push changes none of them: the text the pilot typed stays.
    void aBoxFollowsEveryChangeBetweenTicks_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("written"); // by Enter after the tick, -1 for none
        // The gain box narrowed to 0 - 500, the controller's 300; the first level to 0.0 - 20.0 V, the controller's
        // 11.1 V.
        QTest::newRow("typed past the top, then back") << false << "800"
                                                       << "type 300" << false << false << 300;
        QTest::newRow("typed past the top twice") << false << "800"
                                                  << "type 900" << true << true << -1;
        QTest::newRow("a push of another value under the text") << false << "800"
                                                                << "value 400" << true << true << -1;
        QTest::newRow("a push of the same value under the text") << false << "800"
                                                                 << "value 300" << true << true << -1;
        QTest::newRow("the range widened under the text") << false << "800"
                                                          << "range 1000" << false << true << 800;
        QTest::newRow("the range widened short of the text") << false << "800"
                                                             << "range 700" << true << true << -1;
        QTest::newRow("decimal typed back") << true << "25.5"
                                            << "type 11.1" << false << false << 11100;
        QTest::newRow("decimal range widened") << true << "25.5"
                                               << "range 30" << false << true << 25500;
        QTest::newRow("decimals changed under the text") << true << "20.04"
                                                         << "decimals 2" << false << true << 20000;
    }
    void aBoxFollowsEveryChangeBetweenTicks()
    {
        QFETCH(bool, decimal);
        QFETCH(QString, typed);
        QFETCH(QString, change);
        QFETCH(bool, outside);
        QFETCH(bool, marked);
        QFETCH(int, written);
        ParamRig rig;
        BoundPage page;
        rig.store({{kGain, 300}, {kLevel1, 11100}, {kLevel2, 10600}});
        QAbstractSpinBox* box = decimal ? static_cast<QAbstractSpinBox*>(page.level1) : page.gain;
        const char* name = decimal ? kLevel1 : kGain;
        const QString differs = rig.resources.text(97);
        page.gain->setMaximum(500);
        page.level1->setMaximum(20);
        page.tickPage();
        QVERIFY(box->styleSheet() != differs);

        box->selectAll();
        QTest::keyClicks(box, typed);
        page.tickPage();
        QVERIFY(refusesText(box));
        QCOMPARE(box->styleSheet(), differs);
        QVERIFY(!page.hint->isHidden());

        const QString what = change.section(' ', 0, 0);
        const QString arg = change.section(' ', 1);
        if (what == "type") {
            box->selectAll();
            QTest::keyClicks(box, arg);
        } else if (what == "value") {
            rig.store({{name, arg.toInt()}});
        } else if (what == "range") {
            if (decimal)
                page.level1->setMaximum(arg.toDouble());
            else
                page.gain->setMaximum(arg.toInt());
        } else if (what == "decimals") {
            page.level1->setDecimals(arg.toInt());
        }
        rig.takeQueued();
        page.tickPage();
        QCOMPARE(refusesText(box), outside);
        QCOMPARE(box->styleSheet() == differs, marked);
        QCOMPARE(!page.hint->isHidden(), marked);

        QTest::keyClick(box, Qt::Key_Enter);
        const std::vector<long long> values = valuesWritten(rig.takeQueued(), name);
        QCOMPARE(values, written < 0 ? std::vector<long long>{} : std::vector<long long>{written});
    }

    void pagesKeepTheBindingContract_data()
    {
        QTest::addColumn<bool>("voltagePage");
        QTest::newRow("a row of every kind") << false;
        QTest::newRow("the voltage page") << true;
    }
    void pagesKeepTheBindingContract()
    {
        QFETCH(bool, voltagePage);
        if (voltagePage) {
            PageRig<qVoltage> rig;
            testkit::checkBindingContract(ownerOf(rig), rig);
        } else {
            ParamRig rig;
            BoundPage page;
            testkit::checkBindingContract(ownerOf(page), rig);
        }
    }

    // Every page of the navigator, entered and left through its container: leaving stops every live row of its
    // bindings, whichever hooks the page has of its own.
    void leavingAnyPageStopsItsLiveRows_data()
    {
        QTest::addColumn<int>("container");
        QTest::addColumn<int>("tab");
        for (int c = 0; c < int(std::size(kContainers)); ++c) {
            for (int tab = 0; tab < int(kContainers[c].second->rows.size()); ++tab)
                QTest::addRow("%s tab %d", kContainers[c].first, tab) << c << tab;
        }
    }
    void leavingAnyPageStopsItsLiveRows()
    {
        QFETCH(int, container);
        QFETCH(int, tab);
        ParamRig rig;
        PageHost host(kContainers[container].second->rows[std::size_t(tab)].make);
        host.bringForward();
        const std::vector<PageBindings*> bindings = host.page()->allBindings();
        if (bindings.empty())
            QSKIP("the page binds nothing");
        checkLeaveStopsLiveRows(
            bindings, [&host] { host.enter(); }, [&host] { host.leave(); }, rig);
    }

    // The live reading in volts, the battery's millivolts divided by 1000 and shown with one decimal, on the page and
    // in its calibration dialog, each reading in place of the one before; with the decimal mark the level boxes read
    // (a German comma).
    void theVoltageReadingShowsVolts_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("millivolts");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rounds down") << false << 12449 << "12.4 V";
        QTest::newRow("rounds up") << false << 9050 << "9.1 V";
        QTest::newRow("a division, not a product") << false << 10950 << "10.9 V";
        QTest::newRow("empty battery") << false << 0 << "0.0 V";
        QTest::newRow("German") << true << 12449 << "12,4 V";
    }
    void theVoltageReadingShowsVolts()
    {
        QFETCH(bool, german);
        QFETCH(int, millivolts);
        QFETCH(QString, shown);
        const QLocale before;
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        PageRig<qVoltage> rig;
        qVoltage& page = rig.page();
        rig.store({{kBattery, 11111}});
        page.tickPage();
        QCOMPARE(page.currentVoltageField()->text(), german ? QStringLiteral("11,1 V") : QStringLiteral("11.1 V"));
        rig.store({{kBattery, millivolts}});
        QCOMPARE(page.currentVoltageField()->text(), shown);
        page.calibrationDialog()->currentVoltageField()->clear();
        page.tickPage();
        QCOMPARE(page.calibrationDialog()->currentVoltageField()->text(), shown);
    }

    // A bit click builds on the word last written while the controller has not echoed it, so a second quick click
    // keeps the first; the boxes show that word until the echo.
    void bitClicksBuildOnTheWordOnItsWay_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<QList<int>>("clicks"); // box numbers: bits 0, 1 and 5
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("one click") << 0x04 << QList<int>{0} << QList<int>{0x05};
        QTest::newRow("two before the echo") << 0x04 << QList<int>{0, 1} << QList<int>{0x05, 0x07};
        QTest::newRow("on and off before the echo") << 0x00 << QList<int>{1, 1} << QList<int>{0x02, 0x00};
        QTest::newRow("three bits") << 0x80 << QList<int>{2, 0, 1} << QList<int>{0xA0, 0xA1, 0xA3};
    }
    void bitClicksBuildOnTheWordOnItsWay()
    {
        QFETCH(int, received);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, written);
        ParamRig rig;
        BoundPage page;
        rig.store({{kKnobBits, received}});
        rig.takeQueued();
        QList<int> words;
        for (int box : clicks) {
            page.knob[box]->click();
            for (const Frame& frame : rig.takeQueued())
                words << int(frame.records.at(0).second);
            page.tickPage();
        }
        QCOMPARE(words, written);
        const int bits[] = {0, 1, 5};
        for (int box = 0; box < 3; ++box)
            QCOMPARE(page.knob[box]->isChecked(), bool((written.last() >> bits[box]) & 1));
        rig.answerAll();
        page.tickPage();
        for (int box = 0; box < 3; ++box)
            QCOMPARE(page.knob[box]->isChecked(), bool((written.last() >> bits[box]) & 1));
    }

    // A write the link refused never gets an echo: it is no base for the next click.
    void aDroppedBitWriteIsNoBase()
    {
        ParamRig rig;
        BoundPage page;
        rig.store({{kKnobBits, 0x04}});
        rig.linkState.connected = false;
        page.knob[0]->click();
        rig.linkState.connected = true;
        rig.takeQueued();
        page.knob[1]->click();
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kKnobBits, 0x06}})}), qPrintable(describe(queued)));
    }
};

QTEST_MAIN(TestPageBindings)
#include "test_page_bindings.moc"
