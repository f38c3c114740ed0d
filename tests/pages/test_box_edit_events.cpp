// What each event does to the edit of a value box in each state it can be in, on the mounting page (six offsets
// written together by Enter in any of them): a row per state and event, judged by what is written of the box's
// parameter from the event on (the controller answering everything meanwhile, the write waiting for values included),
// and by the box's number, its mark and the hint afterwards.
#include "pages/basic/mounting.h"
#include "params/param_access.h"
#include "tests/kit/mounting_offsets.h"
#include "tests/kit/page_rig.h"
#include "widgets/zud_spin_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

using namespace testkit;

namespace {

class EditRig
{
public:
    EditRig()
    {
        rig.link.injectOpened(); // values an earlier test stored are another session's
        rig.clearQueue();        // the entry's reads: a late answer would be an event of its own
        box = rig.page().findChild<ZudDoubleSpinBox*>(QStringLiteral("DSB_GPSy"));
        hint = rig.page().findChild<QLabel*>(QStringLiteral("label_tip"));
    }

    void type(const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // In the box, as the pilot presses it.
    void enter()
    {
        QTRY_VERIFY(box->acceptsEnter()); // the lock after an earlier Enter
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Enter);
    }
    void linkDown()
    {
        rig.linkState.connected = false;
        rig.link.injectClosed();
    }
    // The page's tick runs only while the link is up.
    void tick()
    {
        if (params::linkIsUp())
            rig.page().tickPage();
    }

    // The states: shown, typed (77, the keyboard focus in the box), typed back (77, then 5), kept (77, its Enter
    // refused for IMU Z, which the controller has not given since the link opened: the write waits for it), typed and
    // the link lost, kept while the link is down (77, its Enter refused for that).
    void reach(const QString& state)
    {
        Records held = offsets(5);
        if (state == "kept")
            held.erase(held.begin() + 2);
        rig.store(held);
        tick();
        if (state != "shown")
            type(QStringLiteral("77"));
        if (state == "typed back")
            type(QStringLiteral("5"));
        if (state == "kept")
            enter();
        tick();
        if (state == "typed, link lost" || state == "kept, link down")
            linkDown();
        if (state == "kept, link down")
            enter();
        rig.takeQueued();
    }

    void happen(const QString& event)
    {
        if (event == "typed") {
            type(QStringLiteral("13"));
        } else if (event == "Enter written") {
            enter();
        } else if (event == "Enter refused, values missing") {
            params::Param(kImuZ).clearStoredValue();
            enter();
        } else if (event == "Enter refused, link down") {
            linkDown();
            enter();
        } else if (event == "value arrived") {
            rig.store({{kGpsY, 0}});
        } else if (event == "reset") {
            rig.page().findChild<QAbstractButton*>(QStringLiteral("BTN_RESET"))->click();
            if (params::linkIsUp()) {
                rig.answerAll();
                rig.store(offsets(0)); // what the controller read back
            }
        } else if (event == "focus left") {
            // What arrived while the pilot was in the box shows once the pilot left it, or not.
            if (params::linkIsUp())
                rig.store({{kGpsY, 0}});
            rig.page().setFocus();
            tick();
        } else if (event == "page left") {
            rig.leave();
            rig.enter();
        } else if (event == "link opened") {
            rig.linkState.connected = false;
            rig.link.injectClosed();
            rig.link.injectOpened();
            rig.linkState.connected = true;
            rig.store(offsets(0)); // the read-all
        }
    }

    // The controller answers what is asked, the write waiting for values goes if it does, and its echo comes.
    std::vector<Frame> settle()
    {
        if (params::linkIsUp())
            rig.answerAll(offsets(0));
        QCoreApplication::sendPostedEvents();
        if (params::linkIsUp())
            rig.answerAll();
        tick();
        return rig.takeQueued();
    }

    PageRig<qMounting> rig;
    ZudDoubleSpinBox* box = nullptr;
    QLabel* hint = nullptr;
};

} // namespace

