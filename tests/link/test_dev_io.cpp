/*
 * Tests the DevIo registry and listener contract with FakeDevIo links and a recording listener. It
 * covers which link a new listener talks to, how events fan out to registered listeners, and what
 * happens when either side is destroyed first. The current link is process-wide state set by
 * opu::setCurrentDevIo, so tests that set it put nullptr back before returning. The last test
 * checks that FakeDevIo decodes the frames written to it.
 */
#include "link/dev_io.h"
#include "link/frame_codec.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"

#include <QTest>

namespace {

class RecordingListener : public opu::DevListener
{
public:
    // Records the type of every event, and for frame events also the command read from the frame
    // body in event->data.
    void onEvent(DevEvent* event) override
    {
        types << event->type;
        if (event->type == DevEventFrame)
            commands << bodyCommand(static_cast<const std::uint8_t*>(event->data));
    }
    QList<int> types;
    QList<int> commands;
};

} // namespace

class TestDevIo : public QObject
{
    Q_OBJECT

private slots:
    // With no current link, a new listener gets NullDevIo's single instance, whose write and
    // reopen both return false.
    void nullLinkDoesNothing()
    {
        opu::setCurrentDevIo(nullptr);
        RecordingListener listener;
        QCOMPARE(listener.io(), static_cast<opu::DevIo*>(opu::NullDevIo::instance()));
        QueryFrame q(0x0FB1);
        QVERIFY(!listener.io()->write(q.data(), q.size()));
        QVERIFY(!listener.io()->reopen());
    }

    void listenerTakesCurrentThenRegisteringLink()
    {
        testkit::FakeDevIo a, b;
        opu::setCurrentDevIo(&a);
        RecordingListener listener;
        QCOMPARE(listener.io(), static_cast<opu::DevIo*>(&a));
        // Registering with a link switches the listener's io() from the current link to that link.
        b.addListener(&listener);
        QCOMPARE(listener.io(), static_cast<opu::DevIo*>(&b));
        opu::setCurrentDevIo(nullptr);
    }

    void eventsReachEachListenerOnce()
    {
        testkit::FakeDevIo link;
        RecordingListener one, two;
        // Adding the same listener twice, and adding nullptr, still leave one registration per
        // listener, so each event arrives exactly once.
        link.addListener(&one);
        link.addListener(&one);
        link.addListener(&two);
        link.addListener(nullptr);
        link.injectOpened();
        link.injectFrame(0xA203, 1, {});
        link.injectClosed();
        const QList<int> expected{DevEventOpened, DevEventFrame, DevEventClosed};
        QCOMPARE(one.types, expected);
        QCOMPARE(two.types, expected);
        QCOMPARE(one.commands, QList<int>{0xA203});
    }

    void destroyedListenerUnregisters()
    {
        testkit::FakeDevIo link;
        auto* listener = new RecordingListener;
        link.addListener(listener);
        QVERIFY(link.hasListener(listener));
        delete listener;
        // The listener's destructor removes it from the link's list, leaving a count of zero.
        QCOMPARE(link.listenerCount(), std::size_t(0));
        link.injectOpened(); // must not reach the destroyed listener
    }

    void linkGoneBeforeListener()
    {
        RecordingListener listener;
        {
            testkit::FakeDevIo link;
            link.addListener(&listener);
        }
        // Destroying the link clears the listener's io() to nullptr, not to NullDevIo.
        QCOMPARE(listener.io(), static_cast<opu::DevIo*>(nullptr));
    }

    void fakeLinkRecordsDecodedFrames()
    {
        testkit::useBuildSeed();
        testkit::FakeDevIo link;
        RequestFrame r(0x0101);
        r.payload()[0] = 4;
        QVERIFY(link.write(r.data(), r.size()));
        link.query(0x0FB1);
        const auto written = link.written();
        QCOMPARE(written.size(), std::size_t(2));
        QCOMPARE(written[0].command, 0x0101);
        // The request's payload is recorded as two bytes: the 4 set above and a zero. The query
        // frame's length field reads 30.
        QCOMPARE(written[0].payload, (std::vector<std::uint8_t>{4, 0}));
        QVERIFY(written[0].checksumOk);
        QCOMPARE(written[1].length, 30);
    }
};

QTEST_GUILESS_MAIN(TestDevIo)
#include "test_dev_io.moc"
