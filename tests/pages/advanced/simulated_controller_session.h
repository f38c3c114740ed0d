#pragma once

// The program's link, connector and command manager on the simulated controller on a pseudo-terminal, for the page
// runs against it: the requests that reached the controller (its frame log) compared with the frames the in-process
// tests expect, and the simulator's commands (set, module) typed as on its console.

#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "sim/simulator.h"
#include "tests/kit/named_frames.h"
#include "ui/resources_table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace simrun {

constexpr int kWaitMs = 15000;

class Session
{
public:
    // Empty when the controller answers; else what went wrong.
    QString start()
    {
        frameCrcSeed = 0x3692;
        if (table.loadConfig(":/Config/cmdTable.txt") == 0)
            return "no parameter table";
        QFile shipped(":/Config/cmdTable.txt");
        if (!shipped.open(QIODevice::ReadOnly))
            return "no shipped table";
        sim::SimulatorOptions options;
        options.table = parseTableText(shipped.readAll().toStdString());
        options.logPath = logPath().toStdString();
        simulator = std::make_unique<sim::Simulator>(std::move(options));
        std::string error;
        if (!simulator->init(&error))
            return QString::fromStdString(error);
        simulator->start();
        opu::setCurrentDevIo(&link);
        connector = std::make_unique<qConnector>();
        link.addListener(connector.get());
        linkState = std::make_unique<opu::ConnectorLinkState>(connector.get(), &link);
        opu::setLinkState(linkState.get());
        manager = std::make_unique<qCmdManager>();
        link.addListener(manager.get());
        resources.loadResources();
        const std::string pty = simulator->ptyPath();
        link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
        if (!QTest::qWaitFor([this] { return connector->isConnected(); }, kWaitMs))
            return "the controller did not answer";
        settle();
        return {};
    }

    ~Session()
    {
        if (!simulator)
            return;
        link.close();
        manager.reset();
        opu::setLinkState(nullptr);
        connector.reset();
        opu::setCurrentDevIo(nullptr);
        simulator->stop();
    }

    // Waits until every request is answered; the parameter requests that reached the controller since the last call,
    // each once (however often the writer sent it), in the order they first reached it.
    std::vector<testkit::Frame> settle()
    {
        if (!QTest::qWaitFor([] { return opu::GlobalDataCache::instance()->pendingCount() == 0; }, kWaitMs))
            qWarning("requests still pending");
        readLog();
        std::vector<testkit::Frame> out;
        out.swap(m_requests);
        return out;
    }

    std::string command(const std::string& line) { return simulator->command(line); }
    double value(const std::string& name)
    {
        double v = 0;
        simulator->call([&] { v = simulator->controller().parameters().number(name); });
        return v;
    }

    QTemporaryDir dir;
    opu::QCommandTable table;
    std::unique_ptr<sim::Simulator> simulator;
    opu::SimpleDevIo link;
    std::unique_ptr<qConnector> connector;
    std::unique_ptr<opu::ConnectorLinkState> linkState;
    std::unique_ptr<qCmdManager> manager;
    qResources resources;

private:
    QString logPath() const { return dir.filePath("frames.jsonl"); }
    void readLog()
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return;
        file.seek(m_offset);
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            if (!line.endsWith('\n'))
                break; // half written: read again next time
            m_offset += line.size();
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            const QString cmd = event.value("cmd").toString();
            if (event.value("dir").toString() != "in" || (cmd != "0xA202" && cmd != "0xA204"))
                continue;
            const int sequence = event.value("seq").toInt();
            if (m_seen.contains(sequence))
                continue;
            m_seen.insert(sequence);
            testkit::Frame frame{static_cast<std::uint16_t>(cmd.toUInt(nullptr, 16)), sequence, {}};
            for (const QJsonValue& r : event.value("records").toArray())
                frame.records.emplace_back(r.toObject().value("name").toString().toStdString(),
                                           cmd == "0xA202" ? 0 : r.toObject().value("value").toInteger());
            m_requests.push_back(frame);
        }
    }

    qint64 m_offset = 0;
    QSet<int> m_seen;
    std::vector<testkit::Frame> m_requests;
};

} // namespace simrun