class TestBoxEditEvents : public QObject
{
    Q_OBJECT

private slots:
    void eachEventInEachState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QList<int>>("written"); // GPS Y in the frames from the event on
        QTest::addColumn<int>("shows");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("hint");
        const auto row = [](const char* state, const char* event, QList<int> written, int shows, bool marked,
                            bool hint) {
            QTest::addRow("%s, %s", state, event) << state << event << written << shows << marked << hint;
        };
        const QList<int> none;
        row("shown", "typed", none, 13, true, true);
        row("shown", "Enter written", {5}, 5, false, false);
        row("shown", "Enter refused, values missing", {5}, 5, false, false);
        row("shown", "Enter refused, link down", none, 5, true, true);
        row("shown", "value arrived", none, 0, false, false);
        row("shown", "reset", none, 0, false, false);
        row("shown", "focus left", none, 0, false, false);
        row("shown", "page left", none, 0, false, false);
        row("shown", "link opened", none, 0, false, false);

        row("typed", "typed", none, 13, true, true);
        row("typed", "Enter written", {77}, 77, false, false);
        row("typed", "Enter refused, values missing", {77}, 77, false, false);
        row("typed", "Enter refused, link down", none, 77, true, true);
        row("typed", "value arrived", none, 77, true, true);
        row("typed", "reset", none, 0, false, false);
        row("typed", "focus left", none, 77, true, true);
        row("typed", "page left", none, 0, false, false);
        row("typed", "link opened", none, 0, false, false);

        // The text under the cursor is the pilot's until the pilot leaves the box.
        row("typed back", "typed", none, 13, true, true);
        row("typed back", "Enter written", {5}, 5, false, false);
        row("typed back", "Enter refused, values missing", {5}, 5, false, false);
        row("typed back", "Enter refused, link down", none, 5, true, true);
        row("typed back", "value arrived", none, 5, true, true);
        row("typed back", "reset", none, 0, false, false);
        row("typed back", "focus left", none, 0, false, false);
        row("typed back", "page left", none, 0, false, false);
        row("typed back", "link opened", none, 0, false, false);

        // Kept, its write waiting for IMU Z: the write goes when it arrives, unless the edit ended.
        row("kept", "typed", none, 13, true, true);
        row("kept", "Enter refused, values missing", {77}, 77, false, false);
        row("kept", "Enter refused, link down", none, 77, true, true);
        row("kept", "value arrived", {77}, 77, false, false);
        row("kept", "reset", none, 0, false, false);
        row("kept", "focus left", {77}, 77, false, false);
        row("kept", "page left", none, 0, false, false);
        row("kept", "link opened", none, 0, false, false);

        // No tick while the link is down: the events themselves mark the box and show the hint.
        row("typed, link lost", "typed", none, 13, true, true);
        row("typed, link lost", "Enter refused, link down", none, 77, true, true);
        row("typed, link lost", "reset", none, 5, false, false);
        row("typed, link lost", "focus left", none, 77, true, true);
        row("typed, link lost", "page left", none, 5, false, false);
        row("typed, link lost", "link opened", none, 0, false, false);

        row("kept, link down", "typed", none, 13, true, true);
        row("kept, link down", "Enter refused, link down", none, 77, true, true);
        row("kept, link down", "reset", none, 5, false, false);
        row("kept, link down", "focus left", none, 77, true, true);
        row("kept, link down", "page left", none, 5, false, false);
        row("kept, link down", "link opened", none, 0, false, false);
    }
    void eachEventInEachState()
    {
        QFETCH(QString, state);
        QFETCH(QString, event);
        QFETCH(QList<int>, written);
        QFETCH(int, shows);
        QFETCH(bool, marked);
        QFETCH(bool, hint);
        EditRig r;
        r.reach(state);
        r.happen(event);
        const std::vector<Frame> frames = r.settle();
        QList<int> gpsY;
        for (long long value : valuesWritten(frames, kGpsY))
            gpsY << int(value);
        QVERIFY2(gpsY == written, qPrintable(describe(frames)));
        QCOMPARE(r.box->value(), double(shows));
        QCOMPARE(r.box->styleSheet() == r.rig.resources.text(97), marked);
        QCOMPARE(!r.hint->isHidden(), hint);
    }
};

QTEST_MAIN(TestBoxEditEvents)
#include "test_box_edit_events.moc"
