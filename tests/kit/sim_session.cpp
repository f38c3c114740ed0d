/*
 * Runs the simulated controller on a pseudo-terminal and, with programSide, wires the program's
 * connector, parameter table, command manager and a LinkWatch to its link in that order. Tests see
 * what happened from two sides. LinkWatch counts link events and write replies as the link
 * delivers them. readLog tails the simulator's JSON-lines frame log from a saved offset into new
 * requests, a resend count, pushed values and confirmed writes. waitIdle uses both to decide the
 * link is quiet, and the destructor unwires in roughly reverse order.
 */
#include "tests/kit/sim_session.h"

#include "core/protocol/table_text.h"
#include "core/thread_inbox.h"
#include "link/connector.h"
#include "link/device_finder.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "tests/kit/frame_builder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

namespace testkit {

// The link's last listener: counts its open events and notes the parameters of the write replies it received (on the
// thread that delivers them), and follows every event to the session's thread, where it arrives after the work the
// listeners before it handed there for the same event.
class SimSession::LinkWatch : public opu::DevListener
{
public:
    explicit LinkWatch(opu::QCommandTable& table)
        : m_table(table)
    {
    }
    // Runs on the delivering thread. heard counts every event, and the increment of arrived posted
    // to here lets waitIdle tell when the session's thread has caught up.
    void onEvent(DevEvent* event) override
    {
        if (event->type == DevEventOpened)
            ++opened;
        ++heard;
        inbox::post(&here, [this] { ++arrived; });
        if (event->type != DevEventFrame)
            return;
        const auto* body = static_cast<const std::uint8_t*>(event->data);
        if (bodyCommand(body) != 0xA205)
            return;
        // Records run from kRecordsOffset up to the trailer, each a 2-byte little-endian index
        // followed by that entry's value bytes. An unknown index (negative size) or a record
        // running past end stops the walk, since later offsets can no longer be found. E.g. with
        // end 20 and at 8, a 4-byte entry fits (8+2+4 = 14) and moves at to 14.
        const int end = bodyLength(body) - frame::kTrailerSize;
        std::lock_guard lock(m_lock);
        for (int at = frame::kRecordsOffset; at + 2 <= end;) {
            const std::uint16_t index = readLe16(body + at);
            const opu::QCommandTable::Entry entry = m_table.entryOf(index);
            if (entry.size < 0 || at + 2 + entry.size > end)
                break;
            m_answered.insert(entry.name);
            at += 2 + entry.size;
        }
    }
    // Swaps the set out under the lock, so each name is reported by one call only.
    std::set<std::string> takeAnswered()
    {
        std::lock_guard lock(m_lock);
        std::set<std::string> out;
        out.swap(m_answered);
        return out;
    }
    std::atomic<int> opened{0};
    std::atomic<long long> heard{0};
    long long arrived = 0; // on the session's thread
    QObject here;

private:
    opu::QCommandTable& m_table;
    std::mutex m_lock;
    std::set<std::string> m_answered;
};

bool wireMatches(const std::vector<Frame>& wire, const std::vector<Frame>& queued)
{
    const auto names = [](const Frame& f) {
        std::set<std::string> out;
        for (const auto& record : f.records)
            out.insert(record.first);
        return out;
    };
    // A queued write counts as superseded when any later queued write names all of its parameters,
    // whatever the values. Only such a frame may be missing from the wire.
    const auto supersededLater = [&](std::size_t i) {
        if (queued[i].command != 0xA204)
            return false;
        const std::set<std::string> mine = names(queued[i]);
        for (std::size_t j = i + 1; j < queued.size(); ++j) {
            const std::set<std::string> theirs = names(queued[j]);
            if (queued[j].command == 0xA204 && std::includes(theirs.begin(), theirs.end(), mine.begin(), mine.end()))
                return true;
        }
        return false;
    };
    std::vector<const Frame*> matched;
    // A write whose records an earlier write already sent, when no write since then set any of its parameters: a
    // page asking again for what it has (an echo seen twice) or what is left of an unanswered frame after a newer
    // write took some of its parameters. It changes nothing on the controller; a repeat that undoes a newer write does.
    const auto harmlessRepeat = [&](const Frame& f) {
        if (f.command != 0xA204)
            return false;
        const std::set<std::string> mine = names(f);
        // Looks back from the newest matched frame for the first write sharing any parameter with
        // f. f is harmless only if every record, name and value, appears in that write. E.g. after
        // matched writes {a=1} and then {a=2}, a repeat {a=1} meets {a=2} first and fails.
        for (std::size_t k = matched.size(); k-- > 0;) {
            const Frame& earlier = *matched[k];
            if (earlier.command != 0xA204)
                continue;
            const std::set<std::string> theirs = names(earlier);
            if (std::none_of(mine.begin(), mine.end(), [&theirs](const std::string& n) { return theirs.count(n); }))
                continue;
            return std::all_of(f.records.begin(), f.records.end(), [&earlier](const auto& record) {
                return std::find(earlier.records.begin(), earlier.records.end(), record) != earlier.records.end();
            });
        }
        return false;
    };
    // Walks both lists once. Before each queued frame, wire frames that are harmless repeats are
    // skipped, and then the next wire frame must equal the queued one. Wire frames left over at
    // the end must all be harmless repeats too.
    std::size_t w = 0;
    for (std::size_t i = 0; i < queued.size(); ++i) {
        while (w < wire.size() && !(wire[w] == queued[i]) && harmlessRepeat(wire[w]))
            ++w;
        if (w < wire.size() && wire[w] == queued[i])
            matched.push_back(&wire[w++]);
        else if (!supersededLater(i))
            return false;
    }
    while (w < wire.size() && harmlessRepeat(wire[w]))
        ++w;
    return w == wire.size();
}

bool holdBatteryStill(SimSession& session)
{
    // Sets the voltage through the simulator's console, and success means its reply starts with
    // ok.
    return session.command("set g_real.status.main_battery_voltage_0 12400").rfind("ok", 0) == 0;
}

QString joinedNames(const std::vector<std::string>& names)
{
    QStringList out;
    for (const std::string& name : names)
        out << QString::fromStdString(name);
    return out.join(' ');
}

Announcements::Announcements(qCmdManager* manager)
{
    // The receiver lives on the constructing thread, so an updateUI emitted on another thread is
    // queued to this one, and the counters change only here.
    QObject::connect(manager, &qCmdManager::updateUI, &receiver, [this](int index) {
        seen.insert(index);
        ++count;
        last = index;
    });
}

SimSession::SimSession(bool withResets)
    : SimSession(Options{withResets, false, true})
{
}

SimSession::SimSession(Options options)
    : m_options(options)
{
}

SimSession::~SimSession()
{
    // Nothing was wired when start never made a simulator.
    if (!m_simulator)
        return;
    // The finder first, so it reports nothing to a link going away.
    if (m_finder)
        m_finder->stop();
    // The link closes before the manager and connector it delivers to are freed, and the global
    // link state and device I/O are cleared before the objects they point to go.
    m_link.close();
    m_manager.reset();
    opu::setLinkState(nullptr);
    m_connector.reset();
    opu::setCurrentDevIo(nullptr);
    m_simulator->stop();
    if (m_watch)
        m_link.removeListener(m_watch.get());
    // The process-wide cache keeps no commands from this session.
    opu::GlobalDataCache::instance()->clearCommands();
}

QString SimSession::start()
{
    // The shipped table is loaded twice: into the program's table, where a count of 0 means it
    // failed, and parsed again for the simulator.
    useBuildSeed();
    m_tableSize = m_table.loadConfig(shippedTable());
    if (m_tableSize == 0)
        return "no parameter table";
    QFile shipped(shippedTable());
    if (!shipped.open(QIODevice::ReadOnly))
        return "no shipped table";
    sim::SimulatorOptions options;
    options.table = parseTableText(shipped.readAll().toStdString());
    if (m_options.frameLog)
        options.logPath = logPath().toStdString();
    options.controller.pilot = m_options.pilot;
    if (m_options.deviceFinder || m_options.deviceTree)
        options.tree.root = treePath().toStdString();
    m_simulator = std::make_unique<sim::Simulator>(std::move(options));
    std::string error;
    if (!m_simulator->init(&error))
        return QString::fromStdString(error);
    m_simulator->start();

    // Listeners hear each event in the order they were added, so LinkWatch, added last, hears an
    // event after the others have handled it.
    if (m_options.programSide) {
        opu::setCurrentDevIo(&m_link);
        m_connector = std::make_unique<qConnector>();
        m_link.addListener(m_connector.get());
        // The table hears the link for its whole-table query, as at start-up.
        m_link.addListener(&m_table);
        m_linkState = std::make_unique<opu::ConnectorLinkState>(m_connector.get(), &m_link);
        opu::setLinkState(m_linkState.get());
        m_manager = std::make_unique<qCmdManager>();
        m_link.addListener(m_manager.get());
        m_watch = std::make_unique<LinkWatch>(m_table);
        m_link.addListener(m_watch.get());
    }

    if (!m_options.openAtStart)
        return {};
    if (m_options.deviceFinder) {
        m_finder = std::make_unique<DeviceFinder>(m_dir.filePath("tree/sys").toStdString(),
                                                  m_dir.filePath("tree/dev").toStdString());
        m_finder->setListener(&m_link);
        m_finder->start();
    } else {
        const std::string pty = m_simulator->ptyPath();
        m_link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
    }
    // Without programSide nothing can tell whether the controller answered, so start succeeds once
    // the port is open or once a finder runs, since the finder opens the port later.
    if (!m_connector)
        return m_link.isOpen() || m_finder ? QString() : QStringLiteral("the port did not open");
    if (!QTest::qWaitFor([this] { return m_connector->isConnected(); }, kWaitMs))
        return "the controller did not answer";
    // Drops the requests that start-up sent, so a run's first takeRequests sees only its own.
    settle();
    return {};
}

bool SimSession::waitIdle()
{
    // One kWaitMs deadline covers every round of the loop, and left() never goes below 0.
    const QDeadlineTimer deadline(kWaitMs);
    const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    const auto idle = [] { return opu::GlobalDataCache::instance()->pendingCount() == 0; };
    for (;;) {
        if (!QTest::qWaitFor(idle, left()))
            return false;
        if (!m_watch)
            return true;
        // The answer that emptied the list leaves it before its values are handed to this thread. The link holds its
        // listener set while it delivers a frame, so adding a listener again waits until that delivery is over; what
        // it handed here then arrives no later than the last listener's note of it.
        m_link.addListener(m_watch.get());
        // Every event heard before the watch was re-added must have had its posted increment run
        // here. arrived changes only on this thread, so it advances only while qWaitFor processes
        // events.
        const long long heard = m_watch->heard;
        if (!QTest::qWaitFor([&] { return m_watch->arrived >= heard; }, left()))
            return false;
        // What those values set off may have asked the controller again.
        if (idle())
            return true;
    }
}

std::vector<Frame> SimSession::takeRequests()
{
    readLog();
    std::vector<Frame> out;
    out.swap(m_requests);
    return out;
}

std::vector<Frame> SimSession::settle()
{
    if (!waitIdle())
        qWarning("requests still pending");
    return takeRequests();
}

QSet<long long> SimSession::pushed(const std::string& name)
{
    readLog();
    return m_pushed.value(QString::fromStdString(name));
}

int SimSession::resentRequests()
{
    readLog();
    return m_resent;
}

std::map<std::uint16_t, std::vector<std::uint8_t>> SimSession::storeValues()
{
    std::map<std::uint16_t, std::vector<std::uint8_t>> out;
    // Runs on the simulator's thread. Live values are brought up to the controller's present time
    // first, so the snapshot matches what a read would see now.
    m_simulator->call([&] {
        sim::Controller& controller = m_simulator->controller();
        controller.live().update(controller.now());
        for (const auto& [index, p] : controller.parameters().all())
            out[index] = p.value;
    });
    return out;
}

std::vector<std::string> SimSession::staleValues(const std::map<std::uint16_t, std::vector<std::uint8_t>>& before,
                                                 int* compared)
{
    const auto now = storeValues();
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    std::vector<std::string> stale;
    int count = 0;
    for (const auto& [index, bytes] : now) {
        const auto then = before.find(index);
        if (then == before.end() || then->second != bytes)
            continue; // moved by the controller itself: no one value to compare
        const std::string name = m_table.nameOf(index);
        const std::optional<DevValue> held = cache->storedValue(name);
        std::vector<std::uint8_t> cached;
        // Raw values compare whole. Other values compare as many leading bytes as the held buffer
        // has and the controller's value needs, e.g. a 2-byte parameter compares the first 2 bytes
        // the cache holds.
        if (held && held->type == rawBytes)
            cached = held->raw;
        else if (held)
            cached.assign(held->bytes, held->bytes + std::min<std::size_t>(sizeof held->bytes, bytes.size()));
        ++count;
        if (!held || cached != bytes)
            stale.push_back(name);
    }
    if (compared)
        *compared = count;
    return stale;
}

qResources& SimSession::resources()
{
    if (!m_resourcesLoaded) {
        m_resources.loadResources();
        m_resourcesLoaded = true;
    }
    return m_resources;
}

int SimSession::opened() const
{
    return m_watch ? m_watch->opened.load() : 0;
}

double SimSession::value(const std::string& name)
{
    double v = 0;
    // The value is read on the simulator's thread through call.
    m_simulator->call([&] { v = m_simulator->controller().parameters().number(name); });
    return v;
}

std::set<std::string> SimSession::takeAnsweredWrites()
{
    return m_watch ? m_watch->takeAnswered() : std::set<std::string>{};
}

std::set<std::string> SimSession::takeConfirmedWrites()
{
    readLog();
    std::set<std::string> out;
    out.swap(m_confirmed);
    return out;
}

QString SimSession::logPath() const
{
    return m_dir.filePath("frames.jsonl");
}

void SimSession::readLog()
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Continues from the byte just after the last whole line read, so each call handles only lines
    // added since then. m_offset moves on only for complete lines.
    file.seek(m_offset);
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.endsWith('\n'))
            break; // half written: read again next time
        m_offset += line.size();
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        const QString cmd = event.value("cmd").toString();
        const bool in = event.value("dir").toString() == "in";
        const QJsonArray records = event.value("records").toArray();
        // Outgoing write replies without a fault add their record names to the confirmed set.
        // Outgoing 0xA209 frames add each record's value to that parameter's pushed set.
        if (!in && cmd == "0xA205" && !event.contains("fault")) {
            for (const QJsonValue& r : records)
                m_confirmed.insert(r.toObject().value("name").toString().toStdString());
            continue;
        }
        if (!in && cmd == "0xA209") {
            for (const QJsonValue& r : records)
                m_pushed[r.toObject().value("name").toString()].insert(r.toObject().value("value").toInteger());
            continue;
        }
        // Only incoming reads and writes, plus resets when withResets is set, count as requests. A
        // sequence number seen before counts as a resend, not as a new request.
        const bool request = cmd == "0xA202" || cmd == "0xA204" || (m_options.withResets && cmd == "0xA206");
        if (!in || !request)
            continue;
        const int sequence = event.value("seq").toInt();
        if (m_seen.contains(sequence)) {
            ++m_resent;
            continue;
        }
        m_seen.insert(sequence);
        // Values are kept for writes only. Read and reset records carry 0, so those frames differ
        // only by their names.
        Frame frame{static_cast<std::uint16_t>(cmd.toUInt(nullptr, 16)), sequence, {}};
        for (const QJsonValue& r : records)
            frame.records.emplace_back(r.toObject().value("name").toString().toStdString(),
                                       cmd == "0xA204" ? r.toObject().value("value").toInteger() : 0);
        m_requests.push_back(frame);
    }
}

} // namespace testkit
