// From the port opening to every parameter value in the cache, against the simulated controller on a pty, beside
// the protocol's own floor: the writer's 5 ms between frames for the frames a whole-table read needs, plus one round
// trip of a single request.
#include "bench/ratio_reporter.h"
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kParameters = 345;
constexpr int kFrameGapMs = 5;

// The program's side as start-up wires it, and the simulated controller on a pty.
struct Bench
{
    Bench()
    {
        frameCrcSeed = 0x3692;
        table.loadConfig(QStringLiteral(":/Config/cmdTable.txt"));
        QFile file(QStringLiteral(":/Config/cmdTable.txt"));
        file.open(QIODevice::ReadOnly);
        const QByteArray text = file.readAll();
        sim::SimulatorOptions options;
        options.table = parseTableText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        options.controller.pilot = false;
        simulator = std::make_unique<sim::Simulator>(std::move(options));
        std::string error;
        ok = simulator->init(&error);
        simulator->start();
        opu::setCurrentDevIo(&link);
        opu::setLinkState(&state);
        link.addListener(connector);
        link.addListener(&table);
        link.addListener(manager);
        QObject::connect(
            manager, &qCmdManager::updateUI, manager,
            [this](int index) {
                if (index >= 0 && index < kParameters && !seen[static_cast<std::size_t>(index)].exchange(true))
                    ++distinct;
            },
            Qt::DirectConnection);
        pty = std::wstring(simulator->ptyPath().begin(), simulator->ptyPath().end());
    }
    ~Bench()
    {
        link.close();
        simulator->stop();
        delete manager;
        delete connector;
        opu::setLinkState(nullptr);
        opu::setCurrentDevIo(nullptr);
    }

    void resetCount()
    {
        for (auto& flag : seen)
            flag = false;
        distinct = 0;
    }
    // Runs the GUI thread's events until done() or a time-out; false on the time-out.
    template <class Done>
    static bool spin(Done done)
    {
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (Clock::now() > limit)
                return false;
        }
        return true;
    }

    opu::QCommandTable table;
    opu::SimpleDevIo link;
    qConnector* connector = new qConnector;
    qCmdManager* manager = new qCmdManager;
    opu::ConnectorLinkState state{connector, &link};
    std::unique_ptr<sim::Simulator> simulator;
    std::wstring pty;
    std::array<std::atomic<bool>, kParameters> seen{};
    std::atomic<int> distinct{0};
    bool ok = false;
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Port opened, connection seen, whole table read (as the main window does on connection), every value stored.
void BM_PortOpenToAllValues(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator did not start");
        return;
    }
    for (auto _ : state) {
        b.link.close();
        Bench::spin([&b] { return !b.connector->isConnected(); });
        b.resetCount();
        const auto start = Clock::now();
        b.link.onCommDeviceArrival(b.pty);
        if (!Bench::spin([&b] { return b.connector->isConnected(); })) {
            state.SkipWithError("no connection");
            return;
        }
        b.manager->readAllCmd();
        if (!Bench::spin([&b] { return b.distinct.load() == kParameters; })) {
            state.SkipWithError("values missing");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_PortOpenToAllValues)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The floor: frames x 5 ms, plus one measured round trip of a one-index read through the same link.
void BM_ProtocolFloor(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator did not start");
        return;
    }
    if (!b.link.isOpen())
        b.link.onCommDeviceArrival(b.pty);
    Bench::spin([&b] { return b.connector->isConnected(); });
    const int frames = (kParameters + qCmdManager::kRecordsPerFrame - 1) / qCmdManager::kRecordsPerFrame;
    for (auto _ : state) {
        b.resetCount();
        std::vector<std::uint8_t> request = makeFrame(0xA202, 2);
        writeLe16(request.data() + frame::kSyncSize + frame::kPayloadOffset, 7);
        const auto start = Clock::now();
        b.link.write(request.data(), static_cast<int>(request.size()));
        // The reply goes to the manager like any other (no request of its own pending): it stores and announces.
        if (!Bench::spin([&b] { return b.seen[7].load(); })) {
            state.SkipWithError("no reply");
            return;
        }
        const double roundTrip = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(frames * kFrameGapMs / 1000.0 + roundTrip);
    }
}
BENCHMARK(BM_ProtocolFloor)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = runWithRatios(argc, argv,
                                     {{"BM_PortOpenToAllValues/iterations:10/manual_time",
                                       "BM_ProtocolFloor/iterations:50/manual_time", "real_time"}});
    return result;
}
