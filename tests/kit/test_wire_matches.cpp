// The test kit's judge of the requests that reached the simulated controller: a repeat that changes nothing passes,
// a repeat that undoes a newer write, a frame nobody queued or a missing frame fails.
#include "tests/kit/sim_session.h"

#include <QTest>

using namespace testkit;

// QTest rows carry their values as QVariant, so the frame vector must be a declared metatype
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::vector<testkit::Frame>)

class TestWireMatches : public QObject
{
    Q_OBJECT

private slots:
    void judge_data()
    {
        QTest::addColumn<std::vector<Frame>>("wire");
        QTest::addColumn<std::vector<Frame>>("queued");
        QTest::addColumn<bool>("matches");
        // tail repeats idx0 and idx1 with the values that on wrote, so it changes nothing; off
        // changes only freq.
        const Frame on = write({{"idx0", 5}, {"idx1", 6}, {"freq", 12}});
        const Frame off = write({{"freq", 0}});
        const Frame tail = write({{"idx0", 5}, {"idx1", 6}});
        const Frame mode = write({{"mode", 2}});
        QTest::newRow("in order") << std::vector<Frame>{on, off} << std::vector<Frame>{on, off} << true;
        QTest::newRow("asked twice") << std::vector<Frame>{on, on, mode} << std::vector<Frame>{on, mode} << true;
        QTest::newRow("what is left after a newer write")
            << std::vector<Frame>{on, tail, off} << std::vector<Frame>{on, off} << true;
        // tail comes after off here, but off touched only freq, so resending idx0 and idx1 undoes
        // nothing newer.
        QTest::newRow("left over after the newer write too")
            << std::vector<Frame>{on, off, tail} << std::vector<Frame>{on, off} << true;
        // The queued freq 12 write was replaced by the later freq 0 write before it went out, so
        // its absence passes.
        QTest::newRow("taken off the list by a later write")
            << std::vector<Frame>{write({{"freq", 0}})} << std::vector<Frame>{write({{"freq", 12}}), off} << true;
        // The repeated on sets freq back to 12 after off set it to 0, which undoes the newer
        // write.
        QTest::newRow("an old value after a newer one")
            << std::vector<Frame>{on, off, on} << std::vector<Frame>{on, off} << false;
        QTest::newRow("a value nobody queued")
            << std::vector<Frame>{on, write({{"idx0", 7}}), off} << std::vector<Frame>{on, off} << false;
        QTest::newRow("a frame missing") << std::vector<Frame>{on} << std::vector<Frame>{on, mode} << false;
        // Only writes may repeat, so a second identical read counts as an extra frame.
        QTest::newRow("a read is no repeat")
            << std::vector<Frame>{read({"mode"}), read({"mode"})} << std::vector<Frame>{read({"mode"})} << false;
    }
    void judge()
    {
        QFETCH(std::vector<Frame>, wire);
        QFETCH(std::vector<Frame>, queued);
        QFETCH(bool, matches);
        QCOMPARE(wireMatches(wire, queued), matches);
    }
};

QTEST_GUILESS_MAIN(TestWireMatches)
#include "test_wire_matches.moc"
