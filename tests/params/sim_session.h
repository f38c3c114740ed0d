#pragma once

// The parameter service against the simulated controller in process, over the real serial link on a pseudo-terminal:
// the program's side as start-up wires it.
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "sim/simulator.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <set>
#include <string>

namespace paramsim {

inline constexpr int kTimeoutMs = 15000;
inline const QString kShipped = QStringLiteral(":/Config/cmdTable.txt");

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the link's open events (on the thread that sends them).
class OpenCounter : public opu::DevListener
{
public:
    ~OpenCounter() override
    {
        if (opu::DevIo* link = io())
            link->removeListener(this);
    }
    void onEvent(DevEvent* event) override
    {
        if (event->type == DevEventOpened)
            ++opened;
    }
    std::atomic<int> opened{0};
};

// The program's side as start-up wires it, and the simulated controller plugged in on a pty.
struct Session
{
    Session()
    {
        frameCrcSeed = 0x3692; // the program's build seed, which the controller checks
        table.loadConfig(kShipped);
        const QByteArray text = readAll(kShipped);
        sim::SimulatorOptions options;
        options.table = parseTableText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        options.controller.pilot = false;
        simulator = std::make_unique<sim::Simulator>(std::move(options));
    }
    ~Session()
    {
        link.close();
        simulator->stop();
        delete manager;
        delete connector;
        opu::setCurrentDevIo(nullptr);
        opu::setLinkState(nullptr);
        opu::GlobalDataCache::instance()->clearCommands();
    }

    bool start()
    {
        std::string error;
        if (!simulator->init(&error))
            return false;
        simulator->start();
        opu::setCurrentDevIo(&link);
        opu::setLinkState(&state);
        link.addListener(connector);
        link.addListener(&table);
        link.addListener(manager);
        link.addListener(&opens);
        const std::string pty = simulator->ptyPath();
        link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
        return link.isOpen();
    }

    double simValue(const char* name)
    {
        double v = 0;
        simulator->call([&] { v = simulator->controller().parameters().number(name); });
        return v;
    }

    opu::QCommandTable table;
    opu::SimpleDevIo link;
    qConnector* connector = new qConnector;
    qCmdManager* manager = new qCmdManager;
    opu::ConnectorLinkState state{connector, &link};
    OpenCounter opens;
    std::unique_ptr<sim::Simulator> simulator;
};

// Every index announced by updateUI, received on this thread as a window receives it.
struct Announcements
{
    explicit Announcements(qCmdManager* manager)
    {
        QObject::connect(manager, &qCmdManager::updateUI, &receiver, [this](int index) {
            seen.insert(index);
            ++count;
            last = index;
        });
    }
    QObject receiver;
    std::set<int> seen;
    int count = 0;
    int last = -1;
};

} // namespace paramsim
