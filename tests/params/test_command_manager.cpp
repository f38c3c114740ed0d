// The command manager: the request frames it queues, the replies and pushes it takes, the reconnect after 14 drops.
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/value_cache.h"
#include "tests/kit/event_counter.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/fake_link_state.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <thread>

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

using opu::GlobalDataCache;
using opu::QCommandTable;
using testkit::StdoutCapture;

namespace {

struct Queued
{
    std::uint16_t command = 0;
    int sequence = 0;
    int length = 0;
    std::vector<std::uint8_t> payload; // body bytes 26 .. L-5
};

std::vector<Queued> queuedFrames()
{
    GlobalDataCache* cache = GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    std::vector<Queued> out;
    for (const auto& pending : cache->pendingLocked()) {
        const std::uint8_t* body = pending.frame.data() + frame::kSyncSize;
        Queued q{bodyCommand(body), bodySequence(body), bodyLength(body), {}};
        q.payload.assign(body + frame::kPayloadOffset, body + q.length - frame::kTrailerSize);
        out.push_back(std::move(q));
    }
    return out;
}

std::vector<std::uint8_t> le16s(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        testkit::appendLe16(out, static_cast<std::uint16_t>(v));
    return out;
}

using Request = std::function<void(qCmdManager&, QCommandTable&)>;

} // namespace

Q_DECLARE_METATYPE(Request)

class TestCommandManager : public QObject
{
    Q_OBJECT

private:
    QCommandTable m_table;
    testkit::FakeLinkState m_link;
    testkit::FakeDevIo m_dev;
    qCmdManager* m_manager = nullptr;
    GlobalDataCache* m_cache = GlobalDataCache::instance();

    std::uint16_t idx(const char* name) { return m_table.indexOf(name); }

private slots:
    void initTestCase()
    {
        QCOMPARE(m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345);
        // The frames stay queued while these tests look at them: the writer only writes, and gives up after 13 passes.
        m_manager = new qCmdManager(this);
        m_dev.addListener(m_manager);
        QCOMPARE(qCmdManager::instance(), m_manager);
    }
    void cleanupTestCase() { delete m_manager; }
    void init() { m_cache->clearCommands(); }

    // Each request as the frames it queues: command, L and payload per frame.
    void requestFrames_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<int>("command");
        QTest::addColumn<std::vector<std::uint8_t>>("firstPayload");

