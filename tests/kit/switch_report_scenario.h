#pragma once

// A page whose switch parameter starts and stops the stream of the switch's receiver channel: a switch report starts
// or stops the stream only while the page is entered, not while another page is shown, and not while the channel-map
// dialog, which streams on the same channel, runs.

#include "tests/kit/named_frames.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stub_main_frame.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace testkit {

// The rows: where the page is, the switch values reported in turn, and the stream the reports queue (1 on, 0 off,
// -1 nothing).
inline void addSwitchReportRows()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<int>("expectedStream");
    QTest::newRow("entered, on") << "entered" << QList<int>{1} << 1;
    QTest::newRow("entered, off") << "entered" << QList<int>{0} << 0;
    QTest::newRow("left, on") << "left" << QList<int>{1} << -1;
    QTest::newRow("left, off") << "left" << QList<int>{0} << -1;
    QTest::newRow("channel-map dialog, off") << "dialog" << QList<int>{0} << -1;
    QTest::newRow("channel-map dialog, off and on again") << "dialog" << QList<int>{0, 1} << -1;
}

// What a page under the scenario needs: its switch parameter and the channel it streams, the channel-map button, how
// the controller's other values are reported with the switch (the queue emptied after), and what the page shows.
template <class Page>
struct SwitchReportPage
{
    const char* switchName;
    const char* channelName;
    const char* channelMapButton;
    std::function<void(PageRig<Page>&, int)> reportWithSwitch;
    std::function<bool(Page&)> showsOn;
};

// Runs the current row of addSwitchReportRows on a page.
template <class Page>
void checkSwitchReportStreams(const SwitchReportPage<Page>& p)
{
    QFETCH(QString, where);
    QFETCH(QList<int>, reports);
    QFETCH(int, expectedStream);
    StubMainFrame window;
    PageRig<Page> rig;
    Page& page = rig.page();
    rig.container().show(); // the page stays visible while the dialog runs
    QVERIFY(page.isVisible());
    // The channel-map button works only with the switch on.
    p.reportWithSwitch(rig, where == "dialog" ? 1 : 1 - reports.last());
    if (where == "left")
        rig.leave();
    rig.takeQueued();
    const auto reportAll = [&] {
        for (int value : reports)
            rig.store({{p.switchName, value}});
    };
    std::vector<Frame> queued;
    if (where == "dialog") {
        window.onChannelMapDialog = [&] {
            rig.takeQueued();
            reportAll();
            queued = rig.takeQueued();
        };
        page.template findChild<QPushButton*>(QLatin1String(p.channelMapButton))->click();
        QCOMPARE(window.channelMapRuns, 1);
    } else {
        reportAll();
        queued = rig.takeQueued();
    }
    const std::vector<Frame> expected = expectedStream < 0 ? std::vector<Frame>{}
                                                           : pushChannel0({p.channelName}, expectedStream != 0);
    QVERIFY2(queued == expected, qPrintable(describe(queued)));
    QCOMPARE(p.showsOn(page), reports.last() != 0);
}

} // namespace testkit
