/*
 * Builds a page's world against a simulated controller. Both sides get the same parameter table.
 * The simulator runs on a pseudo-terminal and writes a JSON-lines frame log into a temporary
 * directory. The real serial link carries the connector and the command manager as listeners, and
 * is registered as the process's current device and link state. The constructor connects and
 * settles before any test runs. After that, settle waits until the value cache has nothing
 * pending, then reads the log from where it last stopped, keeping each received request once by
 * sequence, and wireMatches compares those requests with the frames a page queued.
 */
#include "tests/pages/advanced/voltage_gimbal_sim_rig.h"

#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <set>

namespace testkit {

VoltageGimbalSimRig::VoltageGimbalSimRig()
{
    frameCrcSeed = 0x3692;
    // The page side and the simulator get the same table text, so parameter names agree on both
    // ends.
    m_table.loadConfig(":/Config/cmdTable.txt");
    QFile shipped(":/Config/cmdTable.txt");
    if (!shipped.open(QIODevice::ReadOnly))
        qFatal("no parameter table");
    sim::SimulatorOptions options;
    options.table = parseTableText(shipped.readAll().toStdString());
    options.logPath = m_dir.filePath("frames.jsonl").toStdString();
    m_simulator = std::make_unique<sim::Simulator>(std::move(options));
    std::string error;
    if (!m_simulator->init(&error))
        qFatal("simulator: %s", error.c_str());
    m_simulator->start();

    opu::setCurrentDevIo(&m_link);
    m_connector = new qConnector;
    m_link.addListener(m_connector);
    m_linkState = std::make_unique<opu::ConnectorLinkState>(m_connector, &m_link);
    opu::setLinkState(m_linkState.get());
    m_manager = new qCmdManager;
    m_link.addListener(m_manager);
    m_resources.loadResources();

    const std::string pty = m_simulator->ptyPath();
    m_link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
    // A connection that never comes only produces a warning, leaving tests to check connected().
    if (!QTest::qWaitFor([this] { return m_connector->isConnected(); }, kWaitMs))
        qWarning("the simulated controller did not connect");
    // The requests made while connecting are taken and thrown away, so a test's first settle
    // returns only its own.
    settle();
}

VoltageGimbalSimRig::~VoltageGimbalSimRig()
{
    // The link is closed before the listeners it holds are deleted, and the simulator stops last.
    m_link.close();
    delete m_manager;
    opu::setLinkState(nullptr);
    delete m_connector;
    opu::setCurrentDevIo(nullptr);
    m_simulator->stop();
}

bool VoltageGimbalSimRig::wireMatches(const std::vector<Frame>& wire, const std::vector<Frame>& queued)
{
    const auto names = [](const Frame& f) {
        std::set<std::string> out;
        for (const auto& record : f.records)
            out.insert(record.first);
        return out;
    };
    // True for a write whose parameter names all appear in some later write in the queue; std::set
    // keeps both sorted, as std::includes requires.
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
    // Walks the queue once. A queued frame that does not match the next wire frame must be a
    // superseded write. Example: queued write{a}, write{a,b} against wire write{a,b}; the first is
    // skipped, the second matches, and w ends at 1, the wire's size.
    std::size_t w = 0;
    for (std::size_t i = 0; i < queued.size(); ++i) {
        if (w < wire.size() && wire[w] == queued[i])
            ++w;
        else if (!supersededLater(i))
            return false;
    }
    return w == wire.size();
}

bool VoltageGimbalSimRig::connected() const
{
    return m_connector->isConnected();
}

std::vector<Frame> VoltageGimbalSimRig::settle()
{
    // A timeout only warns, and the log is read either way.
    const bool answered = QTest::qWaitFor([] { return opu::GlobalDataCache::instance()->pendingCount() == 0; },
                                          kWaitMs);
    if (!answered)
        qWarning("requests still pending");
    readLog();
    std::vector<Frame> out;
    // Swapping hands over the requests and leaves the list empty for the next settle.
    out.swap(m_requests);
    return out;
}

double VoltageGimbalSimRig::simValue(const std::string& name)
{
    double v = 0;
    m_simulator->call([&] { v = m_simulator->controller().parameters().number(name); });
    return v;
}

void VoltageGimbalSimRig::readLog()
{
    QFile file(m_dir.filePath("frames.jsonl"));
    // If there is no log file yet, there are no requests yet.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Reading starts right after the last complete line.
    file.seek(m_logOffset);
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.endsWith('\n'))
            break; // half written: read again next time
        m_logOffset += line.size();
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        const QString cmd = event.value("cmd").toString();
        // Requests the controller received: reads, writes and resets, each sequence once however often it was sent.
        if (event.value("dir").toString() != "in" || (cmd != "0xA202" && cmd != "0xA204" && cmd != "0xA206"))
            continue;
        const int sequence = event.value("seq").toInt();
        if (m_seen.contains(sequence))
            continue;
        m_seen.insert(sequence);
        Frame frame{static_cast<std::uint16_t>(cmd.toUInt(nullptr, 16)), sequence, {}};
        for (const QJsonValue& r : event.value("records").toArray())
            frame.records.emplace_back(r.toObject().value("name").toString().toStdString(),
                                       cmd == "0xA204" ? r.toObject().value("value").toInteger() : 0);
        m_requests.push_back(frame);
    }
}

} // namespace testkit