        QTest::newRow("read {3, unknown, 4}") << Request([](qCmdManager& m, QCommandTable&) {
            m.readCmds({3, 0xFFFF, 4});
        }) << QList<int>{34} << 0xA202 << le16s({3, 4});
        QTest::newRow("read of only unknown indexes")
            << Request([](qCmdManager& m, QCommandTable&) { m.readCmds({0xFFFF}); }) << QList<int>{30} << 0xA202
            << std::vector<std::uint8_t>{};
        // Eleven different parameters: the channel fields of the four push channels, one byte each.
        QTest::newRow("eleven one-byte writes") << Request([](qCmdManager& m, QCommandTable& t) {
            std::vector<WriteItem> items;
            for (int i = 0; i < 11; ++i)
                items.push_back(WriteItem::of(static_cast<std::uint16_t>(t.indexOf("fix_send[0].send_frequency_0") + i),
                                              static_cast<std::uint8_t>(i)));
            m.writeCmds(items);
        }) << QList<int>{60, 33} << 0xA204 << std::vector<std::uint8_t>{53, 0,  0,  54, 0,  1,  55, 0,  2,  56,
                                                                        0,  3,  57, 0,  4,  58, 0,  5,  59, 0,
                                                                        6,  60, 0,  7,  61, 0,  8,  62, 0,  9};
        QTest::newRow("not writable in the middle") << Request([](qCmdManager& m, QCommandTable& t) {
            m.writeCmds({WriteItem::of(t.indexOf("g_config.receiver.type_0"), std::uint8_t(3)),
                         WriteItem::of(std::uint16_t(0), std::uint32_t(7)), // cfg_var_table_size_0, read only
                         WriteItem::of(t.indexOf("g_config.control.basic_pitch_0"), std::int16_t(-2))});
        }) << QList<int>{37} << 0xA204 << std::vector<std::uint8_t>{};
        QTest::newRow("single int16s write") << Request([](qCmdManager& m, QCommandTable&) {
            const std::int16_t gain = 321;
            m.writeCmd("g_config.control.atti_p_0", &gain);
        }) << QList<int>{34} << 0xA204 << std::vector<std::uint8_t>{};
        QTest::newRow("single write of a read-only raw value") << Request([](qCmdManager& m, QCommandTable&) {
            const std::uint8_t status[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            const std::uint8_t* pointer = status;
            m.writeCmd(std::uint16_t(1), &pointer);
        }) << QList<int>{40} << 0xA204 << std::vector<std::uint8_t>{1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("single write of an unknown name") << Request([](qCmdManager& m, QCommandTable&) {
            const int v = 1;
            m.writeCmd("no_such_parameter_0", &v);
            m.writeCmd(std::uint16_t(0xFFFF), &v);
        }) << QList<int>{} << 0 << std::vector<std::uint8_t>{};
        QTest::newRow("reset all") << Request([](qCmdManager& m, QCommandTable&) { m.resetAllCmd(); }) << QList<int>{30}
                                   << 0xA206 << std::vector<std::uint8_t>{};
        QTest::newRow("reset {3, unknown}") << Request([](qCmdManager& m, QCommandTable&) {
            m.resetCmds({3, 0xFFFF});
        }) << QList<int>{34} << 0xA206 << le16s({3, 0xFFFF});
        QTest::newRow("push channel 0 on, 16 indexes")
            << Request([](qCmdManager& m, QCommandTable&) {
                   std::vector<unsigned short> list;
                   for (unsigned short i = 0; i < 16; ++i)
                       list.push_back(static_cast<unsigned short>(200 + i));
                   m.setFixSend(list, true, 12, 0);
               })
            << QList<int>{70, 30 + 6 * 4 + 3 * 3} << 0xA204
            << le16s({5, 200, 6, 201, 7, 202, 8, 203, 9, 204, 10, 205, 11, 206, 12, 207, 13, 208, 14, 209});
        QTest::newRow("push channel 2 off") << Request([](qCmdManager& m, QCommandTable&) {
            m.setFixSend({7, 8}, false, 12, 2);
        }) << QList<int>{39} << 0xA204 << std::vector<std::uint8_t>{59, 0, 0, 60, 0, 0, 61, 0, 0};
        QTest::newRow("status push on") << Request([](qCmdManager& m, QCommandTable&) { m.setStatusPush(true); })
                                        << QList<int>{30 + 3 * 4 + 3 * 3} << 0xA204 << std::vector<std::uint8_t>{};
        QTest::newRow("stop all push channels")
            << Request([](qCmdManager& m, QCommandTable&) { m.stopAllFixSend(); }) << QList<int>{39, 39, 39, 39}
            << 0xA204 << std::vector<std::uint8_t>{53, 0, 0, 54, 0, 0, 55, 0, 0};
    }
    void requestFrames()
    {
        QFETCH(Request, request);
        QFETCH(QList<int>, lengths);
        QFETCH(int, command);
        QFETCH(std::vector<std::uint8_t>, firstPayload);
        request(*m_manager, m_table);
        const std::vector<Queued> frames = queuedFrames();
        QCOMPARE(int(frames.size()), int(lengths.size()));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            QCOMPARE(int(frames[i].command), command);
            QCOMPARE(frames[i].length, lengths[int(i)]);
            if (i > 0)
                QCOMPARE(frames[i].sequence, (frames[i - 1].sequence + 1) & 0xFFFF);
        }
        if (!frames.empty() && !firstPayload.empty())
            QCOMPARE(frames[0].payload, firstPayload);
    }

    // Details the table of cases leaves out: the layout of a whole-table read, a batch with a refused item, status
    // push.
    void requestDetails()
    {
        m_manager->readAllCmd();
        std::vector<Queued> frames = queuedFrames();
        QCOMPARE(frames.size(), std::size_t(35));
        QCOMPARE(frames[0].payload, le16s({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(frames[34].length, 40);
        QCOMPARE(frames[34].payload, le16s({340, 341, 342, 343, 344}));
        for (int i = 0; i < 34; ++i)
            QCOMPARE(frames[std::size_t(i)].length, 50);

        m_cache->clearCommands();
        {
            StdoutCapture capture;
            m_manager->writeCmds({WriteItem::of(idx("g_config.receiver.type_0"), std::uint8_t(3)),
                                  WriteItem::of(std::uint16_t(0), std::uint32_t(7)),
                                  WriteItem::of(idx("g_config.control.basic_pitch_0"), std::int16_t(-2))});
            QCOMPARE(capture.finish().count(QStringLiteral("Permission deny !")), 1);
        }
        std::vector<std::uint8_t> expected;
        testkit::appendLe16(expected, idx("g_config.receiver.type_0"));
        expected.push_back(3);
        testkit::appendLe16(expected, idx("g_config.control.basic_pitch_0"));
        expected.insert(expected.end(), {0xFE, 0xFF});
        QCOMPARE(queuedFrames()[0].payload, expected);

        m_cache->clearCommands();
        const std::int16_t gain = 321;
        m_manager->writeCmd("g_config.control.atti_p_0", &gain);
        expected.clear();
        testkit::appendLe16(expected, idx("g_config.control.atti_p_0"));
        expected.insert(expected.end(), {0x41, 0x01});
        QCOMPARE(queuedFrames()[0].payload, expected);

        m_cache->clearCommands();
        m_manager->setStatusPush(false);
        expected = le16s(
            {45, idx("g_real.status.control_real_mode_0"), 46, idx("g_real.status.motor_status_0"), 47, 1});
        expected.insert(expected.end(), {62, 0, 0, 63, 0, 40, 64, 0, 3});
        QCOMPARE(queuedFrames()[0].payload, expected);
    }

    // Items the table has no usable type for are left out, like those it cannot size.
    void unknownTypeLeftOut()
    {
        m_table.addCommand("odd_type_0", new CommandInfo{345, 12, 1, 1, 0, 1, 0});
        m_table.addCommand("good_0", new CommandInfo{346, 0, 1, 1, 0, 1, 0});
        m_manager->writeCmds(
            {WriteItem::of(std::uint16_t(345), std::uint8_t(1)), WriteItem::of(std::uint16_t(346), std::uint8_t(1))});
        const std::uint8_t one = 1;
        StdoutCapture capture;
        m_manager->writeCmd(std::uint16_t(345), &one);
        QVERIFY(capture.finish().contains(QStringLiteral("Invalid type size !!!!!! index = 345")));
        const std::vector<Queued> frames = queuedFrames();
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].payload, (std::vector<std::uint8_t>{0x5A, 0x01, 1}));
        m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt"));
    }

    void repliesStoreAndAnnounce()
    {
        QSignalSpy updates(m_manager, &qCmdManager::updateUI);
        m_manager->readCmds({idx("g_config.receiver.type_0"), idx("g_real.input.channel[COMMAND_MODE]_0"), 1});
        const int seq = queuedFrames().at(0).sequence;
        std::vector<std::uint8_t> payload{0};
        testkit::appendLe16(payload, idx("g_config.receiver.type_0"));
        payload.push_back(4);
        testkit::appendLe16(payload, idx("g_real.input.channel[COMMAND_MODE]_0"));
        payload.insert(payload.end(), {0x18, 0xFC}); // -1000
        testkit::appendLe16(payload, 1);
        payload.insert(payload.end(), {1, 2, 3, 4, 5, 6, 7, 8});
        m_dev.injectFrame(0xA203, static_cast<std::uint16_t>(seq), payload);
        QCOMPARE(m_cache->pendingCount(), 0);
        QCOMPARE(updates.size(), 3);
        QCOMPARE(updates.at(0).at(0).toInt(), int(idx("g_config.receiver.type_0")));
        QCOMPARE(updates.at(2).at(0).toInt(), 1);
        QCOMPARE(m_cache->value("g_config.receiver.type_0").toInt64(), 4);
        QCOMPARE(m_cache->value("g_real.input.channel[COMMAND_MODE]_0").toInt64(), -1000);
        QCOMPARE(m_cache->value("global.status").raw, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }

    // A push stores and announces but acknowledges nothing; only replies remove their request.
    void pushDoesNotAcknowledge()
    {
        QSignalSpy updates(m_manager, &qCmdManager::updateUI);
        m_manager->readCmd(idx("g_real.status.motor_status_0"));
        const int seq = queuedFrames().at(0).sequence;
        std::vector<std::uint8_t> payload{0};
        testkit::appendLe16(payload, idx("g_real.status.motor_status_0"));
        payload.push_back(1);
        m_dev.injectFrame(0xA209, static_cast<std::uint16_t>(seq), payload);
        QCOMPARE(m_cache->pendingCount(), 1);
        QCOMPARE(updates.size(), 1);
        m_dev.injectFrame(0xA201, static_cast<std::uint16_t>(seq), payload); // not the manager's
        QCOMPARE(m_cache->pendingCount(), 1);
        m_dev.injectFrame(0xA207, static_cast<std::uint16_t>(seq), payload);
        QCOMPARE(m_cache->pendingCount(), 0);
        QCOMPARE(updates.size(), 2);
    }

    // A frame taken on the listener thread reaches the GUI thread as one queued call, however many windows listen;
    // there every receiver gets every index.
    void listenerFrameCrossesOnce()
    {
        QObject receivers[20];
        int announced = 0;
        bool offThread = false;
        for (QObject& receiver : receivers) {
            connect(m_manager, &qCmdManager::updateUI, &receiver, [&](int) {
                ++announced;
                offThread = offThread || QThread::currentThread() != thread();
            });
        }
        std::vector<std::uint8_t> payload{0};
        testkit::appendLe16(payload, idx("g_real.status.motor_status_0"));
        payload.push_back(1);
        testkit::appendLe16(payload, idx("g_config.receiver.type_0"));
        payload.push_back(4);
        testkit::appendLe16(payload, idx("g_real.input.channel[COMMAND_MODE]_0"));
        payload.insert(payload.end(), {0x18, 0xFC});
        std::thread listener([&] { m_dev.injectFrame(0xA209, 1, payload); });
        listener.join();
        EventCounter calls(QEvent::MetaCall);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(calls.count, 1);
        QCOMPARE(announced, 60);
        QVERIFY(!offThread);
    }

    // A record the table cannot size, or one cut short, ends the parse: what came before is stored and announced,
    // nothing past the frame is read; the request is acknowledged all the same.
    void badRecordsEndTheParse_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("tail");
        QTest::newRow("unknown index") << std::vector<std::uint8_t>{0x34, 0x12, 1, 2};
        QTest::newRow("value cut short") << le16s({200}); // an int32s with no value bytes
        QTest::newRow("index cut short") << std::vector<std::uint8_t>{5};
    }
    void badRecordsEndTheParse()
    {
        QFETCH(std::vector<std::uint8_t>, tail);
        QSignalSpy updates(m_manager, &qCmdManager::updateUI);
        const std::int16_t request = 50;
        m_manager->writeCmd("g_config.control.basic_roll_0", &request);
        const int seq = queuedFrames().at(0).sequence;
        const std::uint16_t roll = idx("g_config.control.basic_roll_0");
        std::vector<std::uint8_t> payload{0};
        testkit::appendLe16(payload, roll);
        const std::int16_t value = static_cast<std::int16_t>(100 + tail.size());
        payload.push_back(static_cast<std::uint8_t>(value));
        payload.push_back(0);
        payload.insert(payload.end(), tail.begin(), tail.end());
        m_dev.injectFrame(0xA205, static_cast<std::uint16_t>(seq), payload);
        QCOMPARE(m_cache->pendingCount(), 0);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.at(0).at(0).toInt(), int(roll));
        QCOMPARE(m_cache->value("g_config.control.basic_roll_0").toInt64(), value);
    }

    // A read answer tells the value as it was when the read was asked: one asked before a write the controller has
    // since confirmed neither replaces that write's value nor is announced, also where the 16-bit sequence numbers wrap
    // between the two requests. A read asked after the write is stored as every answer is.
    // A write answer to a number this manager never gave (a reply meant for an earlier run of the program) holds off
    // no read: the next read's answer is stored. Before the numbers wrap below, while few requests were built.
    void aWriteAnswerNeverAskedForHoldsOffNoRead()
    {
        const char* const name = "g_config.imu_gps.gps_offset_y_0";
        const std::uint16_t index = idx(name);
        m_manager->readCmd(index);
        const auto readSeq = static_cast<std::uint16_t>(queuedFrames().at(0).sequence);
        const auto record = [index](std::uint16_t value) {
            std::vector<std::uint8_t> payload{0};
            testkit::appendLe16(payload, index);
            testkit::appendLe16(payload, value);
            return payload;
        };
        m_dev.injectFrame(0xA205, static_cast<std::uint16_t>(readSeq + 100), record(7));
        m_dev.injectFrame(0xA203, readSeq, record(3));
        QCOMPARE(m_cache->value(name).toInt64(), 3);
    }

    void aReadOlderThanAConfirmedWriteStoresNothing_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<bool>("wrapping"); // the first request gets sequence number 0xFFFF, the second 0
        QTest::newRow("read asked before the write") << true << false;
        QTest::newRow("read asked after the write") << false << false;
        QTest::newRow("read asked before, numbers wrapping") << true << true;
        QTest::newRow("read asked after, numbers wrapping") << false << true;
    }
    void aReadOlderThanAConfirmedWriteStoresNothing()
    {
        QFETCH(bool, readFirst);
        QFETCH(bool, wrapping);
        const char* const name = "g_config.imu_gps.gps_offset_y_0";
        const std::uint16_t index = idx(name);
        if (wrapping) {
            m_manager->readCmd(index);
            int before = (0xFFFE - queuedFrames().at(0).sequence) & 0xFFFF;
            // Empty read frames, ten indexes the table lacks each, some at a time: the list holds 257 at most.
            for (; before > 0; before -= 200) {
                m_cache->clearCommands();
                m_manager->readCmds(std::vector<unsigned short>(std::size_t(10 * std::min(before, 200)), 0xFFFF));
            }
            m_cache->clearCommands();
        }
        const auto record = [index](std::int16_t value) {
            std::vector<std::uint8_t> payload{0};
            testkit::appendLe16(payload, index);
            testkit::appendLe16(payload, static_cast<std::uint16_t>(value));
            return payload;
        };
        const std::int16_t written = 7;
        const std::function<void()> readNow = [&] { m_manager->readCmd(index); };
        const std::function<void()> writeNow = [&] { m_manager->writeCmd(index, &written); };
        (readFirst ? readNow : writeNow)();
        (readFirst ? writeNow : readNow)();
        const std::vector<Queued> frames = queuedFrames();
        QCOMPARE(int(frames.size()), 2);
        const auto readSeq = static_cast<std::uint16_t>(frames[readFirst ? 0 : 1].sequence);
        const auto writeSeq = static_cast<std::uint16_t>(frames[readFirst ? 1 : 0].sequence);
        if (wrapping)
            QCOMPARE(int(frames[0].sequence), 0xFFFF);

        m_dev.injectFrame(0xA205, writeSeq, record(written));
        QSignalSpy updates(m_manager, &qCmdManager::updateUI);
        m_dev.injectFrame(0xA203, readSeq, record(0)); // the value the read found
        QCOMPARE(m_cache->value(name).toInt64(), readFirst ? 7 : 0);
        QCOMPARE(updates.size(), readFirst ? 0 : 1);
        QCOMPARE(m_cache->pendingCount(), 0);
    }

    void framesWithoutRecordsAndWhileLoading()
    {
        QSignalSpy updates(m_manager, &qCmdManager::updateUI);
        m_manager->readCmd(3);
        const auto seq = static_cast<std::uint16_t>(queuedFrames().at(0).sequence);
        std::vector<std::uint8_t> body = testkit::bodyBytes(0xA203, seq, {});
        writeLe16(body.data(), 29); // below the record start: no records
        m_dev.injectBody(body);
        QCOMPARE(updates.size(), 0);
        QCOMPARE(m_cache->pendingCount(), 0);

        // While the table is read from the controller, replies are ignored and requests stay pending.
        m_manager->readCmd(3);
        const auto next = static_cast<std::uint16_t>(queuedFrames().at(0).sequence);
        m_table.queryAllCommand();
        m_dev.injectFrame(0xA203, next, {0, 3, 0, 1, 0, 0, 0});
        QCOMPARE(m_cache->pendingCount(), 1);
        m_table.stopQuery();
        QCOMPARE(m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345);
    }

    // Received values are typed, sized and named by the table as it is now: after a reload that moves the names to
    // other indexes with other sizes, a push lands under the new names and is read at the new sizes.
    void valuesFollowAReloadedTable()
    {
        struct Row
        {
            const char* name;
            std::uint16_t index;
            std::uint16_t type;
            std::uint16_t size;
        };
        const auto load = [this](std::initializer_list<Row> rows) {
            m_table.clear();
            for (const Row& row : rows)
                m_table.addCommand(row.name, new CommandInfo{row.index, row.type, row.size, 0, 0, 0, 0});
        };
        const auto push = [this](std::vector<std::uint8_t> records) {
            records.insert(records.begin(), 0);
            m_dev.injectFrame(0xA209, 1, records);
        };
        load({{"reload.a_0", 0, int8u, 1}, {"reload.b_0", 1, int16s, 2}});
        push({0, 0, 7, 1, 0, 0x18, 0xFC});
        QCOMPARE(m_cache->value("reload.a_0").toInt64(), 7);
        QCOMPARE(m_cache->value("reload.b_0").toInt64(), -1000);

        load({{"reload.b_0", 0, int16s, 2}, {"reload.a_0", 1, int8u, 1}});
        QSignalSpy updates(m_manager, &qCmdManager::updateUI);
        push({0, 0, 0xE8, 0x03, 1, 0, 9});
        QCOMPARE(updates.size(), 2);
        QCOMPARE(m_cache->value("reload.b_0").toInt64(), 1000);
        QCOMPARE(m_cache->value("reload.a_0").toInt64(), 9);
        QCOMPARE(m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345);
    }

    // The 14th frame given up in a row reconnects once. Only what shows that requests get through starts the count
    // again: a reply or an opened port. A push does not: the controller pushes on while the requests are lost.
    void reconnectAfterFourteenDrops_data()
    {
        QTest::addColumn<int>("between"); // a command id, or 0 for the port-opened event
        QTest::addColumn<bool>("reconnects");
        QTest::newRow("read reply") << 0xA203 << false;
        QTest::newRow("write reply") << 0xA205 << false;
        QTest::newRow("reset reply") << 0xA207 << false;
        QTest::newRow("port opened") << 0 << false;
        QTest::newRow("push") << 0xA209 << true;
        QTest::newRow("ignored command") << 0xA201 << true;
    }
    void reconnectAfterFourteenDrops()
    {
        QFETCH(int, between);
        QFETCH(bool, reconnects);
        QSignalSpy errors(m_manager, &qCmdManager::writeCmdError);
        m_dev.injectOpened(); // a count left by an earlier row starts over
        const int before = m_link.reconnects;
        for (int i = 0; i < 13; ++i)
            m_manager->onWriteError(i);
        QCOMPARE(m_link.reconnects.load(), before);
        if (between == 0)
            m_dev.injectOpened();
        else
            m_dev.injectFrame(static_cast<std::uint16_t>(between), 500, {0});
        m_manager->onWriteError(13);
        QCOMPARE(m_link.reconnects.load(), before + (reconnects ? 1 : 0));

        // After a reconnect the count starts again; without one, the next 13 drops make 14 in a row.
        for (int i = 0; i < 12; ++i)
            m_manager->onWriteError(i);
        QCOMPARE(m_link.reconnects.load(), before + (reconnects ? 1 : 0));
        m_manager->onWriteError(99);
        QCOMPARE(m_link.reconnects.load(), before + 1);
        QCOMPARE(errors.size(), 13 + 1 + 12 + 1);
        QCOMPARE(errors.last().at(0).toInt(), 99);
    }
};

QTEST_GUILESS_MAIN(TestCommandManager)
#include "test_command_manager.moc"
